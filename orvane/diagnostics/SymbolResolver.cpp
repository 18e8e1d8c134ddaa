// CSymbolResolver: lookups through one libdwfl session per resolver.
#include "orvane/diagnostics/SymbolResolver.h"

#include "orvane/diagnostics/internal/DemangledName.h"

#include <boost/thread/lock_guard.hpp>

#include <cstdlib>
#include <cstring>
#include <elfutils/libdwfl.h>
#include <unistd.h>

namespace Orvane::Memory
{

// Turns code addresses into text through a libdwfl session that each resolver owns. Lookups go
// from `GetSymbol` to its cache and, on a miss, to `GetSymbolSignature`, which asks libdwfl for
// module, symbol and source line and falls back to the plain address when module or symbol is
// missing. The session reads `ModuleSearchPath` once, while it is built, so a later change reaches
// only resolvers created afterwards. `m_mutex` guards cache misses and insertions as well as
// module reports.
std::string CSymbolResolver::ModuleSearchPath;

namespace
{

constexpr std::size_t MaxNameLength = 259;

// The demangled name without its parameter list, as a debugger's "undecorated" name, cut to the
// longest name a record keeps.
std::string UndecoratedName(const char* symbol)
{
    std::string name = Orvane::Memory::WithoutParameters(Orvane::Memory::Demangled(symbol));
    // A 300-character name keeps its first 259 characters; a shorter one passes unchanged.
    if (name.size() > MaxNameLength)
        name.resize(MaxNameLength);
    return name;
}

} // namespace

// Keeps the libdwfl handle together with the callbacks and path it points into. libdwfl stores
// these pointers rather than copies, so they must stay in place until `dwfl_end`; hence the
// deleted copies.
struct CSymbolResolver::Session
{
    std::string debuginfoPath;
    char* debuginfoPathPointer = nullptr;
    Dwfl_Callbacks callbacks{};
    Dwfl* dwfl = nullptr;

