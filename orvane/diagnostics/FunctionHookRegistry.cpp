// CFunctionHookRegistry over the dynamic sections and relocations of the loaded ELF modules.
#include "orvane/diagnostics/FunctionHookRegistry.h"

#include "orvane/platform/LastError.h"

#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Orvane::Memory
{

namespace
{

#if defined(__x86_64__)
constexpr std::uint32_t JumpSlot = R_X86_64_JUMP_SLOT;
constexpr std::uint32_t GlobDat = R_X86_64_GLOB_DAT;
constexpr unsigned NativeMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t JumpSlot = R_AARCH64_JUMP_SLOT;
constexpr std::uint32_t GlobDat = R_AARCH64_GLOB_DAT;
constexpr unsigned NativeMachine = EM_AARCH64;
#else
#error "GOT patching knows the relocations of x86-64 and AArch64 only"
#endif

// The loader, the symbol libraries and the unwinders keep their slots: the stack capture and
// symbol lookups run through them, and the loader's own allocations are not the host's.
const char* const SkippedLibraries[] = {"ld-linux-x86-64.so.2", "ld-linux-aarch64.so.1",
                                        "libdw.so.1",           "libelf.so.1",
                                        "libgcc_s.so.1",        "libunwind.so.8"};

// Sanitizer runtimes are the allocator the hooks call into; their own slots must keep reaching
// their own code.
const char* const SanitizerPrefixes[] = {"libasan.so", "libtsan.so", "liblsan.so", "libubsan.so",
                                         "libhwasan.so"};

const char* BaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// Readability without a fault: the kernel copies the bytes into a pipe or answers EFAULT.
bool Readable(const void* address, std::size_t size)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    const ssize_t written = write(pipeEnds[1], address, size);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return written == static_cast<ssize_t>(size);
}

// What the patcher needs of one module, read from its program headers and dynamic section.
struct ModuleView
{
    std::uintptr_t bias = 0;
    const ElfW(Phdr) * phdrs = nullptr;
    std::size_t phdrCount = 0;
    const ElfW(Sym) * symbols = nullptr;
    const char* strings = nullptr;
    const ElfW(Rela) * pltRelocations = nullptr;
    std::size_t pltRelocationCount = 0;
    const ElfW(Rela) * relocations = nullptr;
    std::size_t relocationCount = 0;
    const ElfW(Half) * versions = nullptr;
    const ElfW(Verneed) * needed = nullptr;
    std::size_t neededCount = 0;
    const ElfW(Verdef) * defined = nullptr;
    std::size_t definedCount = 0;
    const char* ownName = "";
    std::uintptr_t relroStart = 0;
    std::uintptr_t relroEnd = 0;
};

// False when the module has no dynamic section or nothing to relocate (the vDSO, a static
// executable).
bool ReadModule(std::uintptr_t bias, const ElfW(Phdr) * phdrs, std::size_t count,
                const char* fileName, ModuleView& view)
{
    const std::uintptr_t page = static_cast<std::uintptr_t>(getpagesize());
    view.bias = bias;
    view.phdrs = phdrs;
    view.phdrCount = count;
    const ElfW(Dyn)* dynamic = nullptr;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (phdrs[i].p_type == PT_DYNAMIC)
            dynamic = reinterpret_cast<const ElfW(Dyn)*>(bias + phdrs[i].p_vaddr);
        else if (phdrs[i].p_type == PT_GNU_RELRO)
        {
            // The loader protects whole pages, rounding both ends down.
            view.relroStart = (bias + phdrs[i].p_vaddr) & ~(page - 1);
            view.relroEnd = (bias + phdrs[i].p_vaddr + phdrs[i].p_memsz) & ~(page - 1);
        }
    }
    if (dynamic == nullptr)
        return false;
    // The loader rebases most pointers of a writable dynamic section in place; those of a
    // read-only one (and the tags it leaves) are still link-time addresses.
    const auto at = [bias](ElfW(Addr) value) { return value < bias ? value + bias : value; };
    std::size_t pltSize = 0;
    std::size_t relaSize = 0;
    std::size_t soname = 0;
    bool hasSoname = false;
    bool pltIsRela = true;
    for (const ElfW(Dyn)* entry = dynamic; entry->d_tag != DT_NULL; ++entry)
    {
        switch (entry->d_tag)
        {
        case DT_SYMTAB:
            view.symbols = reinterpret_cast<const ElfW(Sym)*>(at(entry->d_un.d_ptr));
            break;
        case DT_STRTAB:
            view.strings = reinterpret_cast<const char*>(at(entry->d_un.d_ptr));
            break;
        case DT_JMPREL:
            view.pltRelocations = reinterpret_cast<const ElfW(Rela)*>(at(entry->d_un.d_ptr));
            break;
        case DT_PLTRELSZ:
            pltSize = entry->d_un.d_val;
            break;
        case DT_PLTREL:
            pltIsRela = entry->d_un.d_val == DT_RELA;
            break;
        case DT_RELA:
            view.relocations = reinterpret_cast<const ElfW(Rela)*>(at(entry->d_un.d_ptr));
            break;
        case DT_RELASZ:
            relaSize = entry->d_un.d_val;
            break;
        case DT_VERSYM:
            view.versions = reinterpret_cast<const ElfW(Half)*>(at(entry->d_un.d_ptr));
            break;
        case DT_VERNEED:
            view.needed = reinterpret_cast<const ElfW(Verneed)*>(at(entry->d_un.d_ptr));
            break;
        case DT_VERNEEDNUM:
            view.neededCount = entry->d_un.d_val;
            break;
        case DT_VERDEF:
            view.defined = reinterpret_cast<const ElfW(Verdef)*>(at(entry->d_un.d_ptr));
            break;
        case DT_VERDEFNUM:
            view.definedCount = entry->d_un.d_val;
            break;
        case DT_SONAME:
            soname = entry->d_un.d_val;
            hasSoname = true;
            break;
        default:
            break;
        }
    }
    if (view.symbols == nullptr || view.strings == nullptr || !pltIsRela)
        return false;
    view.pltRelocationCount = view.pltRelocations != nullptr ? pltSize / sizeof(ElfW(Rela)) : 0;
    view.relocationCount = view.relocations != nullptr ? relaSize / sizeof(ElfW(Rela)) : 0;
    if (view.pltRelocationCount == 0 && view.relocationCount == 0)
        return false;
    view.ownName =
        hasSoname ? view.strings + soname : BaseName(fileName != nullptr ? fileName : "");
    return true;
}

