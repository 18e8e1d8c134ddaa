// StackWalker: return addresses of the calling thread, read from the process's unwind data, and
// walks of any thread's stack with symbols, lines and modules reported through callbacks.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/ProcessApi.h"
#include "orvane/platform/ThreadContext.h"

#include <cstdint>
#include <string>

namespace Orvane::Memory
{
struct DbgHelpBinding;
struct ModuleInfo;
} // namespace Orvane::Memory

/// Stack services of the process: `GetStackFramePtrs` for the calling thread, and an instance
/// that walks the stack of a thread of a process (the caller's or another one) with the debug
/// information library (libdw, opened at run time), reporting symbol initialisation, every
/// module, every frame and every failure through virtual callbacks. The default callbacks format
/// one line each and send it to the debugger output (`OutputDebugStringA`); derive to route the
/// lines elsewhere. Addresses in the lines are 16 upper-case hexadecimal digits.
/// Not thread-safe: an instance is used by one thread at a time, and the reader given to
/// `ShowCallstack` is process-wide, so two walks must not run at once. `GetStackFramePtrs` is
/// thread-safe.
class ORVANE_API StackWalker
{
public:
    /// Option bits. 1, 2 and 4 are part of the default and change nothing.
    enum StackWalkOptions
    {
        RetrieveSymbol = 1,
        RetrieveLine = 2,
        RetrieveModuleInfo = 4,
        /// `LoadModule` reads each module's file version.
        QueryFileVersion = 8,
        /// `LoadModules` builds the symbol search path, each element followed by ";": the
        /// symbol path given to the constructor, ".", the current directory, the executable's
        /// folder, the values of "_NT_SYMBOL_PATH" and "_NT_ALTERNATE_SYMBOL_PATH" (when set),
        /// and the system's debug-information folders "/usr/lib/debug" and
        /// "/usr/lib/debug/.build-id". Its folders are where separate debug files are looked
        /// for. Without this bit libdw's own places are used (".debug;/usr/lib/debug;").
        BuildSearchPath = 16,
        /// The built search path ends with the symbol-server element
        /// "SRV*<HOME>/.cache/debuginfod_client*<address>;" ("/tmp" without HOME; the address
        /// of `SetSymbolServerAddress`), which turns libdw's debuginfod client on with that
        /// server and cache, by setting DEBUGINFOD_URLS and DEBUGINFOD_CACHE_PATH where they are
        /// not set (a set DEBUGINFOD_URLS, even empty, is kept).
        UseSymbolServer = 32,
        /// The default: every bit above.
        OptionsAll = 63
    };

    /// Which call of `OnCallstackEntry` this is.
    enum CallstackEntryType
    {
        /// The innermost frame.
        FirstEntry = 0,
        /// Every later frame.
        NextEntry = 1,
        /// Sent once after the last frame, with the last frame's data.
        LastEntry = 2
    };

    /// Room of each text field of `CallstackEntry`, with its terminating zero.
    static constexpr std::size_t MaxNameLength = 4096;

    /// One frame as `ShowCallstack` reports it. Texts are zero-terminated and cut at 4095
    /// characters.
    struct CallstackEntry
    {
        /// Program counter of the frame.
        DWORD64 address;
        /// The symbol's name as the symbol table gives it (mangled for C++).
        char symbolName[MaxNameLength];
        /// The demangled name without its parameter list.
        char undecoratedName[MaxNameLength];
        /// The complete demangled name.
        char undecoratedFullName[MaxNameLength];
        /// Offset of the address from the symbol's start.
        DWORD64 displacement;
        /// Offset of the address from the start of its source line.
        DWORD lineDisplacement;
        /// Source line number.
        DWORD lineNumber;
        /// Source file name.
        char sourceFile[MaxNameLength];
        /// "-nosymbols-", "COFF", "CV", "PDB", "-exported-", "-deferred-", "SYM", "DIA" or
        /// "Virtual" for symbol types 0 to 8 (here: 0 no symbols, 4 only the dynamic symbol
        /// table, 6 a full symbol table, 3 DWARF in the file or a separate debug file); null
        /// for another value.
        const char* symbolTypeText;
        /// Module name (its file name without the folder).
        char moduleName[MaxNameLength];
        /// Module's base address.
        DWORD64 moduleBase;
        /// File name of the loaded image.
        char loadedImageName[MaxNameLength];
    };

    /// Reads memory of the walked process: (process, address, buffer, size, bytes read, user
    /// data); TRUE on success.
    using PReadProcessMemoryRoutine = BOOL (*)(HANDLE process, DWORD64 baseAddress, void* buffer,
                                               DWORD size, DWORD* bytesRead, void* userData);

    /// A walker of the process `processId` (handle `process`) with the default options 63, no
    /// symbol path and a maximum recursion of 1000. Throws `std::bad_alloc`.
    StackWalker(DWORD processId, HANDLE process);
    /// A walker with `options`; a `symbolPath` (copied) also sets `BuildSearchPath` and becomes
    /// the first element of the search path. Throws `std::bad_alloc`.
    explicit StackWalker(int options = OptionsAll, const char* symbolPath = nullptr,
                         DWORD processId = GetCurrentProcessId(),
                         HANDLE process = GetCurrentProcess());
    /// Ends the symbol session and closes libdw.
    virtual ~StackWalker();
    StackWalker(const StackWalker&) = delete;
    StackWalker& operator=(const StackWalker&) = delete;

