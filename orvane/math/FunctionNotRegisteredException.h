// FunctionNotRegisteredException: a function of x names a custom function nobody registered.
#pragma once

#include "orvane/Export.h"

#include <exception>
#include <string>

namespace Orvane::Math
{

/// Raised when a function of x names a custom function that is not in the registry (or is
/// registered as null). Its text is "Function <name> is not registered.".
/// Thread-compatible.
class ORVANE_API FunctionNotRegisteredException : public std::exception
{
public:
    explicit FunctionNotRegisteredException(const std::string& functionName);
    FunctionNotRegisteredException(const FunctionNotRegisteredException&) = default;
    FunctionNotRegisteredException& operator=(const FunctionNotRegisteredException&) = default;
    ~FunctionNotRegisteredException() override;

    const char* what() const noexcept override;
    /// The name of the missing function.
    const std::string& GetFunctionName() const { return m_functionName; }

private:
    std::string m_functionName;
    std::string m_message;
};

} // namespace Orvane::Math
