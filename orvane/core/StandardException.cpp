// StandardException's rendering and FileException's message.
#include "orvane/core/StandardException.h"

#include <cctype>
#include <locale>

namespace Orvane::Exception
{
namespace
{
// Whole-text comparison with "unknown", each character upper-cased under the global locale.
bool IsUnknownLocation(const std::string& location)
{
    static const char kUnknown[] = "UNKNOWN";
    if (location.size() != sizeof kUnknown - 1)
    {
        return false;
    }
    const std::locale global;
    const auto& ctype = std::use_facet<std::ctype<char>>(global);
    for (std::size_t i = 0; i < location.size(); ++i)
    {
        if (ctype.toupper(location[i]) != kUnknown[i])
        {
            return false;
        }
    }
    return true;
}
} // namespace

StandardException::StandardException(const std::string& location, const std::string& message,
                                     std::uint32_t level, bool flag)
    : m_location(location), m_message(message), m_level(level), m_flag(flag)
{
    Render();
}

StandardException::~StandardException() = default;

// A pure read: one exception object may be rethrown on several threads at once through a
// std::exception_ptr, and each of them may ask for its text.
const char* StandardException::what() const noexcept
{
    return m_text.c_str();
}

void StandardException::SetLevel(std::uint32_t level)
{
    m_level = level;
}

std::uint32_t StandardException::GetLevel() const
{
    return m_level;
}

bool StandardException::IsWarning() const
{
    return m_level == 1;
}

void StandardException::SetLocation(const std::string& location)
{
    m_location = location;
    Render();
}

const std::string& StandardException::GetLocation() const
{
    return m_location;
}

void StandardException::SetMessage(const std::string& message)
{
    m_message = message;
    Render();
}

const std::string& StandardException::GetMessage() const
{
    return m_message;
}

const char* StandardException::Format()
{
    Render();
    return m_text.c_str();
}

void StandardException::Render()
{
    // Built aside and swapped in, so running out of memory leaves the previous text whole.
    std::string text;
    if (!m_location.empty() && !IsUnknownLocation(m_location))
    {
        text = "Exception in ";
        text += m_location;
        text += "\n\r";
        text += "Message: ";
        text += m_message;
    }
    else
    {
        text = m_message;
    }
    m_text.swap(text);
}

bool StandardException::GetFlag() const
{
    return m_flag;
}

void StandardException::SetFlag(bool flag)
{
    m_flag = flag;
}

FileException::FileException(const std::string& fileName, const std::string& where,
                             std::int32_t code)
    : StandardException(std::string(), std::string(), 2, true), m_fileName(fileName),
      m_where(where), m_code(code)
{
    SetMessage("FileException, error opening file: " + m_fileName + " from/in " + m_where);
}

FileException::~FileException() = default;

} // namespace Orvane::Exception
