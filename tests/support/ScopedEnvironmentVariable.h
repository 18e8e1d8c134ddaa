// An environment variable set or cleared for the life of an object, then put back.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace Orvane::Test
{

/// Remembers the variable's value (or its absence), sets it to `value` (clears it for a null
/// `value`), and restores what it remembered when the object ends.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        Set(value);
    }
    ScopedEnvironmentVariable(const char* name, const std::string& value)
        : ScopedEnvironmentVariable(name, value.c_str())
    {
    }
    ~ScopedEnvironmentVariable()
    {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

    /// Sets the variable to `value`, or clears it for a null `value`; the end still restores the
    /// value from before the object.
    void Set(const char* value) const
    {
        if (value != nullptr)
            ::setenv(m_name.c_str(), value, 1);
        else
            ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

} // namespace Orvane::Test
