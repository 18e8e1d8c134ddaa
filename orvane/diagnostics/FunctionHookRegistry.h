// CFunctionHookRegistry and HookFuncDesc: imported functions redirected by patching GOT slots.
#pragma once

#include "orvane/Export.h"

#include <cstddef>
#include <cstdint>
#include <elf.h>
#include <string>
#include <vector>

namespace Orvane::Memory
{

/// One imported function to redirect: its name and the library it comes from (both compared
/// without regard to case; static texts, not owned), the hook written into matching slots on
/// commit and the real function written back on uncommit. ELF imports are by name only, so
/// `ordinal` is carried and never matches a slot.
/// Thread-compatible.
struct ORVANE_API HookFuncDesc
{
    const char* functionName = nullptr;
    std::uint32_t ordinal = 0;
    void* hookFunction = nullptr;
    void* realFunction = nullptr;
    const char* dllName = nullptr;
};

/// Redirects the calls that the loaded modules make through their global offset tables
/// (JUMP_SLOT and GLOB_DAT relocations) to the registered functions. Committing rewrites every
/// matching slot of every module loaded at that moment to point at its hook; uncommitting writes
/// the real functions back. A slot is rewritten only while it holds the real function, the hook
/// or (lazy binding, not yet resolved) an address inside its own module, so a slot bound to
/// another definition of the name is left alone. The dynamic loader, libdw, libelf, the unwinder
/// and sanitizer runtimes keep their slots. Read-only pages (RELRO) are made writable for the
/// store and get their protection back.
///
/// The library of a slot's function is the one its symbol version names (the versioned
/// dependency, or the module itself for a symbol it defines). An unversioned import names no
/// library and matches a descriptor of any library name (a sanitizer's interceptors, for
/// instance, are bound that way); it is rewritten only while bound to the real function.
/// Not thread-safe: one thread registers and commits at a time; other threads may call through
/// slots while they are rewritten (each slot is one aligned 8-byte store).
class ORVANE_API CFunctionHookRegistry
{
public:
    /// An uncommitted registry without descriptors; remembers the modules to skip that are
    /// loaded now.
    CFunctionHookRegistry();
    CFunctionHookRegistry(const CFunctionHookRegistry& other) = default;
    CFunctionHookRegistry& operator=(const CFunctionHookRegistry& other) = default;
    /// Uncommits first when committed, so that no slot points at a hook after the registry (and
    /// perhaps the hooks' library) is gone.
    virtual ~CFunctionHookRegistry();

    /// The process's registry, which holds the allocation functions' descriptors from load on.
    /// Thread-safe.
    static CFunctionHookRegistry& GetInstance();

    /// Appends a copy of the descriptor and returns 1; returns 0 and changes nothing while
    /// committed.
    int Register(const HookFuncDesc& descriptor);
    /// Writes the hooks into every matching slot; 1 on success. Allocates nothing.
    int Commit();
    /// Writes the real functions back into every matching slot; 1 on success. Allocates nothing.
    int Uncommit();

    /// True between a successful `Commit` and the next successful `Uncommit`.
    bool IsCommitted() const { return m_committed; }
    /// The descriptors in registration order.
    const std::vector<HookFuncDesc>& GetDescriptors() const { return m_descriptors; }

protected:
    /// The module's version-dependency entry (Elf64_Verneed) for the library `dllName`
    /// (compared without regard to case), or the first one with a null name. `module` is the
    /// address of the module's ELF header. Null when there is none; when the header cannot be
    /// read or is not a 64-bit ELF header of this machine the last error is
    /// ERROR_INVALID_PARAMETER; a module without dynamic section or relocations leaves it.
    static const Elf64_Verneed* GetNamedImportDescriptor(const void* module, const char* dllName);

private:
    struct SkippedModule
    {
        bool loaded = false;
        std::uintptr_t loadBias = 0;
    };

    int CommitHooks(bool restore);
    /// Rewrites the matching slots of one module that `dl_iterate_phdr` reports.
    void PatchLoadedModule(const void* phdrInfo, bool restore) const;

    std::vector<HookFuncDesc> m_descriptors;
    std::vector<SkippedModule> m_skipped;
    bool m_committed = false;
};

} // namespace Orvane::Memory
