// Range and character checks for dialog data exchange.
#include "orvane/diagnostics/OrvnDDV.h"

#include <cstring>

namespace
{

// Decides whether two values, or the characters of a text, pass a requested test, and ends a
// saving exchange when they do not. The OrvnDDV_MinMax overloads compare through Compare and
// OrvnDDV_String scans through PassesStringTest; both hand the result to Checked, which alone
// looks at the exchange. A test meant for the other kind of value falls into a default branch and
// passes.
template <typename T>
bool Compare(T first, T second, COrvnDDV::eDDVTests test)
{
    switch (test)
    {
    case COrvnDDV::eMaxGreaterThanMin:
        return second > first;
    case COrvnDDV::eMaxNotLessThanMin:
    case COrvnDDV::eMaxAtLeastMin:
        return second >= first;
    default:
        return true;
    }
}

bool Checked(CDataExchange* pDX, bool passes)
{
    // Fail throws, so a failed check on a saving exchange does not reach the return; a caller sees
    // false with a null exchange or one that is not saving.
    if (!passes && pDX != nullptr && pDX->m_bSaveAndValidate)
        pDX->Fail();
    return passes;
}

bool IsAsciiLetterOrBlank(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ';
}

bool PassesStringTest(const char* text, std::size_t length, COrvnDDV::eDDVTests test)
{
    switch (test)
    {
    case COrvnDDV::eNumericCharacters:
        // strspn gives the length of the leading run of allowed characters, which must cover the
        // whole text: "12a4" gives 2 against a length of 4 and fails.
        return std::strspn(text, "1234567890., ") == length;
    case COrvnDDV::eLetterCharacters:
        for (std::size_t i = 0; i < length; ++i)
            if (!IsAsciiLetterOrBlank(text[i]))
                return false;
        return true;
    case COrvnDDV::eFileNameCharacters:
        // strcspn stops at the first forbidden character: "a:b" gives 1 against a length of 3 and
        // fails.
        return std::strcspn(text, "\\/:*?<>|") == length;
    default:
        return true;
    }
}

} // namespace

COrvnDDV::~COrvnDDV() = default;

bool COrvnDDV::OrvnDDV_MinMax(CDataExchange* pDX, float first, float second, eDDVTests test)
{
    // Widening float to double is exact, so the order of the values is unchanged; a NaN on either
    // side fails tests 1 to 3.
    return Checked(pDX, Compare<double>(first, second, test));
}

bool COrvnDDV::OrvnDDV_MinMax(CDataExchange* pDX, double first, double second, eDDVTests test)
{
    return Checked(pDX, Compare(first, second, test));
}

bool COrvnDDV::OrvnDDV_MinMax(CDataExchange* pDX, char first, char second, eDDVTests test)
{
    return Checked(pDX, Compare(first, second, test));
}

bool COrvnDDV::OrvnDDV_MinMax(CDataExchange* pDX, short first, short second, eDDVTests test)
{
    return Checked(pDX, Compare(first, second, test));
}

bool COrvnDDV::OrvnDDV_MinMax(CDataExchange* pDX, int first, int second, eDDVTests test)
{
    return Checked(pDX, Compare(first, second, test));
}

bool COrvnDDV::OrvnDDV_MinMax(CDataExchange* pDX, long first, long second, eDDVTests test)
{
    return Checked(pDX, Compare(first, second, test));
}

bool COrvnDDV::OrvnDDV_MinMax(CDataExchange* pDX, unsigned char first, unsigned char second,
                              eDDVTests test)
{
    return Checked(pDX, Compare(first, second, test));
}

bool COrvnDDV::OrvnDDV_MinMax(CDataExchange* pDX, unsigned short first, unsigned short second,
                              eDDVTests test)
{
    return Checked(pDX, Compare(first, second, test));
}

bool COrvnDDV::OrvnDDV_MinMax(CDataExchange* pDX, unsigned int first, unsigned int second,
                              eDDVTests test)
{
    return Checked(pDX, Compare(first, second, test));
}

bool COrvnDDV::OrvnDDV_MinMax(CDataExchange* pDX, unsigned long first, unsigned long second,
                              eDDVTests test)
{
    return Checked(pDX, Compare(first, second, test));
}

bool COrvnDDV::OrvnDDV_String(CDataExchange* pDX, const CString& text, eDDVTests test)
{
    return Checked(pDX, PassesStringTest(text, static_cast<std::size_t>(text.GetLength()), test));
}