    explicit Session(bool reportProcess)
    {
        // The default places for separate debug files, then the host's folder.
        debuginfoPath = ":.debug:/usr/lib/debug";
        // With "/opt/sym" as the host's folder the path becomes ":.debug:/usr/lib/debug:/opt/sym".
        if (!ModuleSearchPath.empty())
            debuginfoPath += ":" + ModuleSearchPath;
        // Taken only after the last append, because growing the string could move its buffer and
        // leave this pointer dangling.
        debuginfoPathPointer = debuginfoPath.data();
        callbacks.find_elf = dwfl_linux_proc_find_elf;
        callbacks.find_debuginfo = dwfl_standard_find_debuginfo;
        callbacks.debuginfo_path = &debuginfoPathPointer;
        // Without a process report `dwfl` stays null, so lookups give the address form and
        // `AddModuleImage` does nothing.
        if (!reportProcess)
            return;
        dwfl = dwfl_begin(&callbacks);
        if (dwfl == nullptr)
            return;
        dwfl_report_begin(dwfl);
        const int rc = dwfl_linux_proc_report(dwfl, getpid());
        dwfl_report_end(dwfl, nullptr, nullptr);
        if (rc != 0)
        {
            // Construction goes on; lookups then give the address form.
            dwfl_end(dwfl);
            // Null keeps the destructor from ending the same session twice.
            dwfl = nullptr;
        }
    }
    ~Session()
    {
        if (dwfl != nullptr)
            dwfl_end(dwfl);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

boost::shared_ptr<CSymbolResolver> CSymbolResolver::Create(const std::string& modulePath,
                                                           std::uint64_t loadAddress)
{
    boost::shared_ptr<CSymbolResolver> resolver(new CSymbolResolver());
    resolver->AddModuleImage(modulePath, reinterpret_cast<const void*>(loadAddress));
    return resolver;
}

CSymbolResolver::CSymbolResolver()
    : m_addressFormat("0x%llx"), m_nameFormat("%s"), m_nameLineFormat("%s: %s(%d)"),
      m_session(std::make_unique<Session>(true))
{
}

CSymbolResolver::CSymbolResolver(NoModules)
    : m_addressFormat("0x%llx"), m_nameFormat("%s"), m_nameLineFormat("%s: %s(%d)"),
      m_session(std::make_unique<Session>(false))
{
}

// Defaulted here, where `Session` is a complete type, as deleting it through the `unique_ptr`
// requires.
CSymbolResolver::~CSymbolResolver() = default;

const CString& CSymbolResolver::GetSymbol(const void* address) const
{
    const boost::lock_guard<boost::mutex> lock(m_mutex);
    const auto it = m_symbols.find(address);
    if (it != m_symbols.end())
        return it->second;
    // Runs with the lock held, so a slow first lookup makes other callers wait;
    // `GetSymbolSignature` must therefore not take `m_mutex` itself.
    CString text = GetSymbolSignature(reinterpret_cast<std::uint64_t>(address));
    return m_symbols.emplace(address, text).first->second;
}

void CSymbolResolver::AddModuleImage(const std::string& modulePath, const void* loadAddress)
{
    const boost::lock_guard<boost::mutex> lock(m_mutex);
    Dwfl* dwfl = static_cast<Dwfl*>(GetHandle());
    if (dwfl == nullptr || modulePath.empty())
        return;
    // A module the process report already holds is found again under the same name and range;
    // one that cannot be read is left out, and its addresses keep the address form.
    dwfl_report_begin_add(dwfl);
    // The path serves as both module name and file name, -1 lets libdwfl open the file itself, and
    // `true` adds the load address to the addresses in the program headers.
    dwfl_report_elf(dwfl, modulePath.c_str(), modulePath.c_str(), -1,
                    reinterpret_cast<GElf_Addr>(loadAddress), true);
    dwfl_report_end(dwfl, nullptr, nullptr);
}

bool CSymbolResolver::HasSymbol(const void* address) const
{
    return m_symbols.count(address) != 0;
}

void CSymbolResolver::AddSymbol(const void* address, const CString& text)
{
    const boost::lock_guard<boost::mutex> lock(m_mutex);
    // `emplace` keeps an existing entry: a text added before the first `GetSymbol` of an address
    // replaces the lookup, one added later has no effect.
    m_symbols.emplace(address, text);
}

CString CSymbolResolver::FormatAddress(std::uint64_t address) const
{
    CString text;
    // The cast matches the argument to "%llx"; 4198400 gives "0x401000".
    text.Format(m_addressFormat, static_cast<unsigned long long>(address));
    return text;
}

CString CSymbolResolver::GetSymbolSignature(std::uint64_t address) const
{
    Dwfl* dwfl = static_cast<Dwfl*>(GetHandle());
    if (dwfl == nullptr)
        return FormatAddress(address);
    Dwfl_Module* module = dwfl_addrmodule(dwfl, address);
    if (module == nullptr)
        return FormatAddress(address);
    GElf_Off offset = 0;
    GElf_Sym symbol;
    const char* symbolName =
        dwfl_module_addrinfo(module, address, &offset, &symbol, nullptr, nullptr, nullptr);
    if (symbolName == nullptr)
        return FormatAddress(address);
    const std::string name = UndecoratedName(symbolName);
    CString text;
    Dwfl_Line* line = dwfl_module_getsrc(module, address);
    int lineNumber = 0;
    const char* file = line != nullptr
                           ? dwfl_lineinfo(line, nullptr, &lineNumber, nullptr, nullptr, nullptr)
                           : nullptr;
    if (file != nullptr)
    {
        // A name relative to its unit's compilation folder is given in full, as debuggers do.
        std::string path = file;
        // "src/a.cpp" compiled in "/build" becomes "/build/src/a.cpp"; without a known folder the
        // relative name stays.
        const char* folder = path.front() != '/' ? dwfl_line_comp_dir(line) : nullptr;
        if (folder != nullptr && *folder != '\0')
            path = std::string(folder) + "/" + path;
        text.Format(m_nameLineFormat, name.c_str(), path.c_str(), lineNumber);
    }
    else
        text.Format(m_nameFormat, name.c_str());
    return text;
}

void* CSymbolResolver::GetHandle() const
{
    return m_session->dwfl;
}

} // namespace Orvane::Memory
