// Activation-context calls: checked manifests and per-thread activation, with no loader effect.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/WindowsTypes.h"

#include <cstddef>
#include <cstdint>

/// An unsigned integer as wide as a pointer (activation cookies).
using ULONG_PTR = std::uintptr_t;

/// The handle value that marks a failed creation.
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~std::uintptr_t{0});
/// The assembly directory of the description is to be used.
constexpr DWORD ACTCTX_FLAG_ASSEMBLY_DIRECTORY_VALID = 0x00000004u;

/// What an activation context is made from. Only `cbSize`, `dwFlags`, `lpSource` and
/// `lpAssemblyDirectory` have a meaning here; the other fields must be zero.
struct ACTCTXA
{
    DWORD cbSize = 0;
    DWORD dwFlags = 0;
    const char* lpSource = nullptr;
    std::uint16_t wProcessorArchitecture = 0;
    std::uint16_t wLangId = 0;
    const char* lpAssemblyDirectory = nullptr;
    const char* lpResourceName = nullptr;
    const char* lpApplicationName = nullptr;
    void* hModule = nullptr;
};

/// Creates an activation context from the manifest `lpSource`, which must be a well-formed XML
/// file whose root element is `assembly`; with `ACTCTX_FLAG_ASSEMBLY_DIRECTORY_VALID` the
/// assembly directory must be an existing folder. Returns a handle with one reference, or
/// `INVALID_HANDLE_VALUE` when the description, the manifest or the folder is not right (also
/// for flags other than that one, or a `cbSize` other than the description's size). Linux has no
/// side-by-side assemblies: the context changes nothing about how libraries are found. Throws
/// `std::bad_alloc` only.
/// Thread-safe.
ORVANE_API HANDLE CreateActCtxA(const ACTCTXA* description);

/// Drops one reference of a context made by `CreateActCtxA`; the context ends with its last
/// reference. A null, invalid or unknown handle does nothing. Throws nothing.
/// Thread-safe.
ORVANE_API void ReleaseActCtx(HANDLE context);

/// Makes `context` the active context of the calling thread (null: the process default) and
/// stores a cookie for `DeactivateActCtx` in `*cookie`. FALSE, and nothing activated, for an
/// unknown or released handle or a null cookie pointer. Throws `std::bad_alloc` only.
/// Thread-safe; activation is per thread.
ORVANE_API BOOL ActivateActCtx(HANDLE context, ULONG_PTR* cookie);

/// Deactivates the activation of the calling thread that gave `cookie`, with every activation
/// made after it; FALSE when the thread has no such activation. Throws nothing.
/// Thread-safe; activation is per thread.
ORVANE_API BOOL DeactivateActCtx(DWORD flags, ULONG_PTR cookie);

/// The context the calling thread activated last and has not deactivated; null when none.
/// Throws nothing.
/// Thread-safe.
ORVANE_API HANDLE ActiveActCtxOfThisThread();

/// The number of contexts that `CreateActCtxA` made and that still have a reference.
/// Throws nothing.
/// Thread-safe.
ORVANE_API std::size_t LiveActCtxCount();