    /// Opens libdw (see `SetDebugInfoLibrary`), starts the symbol session with the search path
    /// (`OnSymInit`) and loads every module of the process (`OnLoadModule` each), once. FALSE
    /// with last error `ERROR_DLL_INIT_FAILED` when libdw cannot be opened or bound, or when no
    /// module could be listed; `ERROR_NOT_ENOUGH_MEMORY` when the path cannot be built.
    /// Throws nothing.
    BOOL LoadModules();

    /// Walks the stack of `thread` (a thread of the walked process) from `context`, or, without
    /// one, from the current point for the calling thread and from where it is paused (by
    /// `SuspendThread`) for another thread, and reports every frame through `OnCallstackEntry`.
    /// Memory is read through `readMemory` with `userData` when given, else `ReadProcessMemory`.
    /// FALSE only when libdw is not bound (last error `ERROR_DLL_INIT_FAILED`), the thread's
    /// context cannot be read, or the record of a frame's symbol cannot be allocated (last
    /// error `ERROR_NOT_ENOUGH_MEMORY`). Throws nothing.
    BOOL ShowCallstack(HANDLE thread = GetCurrentThread(), const CONTEXT* context = nullptr,
                       PReadProcessMemoryRoutine readMemory = nullptr, void* userData = nullptr);

    /// Stores up to `maximum` return addresses of the calling thread into `frames`, innermost
    /// first, and returns how many it stored. The first is the return address into the caller
    /// of this function; the walk also ends at the outermost frame the unwind data describes.
    /// With a maximum of 0 it stores nothing and returns 0. Allocates nothing, takes no lock
    /// and calls no symbol function, so it may run inside an allocation hook. Throws nothing.
    /// Thread-safe.
    static std::uint32_t GetStackFramePtrs(void** frames, std::uint32_t maximum) noexcept;

    /// Makes later walkers open `libraryName` (a file name for dlopen) in place of libdw and
    /// returns the name it replaces; the default is "libdw.so.1". Not thread-safe.
    static std::string SetDebugInfoLibrary(const std::string& libraryName);
    /// Makes the symbol-server element of later search paths name `address` (a debuginfod
    /// server) and returns the address it replaces; the default is
    /// "https://debuginfod.debian.net". Not thread-safe.
    static std::string SetSymbolServerAddress(const std::string& address);

protected:
    /// Symbol initialisation is done: the search path, the symbol options and the user name.
    /// Default: "SymInit: Symbol-SearchPath: '%s', symOptions: %d, UserName: '%s'\n".
    virtual void OnSymInit(const char* searchPath, DWORD symOptions, const char* userName);
    /// A module was loaded (`result` 0) or could not be (`result` its error code). Default:
    /// "%s:%s (%p), size: %d (result: %d), SymType: '%s', PDB: '%s'" and, with a non-zero file
    /// version, ", fileVersion: %d.%d.%d.%d", then "\n".
    virtual void OnLoadModule(const char* imageName, const char* moduleName, DWORD64 baseAddress,
                              DWORD size, DWORD result, const char* symbolType, const char* pdbName,
                              std::uint64_t fileVersion);
    /// One frame. Default: nothing for `LastEntry` or address 0; otherwise completes the entry's
    /// names and writes "%p (%s): %s: %s\n" (address, module, "(filename not available)",
    /// symbol) without a source file, else "%s (%d): %s\n" (file, line, symbol).
    virtual void OnCallstackEntry(CallstackEntryType type, CallstackEntry& entry);
    /// A failure of a symbol call. Default: "ERROR: %s, GetLastError: %d (Address: %p)\n".
    virtual void OnDbgHelpErr(const char* text, DWORD lastError, DWORD64 address);
    /// Every line of the default callbacks. Default: `OutputDebugStringA`.
    virtual void OnOutput(const char* text, bool fromCallstackEntry);

    /// The memory reader of the walks: the reader given to the latest `ShowCallstack`, with its
    /// user data, when there is one; otherwise `ReadProcessMemory`, storing the count read.
    static BOOL myReadProcMem(HANDLE process, DWORD64 baseAddress, void* buffer, DWORD size,
                              DWORD* bytesRead);

private:
    friend struct Orvane::Memory::DbgHelpBinding;

    BOOL InitializeSymbols(const char* searchPath);
    DWORD LoadModule(HANDLE process, const char* imageName, const char* moduleName,
                     DWORD64 baseAddress, DWORD size);
    BOOL QueryModuleInfo(HANDLE process, DWORD64 address, Orvane::Memory::ModuleInfo& info);

    Orvane::Memory::DbgHelpBinding* m_binding;
    HANDLE m_process;
    DWORD m_processId;
    BOOL m_modulesLoaded;
    char* m_symbolPath;
    int m_options;
    int m_maxRecursion;
};
