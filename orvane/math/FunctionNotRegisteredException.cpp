// FunctionNotRegisteredException: its text.
#include "orvane/math/FunctionNotRegisteredException.h"

#include <boost/format.hpp>

namespace Orvane::Math
{

// Builds the whole text at construction, so that what() can be noexcept and only hand out a
// pointer, which stays valid while this object lives and is not assigned to.
FunctionNotRegisteredException::FunctionNotRegisteredException(const std::string& functionName)
    : m_functionName(functionName),
      m_message(boost::str(boost::format("Function %s is not registered.") % functionName))
{
}

FunctionNotRegisteredException::~FunctionNotRegisteredException() = default;

const char* FunctionNotRegisteredException::what() const noexcept
{
    return m_message.c_str();
}

} // namespace Orvane::Math
