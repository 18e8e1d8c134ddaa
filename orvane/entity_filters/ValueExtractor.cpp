// ValueExtractor: the out-of-line parts of the constants of compiled filters.
#include "orvane/entity_filters/ValueExtractor.h"

#include "orvane/entity_filters/KeywordTables.h"

#include <sstream>

namespace Orvane::Utility
{

std::string DecimalComparison::Text(const DecimalConstant& constant)
{
    std::ostringstream out;
    // The classic locale pins the decimal point and leaves out digit grouping, whatever the
    // program's global locale is.
    out.imbue(std::locale::classic());
    out.precision(9);
    out << static_cast<double>(constant.get_scaled_value()) /
               constant.get_scale_policy().get_scale_as_double();
    return out.str();
}

// m_ctype points at a facet that m_locale keeps alive, so m_locale must stay declared before
// m_ctype: members are initialized in declaration order, not in the order of this list.
ValueExtractor<16>::ValueCompare::ValueCompare(std::string text)
    : m_text(std::move(text)), m_locale(), m_ctype(&std::use_facet<std::ctype<char>>(m_locale))
{
    m_upper = m_text;
    m_ctype->toupper(m_upper.data(), m_upper.data() + m_upper.size());
}

bool ValueExtractor<16>::ValueCompare::EqualsIgnoringCase(const std::string& value) const
{
    // Equal lengths keep m_upper[i] in range in the loop below; an empty constant therefore
    // matches just an empty value.
    if (value.size() != m_upper.size())
        return false;
    for (std::size_t i = 0; i < value.size(); ++i)
        if (m_ctype->toupper(value[i]) != m_upper[i])
            return false;
    return true;
}

std::string ValueExtractor<32>::Text(const constant_type& c)
{
    return EntityFilter::ObjectReferenceToText(c.objectType, c.objectName);
}

} // namespace Orvane::Utility
