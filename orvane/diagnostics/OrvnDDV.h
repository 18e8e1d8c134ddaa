// COrvnDDV: range and character checks for dialog data exchange.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/CString.h"
#include "orvane/platform/DataExchange.h"

/// Validation routines for dialog data exchange. Each returns whether its test passes; when it
/// does not and the exchange is saving (`m_bSaveAndValidate` set), it ends the exchange through
/// `CDataExchange::Fail`, which throws `CUserException`. A null exchange, or one that loads the
/// controls, only gets false. No routine shows a message of its own.
/// Thread-safe (the routines keep no state).
class ORVANE_API COrvnDDV
{
public:
    /// The tests: 1 to 3 compare two values, 4 to 6 check the characters of a text.
    enum eDDVTests
    {
        /// The second value is greater than the first.
        eMaxGreaterThanMin = 1,
        /// The second value is greater than or equal to the first.
        eMaxNotLessThanMin = 2,
        /// The same test as `eMaxNotLessThanMin`.
        eMaxAtLeastMin = 3,
        /// Only the characters "1234567890., " (digits, full stop, comma, blank).
        eNumericCharacters = 4,
        /// Only ASCII letters and blanks.
        eLetterCharacters = 5,
        /// None of the characters "\/:*?<>|" that a file name cannot hold.
        eFileNameCharacters = 6,
    };

    COrvnDDV() = default;
    COrvnDDV(const COrvnDDV&) = default;
    COrvnDDV& operator=(const COrvnDDV&) = default;
    virtual ~COrvnDDV();

    /// Whether `second` compares to `first` as `test` asks (floats are widened to double); any
    /// test other than 1 to 3 passes. Throws `CUserException` as the class says.
    static bool OrvnDDV_MinMax(CDataExchange* pDX, float first, float second, eDDVTests test);
    static bool OrvnDDV_MinMax(CDataExchange* pDX, double first, double second, eDDVTests test);
    static bool OrvnDDV_MinMax(CDataExchange* pDX, char first, char second, eDDVTests test);
    static bool OrvnDDV_MinMax(CDataExchange* pDX, short first, short second, eDDVTests test);
    static bool OrvnDDV_MinMax(CDataExchange* pDX, int first, int second, eDDVTests test);
    static bool OrvnDDV_MinMax(CDataExchange* pDX, long first, long second, eDDVTests test);
    static bool OrvnDDV_MinMax(CDataExchange* pDX, unsigned char first, unsigned char second,
                               eDDVTests test);
    static bool OrvnDDV_MinMax(CDataExchange* pDX, unsigned short first, unsigned short second,
                               eDDVTests test);
    static bool OrvnDDV_MinMax(CDataExchange* pDX, unsigned int first, unsigned int second,
                               eDDVTests test);
    static bool OrvnDDV_MinMax(CDataExchange* pDX, unsigned long first, unsigned long second,
                               eDDVTests test);

    /// Whether every character of `text` is allowed by `test` (the empty text always passes);
    /// any test other than 4 to 6 passes. Throws `CUserException` as the class says.
    static bool OrvnDDV_String(CDataExchange* pDX, const CString& text, eDDVTests test);
};
