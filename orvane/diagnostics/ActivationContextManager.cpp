// The process-wide registry of activation contexts and its lifetime.
#include "orvane/diagnostics/ActivationContextManager.h"

#include <cstdlib>
#include <stdexcept>

namespace Orvane::Utility
{

namespace
{

CActivationContextManager* s_instance = nullptr;
// Set when the registry ended at exit, so a later use is reported instead of silently
// recreating it once.
bool s_destroyed = false;

} // namespace

CActivationContextManager::CActivationContextManager() = default;

CActivationContextManager::~CActivationContextManager() = default;

CActivationContextManager& CActivationContextManager::GetInstance()
{
    if (s_instance == nullptr)
    {
        if (s_destroyed)
        {
            // The flag is cleared before the throw, so the next call passes this test and makes a
            // new registry.
            s_destroyed = false;
            throw std::logic_error("Dead Reference Detected");
        }
        s_instance = new CActivationContextManager;
        // Registered with each registry made, so one recreated after the throw has a
        // DestroyInstance call of its own.
        std::atexit(&CActivationContextManager::DestroyInstance);
    }
    return *s_instance;
}

void CActivationContextManager::DestroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
    s_destroyed = true;
}

void CActivationContextManager::SetContext(const std::string& manifestSource,
                                           const std::string& assemblyDirectory)
{
    // The registry is fetched first: a use after its end throws before any context is made.
    auto& contexts = GetInstance().m_contexts;
    CActivationContext context(manifestSource, assemblyDirectory);
    const auto found = contexts.find(manifestSource);
    // Assigning into the entry keeps the map node, so a pointer handed out by GetContext stays
    // valid and then refers to the new context.
    if (found != contexts.end())
        found->second = std::move(context);
    else
        contexts.emplace(manifestSource, std::move(context));
}

CActivationContext* CActivationContextManager::GetContext(const std::string& manifestSource)
{
    auto& contexts = GetInstance().m_contexts;
    const auto found = contexts.find(manifestSource);
    // The pointer leads into a map node. Adding other manifests does not move it; it ends with the
    // registry.
    return found != contexts.end() ? &found->second : nullptr;
}

} // namespace Orvane::Utility
