// CActivationContextManager: the process-wide activation contexts, kept by manifest path.
#pragma once

#include "orvane/Export.h"
#include "orvane/diagnostics/ActivationContext.h"

#include <map>
#include <string>

namespace Orvane::Utility
{

/// The process's activation contexts by manifest path (exact, case-sensitive). The registry is
/// made at first use and ended at process exit, releasing its contexts; a use after that throws
/// `std::logic_error` ("Dead Reference Detected") once, and the use after that makes a fresh
/// registry.
/// Not thread-safe: fill and read it from one thread or under the caller's lock.
class ORVANE_API CActivationContextManager
{
public:
    CActivationContextManager(const CActivationContextManager&) = delete;
    CActivationContextManager& operator=(const CActivationContextManager&) = delete;

    /// Makes a context from the manifest and the assembly folder and keeps it under
    /// `manifestSource`, releasing a context kept there before. Throws `BadActivationContext`
    /// ("bad exception") when the context cannot be made; the registry is unchanged then.
    static void SetContext(const std::string& manifestSource, const std::string& assemblyDirectory);
    /// The context kept under exactly `manifestSource` (owned by the registry); null when there
    /// is none.
    static CActivationContext* GetContext(const std::string& manifestSource);

protected:
    virtual ~CActivationContextManager();

private:
    CActivationContextManager();
    static CActivationContextManager& GetInstance();
    static void DestroyInstance();

    std::map<std::string, CActivationContext> m_contexts;
};

} // namespace Orvane::Utility
