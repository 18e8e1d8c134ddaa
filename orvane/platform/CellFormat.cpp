// CCellFormat: the setters that check against the owning workbook.
#include "orvane/platform/CellFormat.h"

#include "orvane/platform/Workbook.h"

namespace Orvane::Platform
{

bool CCellFormat::setFont(CCellFont* font)
{
    // A font of another workbook would dangle when that workbook is released.
    for (int i = 0; i < m_book->fontSize(); ++i)
    {
        if (m_book->font(i) == font)
        {
            m_font = font;
            return true;
        }
    }
    return false;
}

bool CCellFormat::setNumFormat(int numFormat)
{
    if (m_book->numFormatCode(numFormat) == nullptr)
        return false;
    m_numFormat = numFormat;
    return true;
}

void CCellFormat::setBorder(EBorderStyle style)
{
    m_left = m_right = m_top = m_bottom = style;
}

} // namespace Orvane::Platform