// The entry after `need` in a module's list of version dependencies; null after the last.
const ElfW(Verneed) * NextNeeded(const ElfW(Verneed) * need)
{
    return need->vn_next == 0 ? nullptr
                              : reinterpret_cast<const ElfW(Verneed)*>(
                                    reinterpret_cast<const char*>(need) + need->vn_next);
}

// The library a symbol of the module comes from: the dependency its version names, the module
// itself for a symbol it defines, null for an unversioned import (bound through the global
// scope).
const char* LibraryOf(const ModuleView& view, std::size_t symbolIndex)
{
    if (view.versions != nullptr)
    {
        const unsigned version = view.versions[symbolIndex] & 0x7fff;
        if (version >= 2)
        {
            const auto* need = view.needed;
            for (std::size_t n = 0; need != nullptr && n < view.neededCount;
                 ++n, need = NextNeeded(need))
            {
                const auto* aux = reinterpret_cast<const ElfW(Vernaux)*>(
                    reinterpret_cast<const char*>(need) + need->vn_aux);
                for (unsigned a = 0; a < need->vn_cnt; ++a)
                {
                    if (aux->vna_other == version)
                        return view.strings + need->vn_file;
                    aux = reinterpret_cast<const ElfW(Vernaux)*>(
                        reinterpret_cast<const char*>(aux) + aux->vna_next);
                }
            }
            const auto* def = view.defined;
            for (std::size_t d = 0; def != nullptr && d < view.definedCount; ++d)
            {
                if (def->vd_ndx == version)
                    return view.ownName;
                if (def->vd_next == 0)
                    break;
                def = reinterpret_cast<const ElfW(Verdef)*>(reinterpret_cast<const char*>(def) +
                                                            def->vd_next);
            }
        }
    }
    return view.symbols[symbolIndex].st_shndx != SHN_UNDEF ? view.ownName : nullptr;
}

