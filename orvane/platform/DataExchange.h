// CDataExchange: the state of one dialog data exchange, and CUserException, its abort.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/WindowsTypes.h"

#include <exception>

class CWnd;

/// Aborts a dialog data exchange; the user has been told what was wrong already.
/// Thread-safe.
class ORVANE_API CUserException : public std::exception
{
public:
    ~CUserException() override;
    /// "user exception".
    const char* what() const noexcept override;
};

/// One exchange between a dialog's controls and its variables.
/// Not thread-safe.
class ORVANE_API CDataExchange
{
public:
    /// An exchange for the dialog `dialog`; `saveAndValidate` is TRUE when data flows from the
    /// controls into the variables. Throws nothing.
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) noexcept
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog)
    {
    }
    virtual ~CDataExchange();

    /// Ends the exchange because a value is not valid: the focus would go back to the control
    /// being exchanged (Linux has no dialog controls here). Throws `CUserException`.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};
