// CActivationContext: one activation context made from a manifest, activated per thread.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/ActivationContextApi.h"

#include <exception>
#include <string>

namespace Orvane::Utility
{

/// Thrown when an activation context cannot be made from a manifest and its assembly folder.
/// Thread-safe.
class ORVANE_API BadActivationContext : public std::bad_exception
{
public:
    BadActivationContext() noexcept = default;
    ~BadActivationContext() override;
    /// "bad exception".
    const char* what() const noexcept override;
};

/// Owns one activation context, released when the object ends or is assigned over; move-only.
/// Thread-compatible; an activation belongs to the thread that made it.
class ORVANE_API CActivationContext
{
public:
    /// Holds no context.
    CActivationContext() noexcept = default;
    /// Makes a context from the manifest `manifestSource` with the assembly folder
    /// `assemblyDirectory`. Throws `BadActivationContext` ("bad exception") when the manifest is
    /// missing or is not an `assembly` XML document, or the folder does not exist.
    CActivationContext(const std::string& manifestSource, const std::string& assemblyDirectory);
    /// Takes the other's context and cookie; the other holds none afterwards.
    CActivationContext(CActivationContext&& other) noexcept;
    /// Takes the other's context and cookie and releases the context held before; the other
    /// holds none afterwards. Moving onto itself keeps the context.
    CActivationContext& operator=(CActivationContext&& other) noexcept;
    CActivationContext(const CActivationContext&) = delete;
    CActivationContext& operator=(const CActivationContext&) = delete;
    /// Releases the context held.
    virtual ~CActivationContext();

    /// Activates the context on the calling thread and keeps the cookie (an object without a
    /// context activates the process default); whether that succeeded.
    bool Activate();
    /// Deactivates the activation of the kept cookie; reports nothing.
    void Deactivate();

private:
    ULONG_PTR m_cookie = 0;
    HANDLE m_context = nullptr;
};

} // namespace Orvane::Utility