// The protection the loader left on the page of an address: its segment's flags, read-only
// inside the RELRO range; -1 outside every segment.
int ProtectionOf(const ModuleView& view, std::uintptr_t address)
{
    for (std::size_t i = 0; i < view.phdrCount; ++i)
    {
        const auto& phdr = view.phdrs[i];
        const std::uintptr_t start = view.bias + phdr.p_vaddr;
        if (phdr.p_type != PT_LOAD || address < start || address >= start + phdr.p_memsz)
            continue;
        int protection = 0;
        if (phdr.p_flags & PF_R)
            protection |= PROT_READ;
        if (phdr.p_flags & PF_W)
            protection |= PROT_WRITE;
        if (phdr.p_flags & PF_X)
            protection |= PROT_EXEC;
        if (address >= view.relroStart && address < view.relroEnd)
            protection &= ~PROT_WRITE;
        return protection;
    }
    return -1;
}

bool InsideModule(const ModuleView& view, std::uintptr_t address)
{
    return ProtectionOf(view, address) != -1;
}

// One aligned 8-byte store; a page that is not writable is opened for it and closed again, and
// a page that cannot be opened keeps its slot.
void StoreSlot(const ModuleView& view, std::uintptr_t* slot, std::uintptr_t value)
{
    const auto address = reinterpret_cast<std::uintptr_t>(slot);
    const int protection = ProtectionOf(view, address);
    if (protection == -1)
        return;
    if (protection & PROT_WRITE)
    {
        __atomic_store_n(slot, value, __ATOMIC_RELEASE);
        return;
    }
    const std::uintptr_t pageSize = static_cast<std::uintptr_t>(getpagesize());
    void* page = reinterpret_cast<void*>(address & ~(pageSize - 1));
    if (mprotect(page, pageSize, PROT_READ | PROT_WRITE) != 0)
        return;
    __atomic_store_n(slot, value, __ATOMIC_RELEASE);
    mprotect(page, pageSize, protection);
}

struct CommitContext
{
    const CFunctionHookRegistry* registry;
    bool restore;
};

} // namespace

CFunctionHookRegistry::CFunctionHookRegistry()
{
    for (const char* name : SkippedLibraries)
    {
        SkippedModule skipped;
        if (void* handle = dlopen(name, RTLD_LAZY | RTLD_NOLOAD))
        {
            struct link_map* map = nullptr;
            if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr)
            {
                skipped.loaded = true;
                skipped.loadBias = map->l_addr;
            }
            dlclose(handle);
        }
        m_skipped.push_back(skipped);
    }
}

CFunctionHookRegistry::~CFunctionHookRegistry()
{
    if (m_committed)
        Uncommit();
}

CFunctionHookRegistry& CFunctionHookRegistry::GetInstance()
{
    static CFunctionHookRegistry registry;
    return registry;
}

int CFunctionHookRegistry::Register(const HookFuncDesc& descriptor)
{
    if (m_committed)
        return 0;
    m_descriptors.push_back(descriptor);
    return 1;
}

int CFunctionHookRegistry::Commit()
{
    return CommitHooks(false);
}

int CFunctionHookRegistry::Uncommit()
{
    return CommitHooks(true);
}

int CFunctionHookRegistry::CommitHooks(bool restore)
{
    CommitContext context{this, restore};
    // The slots are rewritten inside the walk, under the loader's lock, so no module can be
    // unloaded meanwhile; nothing in the walk allocates or calls back into the loader.
    dl_iterate_phdr(
        [](struct dl_phdr_info* info, std::size_t, void* data)
        {
            const auto* commit = static_cast<const CommitContext*>(data);
            commit->registry->PatchLoadedModule(info, commit->restore);
            return 0;
        },
        &context);
    m_committed = !restore;
    return 1;
}

