// Activation contexts over the platform's activation-context calls.
#include "orvane/diagnostics/ActivationContext.h"

#include <utility>

namespace Orvane::Utility
{

BadActivationContext::~BadActivationContext() = default;

const char* BadActivationContext::what() const noexcept
{
    return "bad exception";
}

CActivationContext::CActivationContext(const std::string& manifestSource,
                                       const std::string& assemblyDirectory)
{
    // Just the fields used here are filled. The flag is what makes lpAssemblyDirectory count, so
    // another ACTCTX flag needs its own field set as well.
    ACTCTXA description;
    description.cbSize = sizeof description;
    description.dwFlags = ACTCTX_FLAG_ASSEMBLY_DIRECTORY_VALID;
    description.lpSource = manifestSource.c_str();
    description.lpAssemblyDirectory = assemblyDirectory.c_str();
    HANDLE context = CreateActCtxA(&description);
    // Failure is INVALID_HANDLE_VALUE, not null. It must not reach m_context, because the other
    // methods take any non-null handle as a context to release.
    if (context == INVALID_HANDLE_VALUE)
        throw BadActivationContext();
    m_context = context;
}

// The source is left with a null context, so its destructor releases nothing and the handle has
// one owner.
CActivationContext::CActivationContext(CActivationContext&& other) noexcept
    : m_cookie(std::exchange(other.m_cookie, 0)), m_context(std::exchange(other.m_context, nullptr))
{
}

CActivationContext& CActivationContext::operator=(CActivationContext&& other) noexcept
{
    if (this != &other)
    {
        // The old handle is kept aside until the new one is in place, then released.
        HANDLE previous = m_context;
        m_cookie = std::exchange(other.m_cookie, 0);
        m_context = std::exchange(other.m_context, nullptr);
        if (previous != nullptr)
            ReleaseActCtx(previous);
    }
    return *this;
}

CActivationContext::~CActivationContext()
{
    if (m_context != nullptr)
        ReleaseActCtx(m_context);
}

bool CActivationContext::Activate()
{
    return ActivateActCtx(m_context, &m_cookie) != 0;
}

void CActivationContext::Deactivate()
{
    DeactivateActCtx(0, m_cookie);
}

} // namespace Orvane::Utility
