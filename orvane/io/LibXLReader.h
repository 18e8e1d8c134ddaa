// CLibXLReader: opens a workbook file and gives its worksheets by name, with a status for each
// failure.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/CString.h"
#include "orvane/platform/Workbook.h"
#include "orvane/platform/Worksheet.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// Reads a workbook (".xlsx" or ".xlsm" in any letter case as the XML format, anything else as
/// the binary format) and lists its sheets in the book's order. The caller reads the cells through
/// the sheets' own operations; the sheet and book pointers stay valid until `CloseXLS` or the
/// reader's destruction. A reader cannot be copied (two readers would release one book).
/// Not thread-safe: one thread at a time per reader.
class ORVANE_API CLibXLReader
{
public:
    enum ReaderStatus : std::int32_t
    {
        eDone = 0,
        eUnspecifiedError = 1,
        eCannotOpenWorkbook = 2,
        eFileNotFound = 3,
        eAccessDenied = 4,
        eBadPath = 5,
        eTooManyOpenFiles = 6,
        eBadSeek = 7,
        eHardwareIOError = 8,
        eSharingViolation = 9,
        eInvalidFile = 10,
        eWorkbookAlreadyOpen = 11,
        eNoOpenWorkbook = 12,
        eCannotAccessWorksheets = 13
    };

    /// Opens the workbook at `path`.
    /// Throws Orvane::Exception::StandardException (empty location, level 1, flag set) with
    /// "Cannot open the Excel workbook " + path when the file cannot be loaded (status 2), and
    /// with the texts of the other statuses for them ("Unspecified error opening " + path,
    /// "Workbook already open in Excel reader. Cannot open " + path, "There isn't an open
    /// workbook available.", "Unable to access worksheets in workbook " + path), or
    /// Orvane::Exception::FileException (file name `path`, empty place) for the file statuses 3
    /// to 10.
    explicit CLibXLReader(const std::string& path);
    CLibXLReader(const CLibXLReader&) = delete;
    CLibXLReader& operator=(const CLibXLReader&) = delete;
    /// Closes the workbook when one is open.
    virtual ~CLibXLReader();

    /// Loads the workbook and lists its sheets: 0; 11 when one is open already (it stays open);
    /// 2 when the file cannot be loaded as a workbook of the format its extension names. Throws
    /// nothing.
    ReaderStatus OpenXLS(const std::string& path);
    /// Releases the workbook and empties the list: 0; 12 when none is open. Throws nothing.
    ReaderStatus CloseXLS();
    /// The first listed sheet whose name equals `name` in any letter case; null when closed or
    /// not found.
    Orvane::Platform::CWorksheet* GetNamedWorksheet(const std::string& name) const;
    /// Appends every listed name, in order, to `names`; returns the number of listed sheets (0
    /// when closed), not the array's size.
    int GetAllWorksheetNames(std::vector<CString>& names) const;
    /// The workbook, null when none is open.
    Orvane::Platform::CWorkbook* GetWorkbook() const { return m_book; }

private:
    Orvane::Platform::CWorkbook* m_book = nullptr;
    std::vector<std::pair<std::string, Orvane::Platform::CWorksheet*>> m_sheets;
    bool m_open = false;
};