void CFunctionHookRegistry::PatchLoadedModule(const void* phdrInfo, bool restore) const
{
    const auto* info = static_cast<const struct dl_phdr_info*>(phdrInfo);
    if (m_descriptors.empty() || m_descriptors.front().functionName == nullptr)
        return;
    for (const auto& skipped : m_skipped)
        if (skipped.loaded && skipped.loadBias == info->dlpi_addr)
            return;
    const char* fileName = info->dlpi_name != nullptr ? info->dlpi_name : "";
    for (const char* prefix : SanitizerPrefixes)
        if (std::strncmp(BaseName(fileName), prefix, std::strlen(prefix)) == 0)
            return;
    ModuleView view;
    if (!ReadModule(info->dlpi_addr, info->dlpi_phdr, info->dlpi_phnum, fileName, view))
        return;

    const auto patch = [&](const ElfW(Rela) * relocations, std::size_t count)
    {
        for (std::size_t r = 0; r < count; ++r)
        {
            const auto type = ELF64_R_TYPE(relocations[r].r_info);
            const auto symbolIndex = ELF64_R_SYM(relocations[r].r_info);
            if ((type != JumpSlot && type != GlobDat) || symbolIndex == 0)
                continue;
            const char* name = view.strings + view.symbols[symbolIndex].st_name;
            if (*name == '\0')
                continue;
            // An unversioned import names no library: it is bound through the global scope,
            // where the real functions were found, so any library matches it (the slot is
            // rewritten only while it holds the real function).
            const char* library = LibraryOf(view, symbolIndex);
            const HookFuncDesc* match = nullptr;
            for (const auto& descriptor : m_descriptors)
            {
                if (descriptor.functionName != nullptr && descriptor.dllName != nullptr &&
                    strcasecmp(descriptor.functionName, name) == 0 &&
                    (library == nullptr || strcasecmp(library, descriptor.dllName) == 0))
                {
                    match = &descriptor;
                    break;
                }
            }
            if (match == nullptr)
                continue;
            const auto real = reinterpret_cast<std::uintptr_t>(match->realFunction);
            const auto hook = reinterpret_cast<std::uintptr_t>(match->hookFunction);
            // A hook whose real function was not found would call through null.
            if (real == 0 || hook == 0)
                continue;
            const std::uintptr_t target = restore ? real : hook;
            auto* slot = reinterpret_cast<std::uintptr_t*>(view.bias + relocations[r].r_offset);
            const std::uintptr_t current = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
            if (current == target)
                continue;
            // A lazily bound slot still points into its own module's PLT.
            const bool ours = current == real || current == hook ||
                              (type == JumpSlot && InsideModule(view, current));
            if (ours)
                StoreSlot(view, slot, target);
        }
    };
    patch(view.pltRelocations, view.pltRelocationCount);
    patch(view.relocations, view.relocationCount);
}

const Elf64_Verneed* CFunctionHookRegistry::GetNamedImportDescriptor(const void* module,
                                                                     const char* dllName)
{
    const auto invalid = []
    {
        SetLastErrorEx(ERROR_INVALID_PARAMETER, SLE_ERROR);
        return nullptr;
    };
    if (module == nullptr || !Readable(module, sizeof(ElfW(Ehdr))))
        return invalid();
    const auto* header = static_cast<const ElfW(Ehdr)*>(module);
    if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
        header->e_ident[EI_CLASS] != ELFCLASS64 || header->e_machine != NativeMachine)
        return invalid();
    const auto* phdrs =
        reinterpret_cast<const ElfW(Phdr)*>(static_cast<const char*>(module) + header->e_phoff);
    if (!Readable(phdrs, header->e_phnum * sizeof(ElfW(Phdr))))
        return invalid();
    const ElfW(Phdr)* first = nullptr;
    for (std::size_t i = 0; i < header->e_phnum && first == nullptr; ++i)
        if (phdrs[i].p_type == PT_LOAD)
            first = &phdrs[i];
    if (first == nullptr)
        return invalid();
    const auto bias = reinterpret_cast<std::uintptr_t>(module) - (first->p_vaddr - first->p_offset);
    ModuleView view;
    if (!ReadModule(bias, phdrs, header->e_phnum, "", view))
        return nullptr;
    const auto* need = view.needed;
    for (std::size_t n = 0; need != nullptr && n < view.neededCount; ++n, need = NextNeeded(need))
        if (dllName == nullptr || strcasecmp(view.strings + need->vn_file, dllName) == 0)
            return need;
    return nullptr;
}

} // namespace Orvane::Memory
