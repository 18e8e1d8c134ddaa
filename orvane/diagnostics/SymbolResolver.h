// CSymbolResolver: function, source file and line texts of code addresses, each made once.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/CString.h"

#include <boost/shared_ptr.hpp>
#include <boost/thread/mutex.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Orvane::Memory
{

/// Turns code addresses of the running process into texts read from the DWARF data of its
/// loaded modules: "name: file(line)", the bare name when there is no line information, or
/// "0x" and the full address in lower-case hexadecimal when no symbol covers it. Names are
/// demangled without their parameter lists and cut at 259 characters. Every text made is kept,
/// so each address is looked up once per resolver; resolvers are independent of one another.
/// Thread-safe for `GetSymbol` and `AddModuleImage`; `HasSymbol` takes no lock and must not run
/// while another thread calls `GetSymbol`.
class ORVANE_API CSymbolResolver
{
public:
    /// Extra folder searched for separate debug files by every resolver made afterwards; empty
    /// at load.
    static std::string ModuleSearchPath;

    /// A new resolver with `AddModuleImage(modulePath, loadAddress)` applied. Never throws for a
    /// module that cannot be loaded.
    static boost::shared_ptr<CSymbolResolver> Create(const std::string& modulePath,
                                                     std::uint64_t loadAddress);

    /// Reports every module mapped into the process; a failure leaves addresses unresolved.
    CSymbolResolver();
    CSymbolResolver(const CSymbolResolver&) = delete;
    CSymbolResolver& operator=(const CSymbolResolver&) = delete;
    virtual ~CSymbolResolver();

    /// The text of the address, made on the first request and kept; the reference stays valid
    /// while the resolver lives. Never fails for an unknown address.
    virtual const CString& GetSymbol(const void* address) const;
    /// Adds one module image loaded at the given bias; reports nothing when it cannot be read.
    virtual void AddModuleImage(const std::string& modulePath, const void* loadAddress);

    /// True when a text for the address is kept.
    bool HasSymbol(const void* address) const;

protected:
    /// Skips reporting the process's modules: every lookup gives the address form.
    struct NoModules
    {
    };
    explicit CSymbolResolver(NoModules);

    /// The text of one address, made without the kept texts.
    virtual CString GetSymbolSignature(std::uint64_t address) const;
    /// The session that lookups go through; null when none could be made.
    virtual void* GetHandle() const;

    /// Keeps a text for an address unless one is kept already.
    void AddSymbol(const void* address, const CString& text);
    /// The address form of a text, "0x%llx".
    CString FormatAddress(std::uint64_t address) const;

private:
    struct Session;

    mutable std::map<const void*, CString> m_symbols;
    const char* m_addressFormat;
    const char* m_nameFormat;
    const char* m_nameLineFormat;
    mutable boost::mutex m_mutex;
    std::unique_ptr<Session> m_session;
};

} // namespace Orvane::Memory
