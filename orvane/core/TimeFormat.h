// CTimeFormat: seconds to and from time-of-day texts; Orvane::Math::GetOLESecond.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/CString.h"

#include <cstdint>

/// Converts between a number of seconds and a time-of-day text ("12:30:45", "12:30", "3600",
/// ...): tells which form a text uses, explains a rejected text, reads a text into seconds and
/// writes seconds in a chosen form. Holds no data; every operation is static.
///
/// White space in a text: blanks, tabs, line feeds and carriage returns at either end and next
/// to one of the separators ":;.," are dropped, and an inner run of them between other characters
/// counts as one blank, the separator of the blank-separated form ("12 30 45" is that form,
/// "12 : 30 : 45" the colon form).
/// Thread-safe.
class ORVANE_API CTimeFormat
{
public:
    /// The forms of a text; -3 to 0 describe rejected texts, only 1 to 7 can be converted.
    enum eTimeFormat : std::int32_t
    {
        eTooManySeparators = -3,   ///< more than two separators
        eDifferentSeparators = -2, ///< two separators of different kinds
        eContainsLetters = -1,     ///< an ASCII letter
        eNotRecognised = 0,        ///< one separator other than a colon
        eSeconds = 1,              ///< "3600"
        eColonHMS = 2,             ///< "12:30:45"
        eSemicolonHMS = 3,         ///< "12;30;45"
        eDotHMS = 4,               ///< "12.30.45"
        eCommaHMS = 5,             ///< "12,30,45"
        eBlankHMS = 6,             ///< "12 30 45"
        eColonHM = 7,              ///< "12:30"
    };

    CTimeFormat() = default;
    CTimeFormat(const CTimeFormat&) = default;
    CTimeFormat& operator=(const CTimeFormat&) = default;
    virtual ~CTimeFormat();

    /// The form of the text: letters give -1; no separator 1; more than two separators -3; one
    /// colon 7, any other single separator 0; two different separators -2; two colons 2, two
    /// semicolons 3, two dots 4, two commas 5, two blanks 6. Digits and positions play no part.
    static eTimeFormat IdentifyFormat(const CString& text);

    /// Writes the explanation of `format` into `message` ("No problems. ..." for 1 to 7 and any
    /// other value).
    static void FormatErrorString(CString& message, eTimeFormat format);

    /// The seconds of the text read in `format`, relative to `offsetSeconds`, or -1 when the
    /// format is not 1 to 7 or the result does not fit a signed 32-bit number.
    /// Format 1 reads the leading integer (0 when the text does not start with one) and subtracts
    /// the offset (the result may be negative). Formats 2 to 7 read hours, minutes and seconds
    /// (format 7 hours and minutes) until the first mismatch, the rest 0; with an offset of 0 the
    /// total is returned, a total below the offset gives 0, otherwise total − offset.
    /// A text whose value is -1 seconds cannot be told apart from the failure.
    static std::int32_t ConvertToSeconds(const CString& text, eTimeFormat format,
                                         std::uint32_t offsetSeconds);

    /// Writes the seconds in `format` and returns true; a format outside 1 to 7 writes
    /// "[ Unsupported Format ]" and returns false.
    /// Hours are taken modulo 24 ("%02d:%02d:%02d"; format 1 "%d"; format 7 "%02d:%02d").
    static bool ConvertSecondsToString(int seconds, CString& text, eTimeFormat format);
    /// As the `int` form with "%02d.%02d" seconds and hundredths in formats 2 to 6, and hours
    /// not reduced. The hundredths count as floor(seconds × 100 + 1e-7), so 0.29 is written
    /// ".29" and 3661.257 "01:01:01.25". A value that is not finite or beyond ±9e16 empties the
    /// text and returns false.
    static bool ConvertSecondsToString(double seconds, CString& text, eTimeFormat format);
    /// As the `int` form with hours not reduced (90061 is "25:01:01").
    static bool ConvertSecondsToString(std::uint32_t seconds, CString& text, eTimeFormat format);

    /// Reads `in` in format `from` (offset 0) and writes the seconds through the `int` form in
    /// format `to`; false, and `out` unchanged, when the text cannot be read.
    static bool ConvertFrom(const CString& in, CString& out, eTimeFormat from, eTimeFormat to);
};

namespace Orvane::Math
{

/// One second in OLE date units, where one day is 1.0: 1/86400.
/// Thread-safe.
ORVANE_API double GetOLESecond();

} // namespace Orvane::Math
