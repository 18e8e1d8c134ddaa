// StackWalker: frame capture over the unwinder of the C++ runtime; walks, symbols and modules
// over libdwfl bound at run time.
#include "orvane/diagnostics/StackWalker.h"

#include "orvane/diagnostics/internal/DbgHelpBinding.h"
#include "orvane/diagnostics/internal/DemangledName.h"
#include "orvane/diagnostics/internal/ProcessModules.h"
#include "orvane/platform/DebugOutput.h"
#include "orvane/platform/LastError.h"

#include <cinttypes>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <unwind.h>

namespace
{

// Captures the calling thread's return addresses as bare pointers and, separately, walks a
// thread's stack into entries with symbol, source line and module. GetStackFramePtrs needs only
// the runtime's unwinder and StoreFrame. ShowCallstack loads the modules if that has not been
// done, obtains a start context and lets the binding deliver frames, each of which is looked up
// and passed to OnCallstackEntry. The default callbacks format one line each and send it through
// OnOutput. The library name, the server address and the memory reader are process-wide and shared
// by all walkers.
struct CaptureState
{
    void** frames;
    std::uint32_t maximum;
    std::uint32_t count;
    bool skippedOwnFrame;
};

// Called by _Unwind_Backtrace once per frame, innermost first; _URC_NO_REASON asks for the next
// frame and another code ends the walk. With a maximum of 2, the first call skips, the second and
// third store, and the third stops the walk.
_Unwind_Reason_Code StoreFrame(_Unwind_Context* context, void* argument)
{
    auto* state = static_cast<CaptureState*>(argument);
    // The first frame reported is GetStackFramePtrs itself.
    if (!state->skippedOwnFrame)
    {
        state->skippedOwnFrame = true;
        return _URC_NO_REASON;
    }
    const _Unwind_Ptr address = _Unwind_GetIP(context);
    if (address == 0)
        return _URC_END_OF_STACK;
    // The address is stored before the count is compared with the maximum, so the maximum must be
    // at least 1 on entry.
    state->frames[state->count++] = reinterpret_cast<void*>(address);
    return state->count < state->maximum ? _URC_NO_REASON : _URC_END_OF_STACK;
}

} // namespace

// Kept out of line and out of tail position, so that the frame it skips is its own and the first
// address stored lies in its caller.
__attribute__((noinline)) std::uint32_t
StackWalker::GetStackFramePtrs(void** frames, std::uint32_t maximum) noexcept
{
    // A maximum of 0 has to be turned away here, because StoreFrame would write one address before
    // noticing the limit.
    if (maximum == 0 || frames == nullptr)
        return 0;
    CaptureState state{frames, maximum, 0, false};
    _Unwind_Backtrace(StoreFrame, &state);
    // Keeps the call above from becoming a tail call.
    asm volatile("" ::: "memory");
    return state.count;
}

// Addresses are written as 16 upper-case hexadecimal digits on every C library.
#define ORVANE_ADDRESS_FORMAT "%016" PRIX64

namespace
{

using Orvane::Memory::DbgHelpBinding;
using Orvane::Memory::ModuleInfo;

constexpr DWORD SymOptLoadLines = 0x00000010u;
constexpr DWORD SymOptFailCriticalErrors = 0x00000200u;
constexpr int DefaultMaxRecursion = 1000;
constexpr DWORD EnvironmentBufferSize = 1024;

// The reader of the latest walk, for myReadProcMem, whose form has no room for it.
StackWalker::PReadProcessMemoryRoutine s_readMemory = nullptr;
void* s_readMemoryUserData = nullptr;

// Built on first use and returned by reference, so SetDebugInfoLibrary can replace it.
// InitializeSymbols reads it only while the binding is unbound; a later change does not affect a
// walker that is already bound.
std::string& LibraryName()
{
    static std::string name = "libdw.so.1";
    return name;
}

// Read while a search path is being built with the symbol server on, so a change shows only in
// module loads that start afterwards.
std::string& SymbolServerAddress()
{
    static std::string address = "https://debuginfod.debian.net";
    return address;
}

const char* SymbolTypeText(int type)
{
    static const char* const texts[] = {"-nosymbols-", "COFF", "CV",  "PDB",    "-exported-",
                                        "-deferred-",  "SYM",  "DIA", "Virtual"};
    // A type outside 0 to 8 gives null, which OnLoadModule prints as "(null)" by way of
    // TextOrNull.
    return type >= 0 && type < 9 ? texts[type] : nullptr;
}

const char* TextOrNull(const char* text)
{
    return text != nullptr ? text : "(null)";
}

// Copies cut at the room of an entry's text field.
void CopyText(char* to, const char* from)
{
    // The target must have room for MaxNameLength characters: at most one less is copied, and the
    // terminator follows. The source is scanned no further than that, so a longer name is cut.
    const std::size_t length = ::strnlen(from, StackWalker::MaxNameLength - 1);
    std::memmove(to, from, length);
    to[length] = '\0';
}

// One line of a default callback, cut at the room of the line.
__attribute__((format(printf, 2, 3))) void FormatLine(char (&line)[StackWalker::MaxNameLength],
                                                      const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // `line` is a reference to an array, so sizeof gives its full room; with a plain pointer it
    // would give the size of the pointer. A text that is cut here also loses its closing line
    // feed.
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
}

using Orvane::Memory::Demangled;
using Orvane::Memory::WithoutParameters;

// The path the walker's modules are searched in: the given path, ".", the current directory,
// the executable's folder, the symbol-path variables, the system's debug-information folders and,
// with the symbol server, its element. Every element ends with ';'.
std::string BuildSymbolSearchPath(const char* symbolPath, bool useSymbolServer)
{
    std::string path;
    if (symbolPath != nullptr)
        path.append(symbolPath).append(";");
    path.append(".;");
    char buffer[EnvironmentBufferSize];
    const DWORD directoryLength = GetCurrentDirectoryA(EnvironmentBufferSize, buffer);
    // Zero means the call failed, and a length not below the buffer size means the text did not
    // fit. Such a folder is left out whole; the variables below follow the same rule.
    if (directoryLength > 0 && directoryLength < EnvironmentBufferSize)
        path.append(buffer).append(";");
    if (GetModuleFileNameA(nullptr, buffer, EnvironmentBufferSize) > 0)
    {
        // Only '/' separates folders: ':' may be part of a Linux file name.
        char* slash = std::strrchr(buffer, '/');
        if (slash != nullptr)
            *slash = '\0';
        // "/usr/bin/app" is cut to "/usr/bin" and added. For "/app" the cut leaves an empty text,
        // which would only add a stray ';'.
        if (slash != nullptr && buffer[0] != '\0')
            path.append(buffer).append(";");
    }
    for (const char* variable : {"_NT_SYMBOL_PATH", "_NT_ALTERNATE_SYMBOL_PATH"})
    {
        const DWORD length = GetEnvironmentVariableA(variable, buffer, EnvironmentBufferSize);
        if (length > 0 && length < EnvironmentBufferSize)
            path.append(buffer).append(";");
    }
    path.append("/usr/lib/debug;/usr/lib/debug/.build-id;");
    if (useSymbolServer)
    {
        const DWORD length = GetEnvironmentVariableA("HOME", buffer, EnvironmentBufferSize);
        const std::string home =
            length > 0 && length < EnvironmentBufferSize ? std::string(buffer) : "/tmp";
        path.append("SRV*")
            .append(home)
            .append("/.cache/debuginfod_client")
            .append("*")
            .append(SymbolServerAddress())
            .append(";");
    }
    // The cut is made at the end, so the caller's path and the current directory, which come
    // first, survive it, and the symbol server's element is the first to suffer.
    if (path.size() > StackWalker::MaxNameLength - 1)
        path.resize(StackWalker::MaxNameLength - 1);
    return path;
}

std::uint64_t FileVersionOf(const char* imageName)
{
    char real[PATH_MAX];
    // FileVersionOfName works from a name, so links are followed first: for a link "libx.so.1" to
    // "libx.so.1.2.3" it gets the longer name. If the path cannot be resolved, the name is used as
    // given.
    if (::realpath(imageName, real) != nullptr)
        return Orvane::Memory::FileVersionOfName(real);
    return Orvane::Memory::FileVersionOfName(imageName);
}

// Empties the texts by their first character, which is what OnCallstackEntry tests. The address,
// symbolTypeText and moduleBase are left alone; ShowCallstack gives them their starting values
// itself.
void ClearEntry(StackWalker::CallstackEntry& entry)
{
    entry.symbolName[0] = '\0';
    entry.undecoratedName[0] = '\0';
    entry.undecoratedFullName[0] = '\0';
    entry.displacement = 0;
    entry.lineDisplacement = 0;
    entry.lineNumber = 0;
    entry.sourceFile[0] = '\0';
    entry.moduleName[0] = '\0';
    entry.loadedImageName[0] = '\0';
}

} // namespace

StackWalker::StackWalker(DWORD processId, HANDLE process)
    : StackWalker(OptionsAll, nullptr, processId, process)
{
}

StackWalker::StackWalker(int options, const char* symbolPath, DWORD processId, HANDLE process)
    : m_binding(new DbgHelpBinding(process, processId)), m_process(process), m_processId(processId),
      m_modulesLoaded(0), m_symbolPath(nullptr), m_options(options),
      m_maxRecursion(DefaultMaxRecursion)
{
    if (symbolPath != nullptr)
    {
        m_symbolPath = ::strdup(symbolPath);
        if (m_symbolPath == nullptr)
        {
            // The destructor does not run for an object whose constructor throws, so the binding
            // has to be released by hand.
            delete m_binding;
            throw std::bad_alloc();
        }
        // The path is used only when a search path is built, so giving one switches that option
        // on, whatever the caller's options say.
        m_options |= BuildSearchPath;
    }
}

StackWalker::~StackWalker()
{
    // The path came from strdup and so goes back through free, which accepts the null of a walker
    // without a path.
    std::free(m_symbolPath);
    delete m_binding;
}

std::string StackWalker::SetDebugInfoLibrary(const std::string& libraryName)
{
    std::string previous = LibraryName();
    LibraryName() = libraryName;
    return previous;
}

std::string StackWalker::SetSymbolServerAddress(const std::string& address)
{
    std::string previous = SymbolServerAddress();
    SymbolServerAddress() = address;
    return previous;
}

// Only a library that cannot be bound makes this return 0. Failures of SymInitialize and
// SymGetSearchPath go to OnDbgHelpErr and the work carries on, so OnSymInit is still called,
// possibly with an empty path.
BOOL StackWalker::InitializeSymbols(const char* searchPath)
{
    if (!m_binding->IsBound() && !m_binding->Bind(LibraryName()))
        return 0;
    if (!m_binding->SymInitialize(searchPath))
        OnDbgHelpErr("SymInitialize", GetLastError(), 0);
    // The two flags are added to the options already set: 0x2 becomes 0x212.
    const DWORD options = m_binding->SymSetOptions(m_binding->SymGetOptions() | SymOptLoadLines |
                                                   SymOptFailCriticalErrors);
    std::string effectivePath;
    if (!m_binding->SymGetSearchPath(effectivePath))
        OnDbgHelpErr("SymGetSearchPath", GetLastError(), 0);
    if (effectivePath.size() > MaxNameLength - 1)
        effectivePath.resize(MaxNameLength - 1);
    char userName[1024] = "";
    DWORD userNameSize = sizeof userName;
    if (!GetUserNameA(userName, &userNameSize))
        userName[0] = '\0';
    OnSymInit(effectivePath.c_str(), options, userName);
    return 1;
}

// Does its work once per walker: m_modulesLoaded is set only after a non-empty module list has
// been gone through, so a failed call is tried again in full by the next one. The process's module
// table comes first, and the loader's list is the fallback.
BOOL StackWalker::LoadModules()
{
    if (m_binding == nullptr)
    {
        SetLastError(ERROR_DLL_INIT_FAILED);
        return 0;
    }
    if (m_modulesLoaded)
        return 1;
    try
    {
        std::string searchPath;
        const bool buildPath = (m_options & BuildSearchPath) != 0;
        if (buildPath)
            searchPath = BuildSymbolSearchPath(m_symbolPath, (m_options & UseSymbolServer) != 0);
        // Without BuildSearchPath a null path is passed on, which is distinct from an empty one.
        if (!InitializeSymbols(buildPath ? searchPath.c_str() : nullptr))
        {
            OnDbgHelpErr("Error while initializing dbghelp.dll", 0, 0);
            SetLastError(ERROR_DLL_INIT_FAILED);
            return 0;
        }
        const std::vector<Orvane::Memory::ProcessModule> listed =
            Orvane::Memory::ReadProcessModules(static_cast<pid_t>(m_processId));
        // The results are not looked at here: a module that fails to load still reaches
        // OnLoadModule with its error code, and does not stop the others. What counts as success
        // is that the list has entries.
        for (const auto& module : listed)
            LoadModule(m_process, module.imageName.c_str(), module.moduleName.c_str(),
                       module.baseAddress, module.size);
        if (!listed.empty())
        {
            m_modulesLoaded = 1;
            return 1;
        }
        // The loader's own list, where the kernel's table of this process cannot be read.
        if (m_processId == GetCurrentProcessId())
        {
            const std::vector<Orvane::Memory::ProcessModule> loaded =
                Orvane::Memory::LoadedModulesOfThisProcess();
            for (const auto& module : loaded)
            {
                const DWORD result =
                    LoadModule(m_process, module.imageName.c_str(), module.moduleName.c_str(),
                               module.baseAddress, module.size);
                if (result != 0)
                    OnDbgHelpErr("LoadModule", result, 0);
            }
            if (!loaded.empty())
            {
                m_modulesLoaded = 1;
                return 1;
            }
        }
        SetLastError(ERROR_DLL_INIT_FAILED);
        return 0;
    }
    catch (const std::bad_alloc&)
    {
        // Running out of memory is turned into an error code and a 0 return, like the other
        // failures, so callers need no handler for it.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
}

DWORD StackWalker::LoadModule(HANDLE process, const char* imageName, const char* moduleName,
                              DWORD64 baseAddress, DWORD size)
{
    DWORD result = 0;
    // The error must be fetched at once, because QueryModuleInfo below sets the last error itself
    // when it fails. A result of 0 means that the module was loaded.
    if (!m_binding->SymLoadModule(imageName, moduleName, baseAddress))
        result = GetLastError();
    // Zero doubles as "no version" and makes OnLoadModule use its shorter line.
    const std::uint64_t fileVersion =
        (m_options & QueryFileVersion) != 0 ? FileVersionOf(imageName) : 0;
    const char* symbolType = "-unknown-";
    ModuleInfo info;
    if (QueryModuleInfo(process, baseAddress, info))
        symbolType = SymbolTypeText(info.symType);
    // Modules without separate debug information report their own image name in its place.
    const std::string& pdbName =
        !info.loadedPdbName.empty() ? info.loadedPdbName : info.loadedImageName;
    OnLoadModule(imageName, moduleName, baseAddress, size, result, symbolType, pdbName.c_str(),
                 fileVersion);
    return result;
}

BOOL StackWalker::QueryModuleInfo(HANDLE /*process*/, DWORD64 address, ModuleInfo& info)
{
    if (m_binding->moduleInfo == nullptr || !m_binding->SymGetModuleInfo(address, info))
    {
        // This replaces whatever error the binding left, so callers that print GetLastError after
        // a failed query show this code.
        SetLastError(ERROR_DLL_INIT_FAILED);
        return 0;
    }
    return 1;
}

BOOL StackWalker::myReadProcMem(HANDLE process, DWORD64 baseAddress, void* buffer, DWORD size,
                                DWORD* bytesRead)
{
    // A reader given to ShowCallstack replaces the system call entirely; its result is returned as
    // it is, with no second attempt through ReadProcessMemory.
    if (s_readMemory != nullptr)
        return s_readMemory(process, baseAddress, buffer, size, bytesRead, s_readMemoryUserData);
    // The system call counts in SIZE_T, wider than the caller's DWORD on 64-bit systems, so it
    // needs a variable of its own. The caller may pass null when the count is not wanted.
    SIZE_T read = 0;
    const BOOL ok =
        ReadProcessMemory(process, reinterpret_cast<const void*>(baseAddress), buffer, size, &read);
    if (bytesRead != nullptr)
        *bytesRead = static_cast<DWORD>(read);
    return ok;
}

// Works in three stages: find a start context, suspending the thread if it is another one; report
// the frames as the binding delivers them; then send LastEntry and resume. It returns 0 only for
// failures before the walk begins. A walk that breaks off still returns 1 and tells of it through
// OnDbgHelpErr.
BOOL StackWalker::ShowCallstack(HANDLE thread, const CONTEXT* context,
                                PReadProcessMemoryRoutine readMemory, void* userData)
{
    // The result is ignored on purpose of the next test: a bound library without modules may still
    // walk, while an unbound one cannot.
    if (!m_modulesLoaded)
        LoadModules();
    if (m_binding == nullptr || !m_binding->IsBound())
    {
        SetLastError(ERROR_DLL_INIT_FAILED);
        return 0;
    }
    s_readMemory = readMemory;
    s_readMemoryUserData = userData;

    CONTEXT start{};
    bool suspended = false;
    // The calling thread may come as the pseudo handle or as a real handle with its id. Both must
    // be recognised, because suspending the calling thread would halt it right here.
    const bool callingThread =
        thread == GetCurrentThread() ||
        (GetThreadId(thread) == GetCurrentThreadId() && m_processId == GetCurrentProcessId());
    if (context != nullptr)
        start = *context;
    else if (callingThread)
        RtlCaptureContext(&start);
    else
    {
        // SuspendThread returns the previous suspend count, and the all-ones value on failure.
        // From here on, each way out must resume the thread.
        if (SuspendThread(thread) == static_cast<DWORD>(-1))
            return 0;
        suspended = true;
        // The flags tell GetThreadContext which registers to fill, so they have to be set before
        // the call.
        start.ContextFlags = CONTEXT_FULL;
        if (!GetThreadContext(thread, &start))
        {
            // ResumeThread may change the last error, so the code is saved and then put back for
            // the caller.
            const DWORD error = GetLastError();
            ResumeThread(thread);
            SetLastError(error);
            return 0;
        }
    }

    // Allocated without throwing, so that a failure comes back as null and a suspended thread can
    // still be resumed before returning.
    std::unique_ptr<CallstackEntry> entry(new (std::nothrow) CallstackEntry);
    if (entry == nullptr)
    {
        if (suspended)
            ResumeThread(thread);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    ClearEntry(*entry);
    entry->address = 0;
    entry->symbolTypeText = nullptr;
    entry->moduleBase = 0;

    int frameNumber = 0;
    int recursionCount = 0;
    bool lastEntrySent = false;
    // libdwfl gives a frame once the one before it has been unwound, so a frame is reported
    // when its return address (the next frame's program counter) is known.
    bool pending = false;
    DWORD64 pendingPc = 0;
    bool pendingIsActivation = false;
    // Fills and sends one entry; false tells the binding to stop walking. `returnAddressKnown`
    // separates a true return address of 0, which marks the outermost frame, from a walk that
    // broke off before the address was found.
    auto report = [&](DWORD64 pc, bool isActivation, DWORD64 returnAddress,
                      bool returnAddressKnown) -> bool
    {
        ClearEntry(*entry);
        entry->address = pc;
        if (returnAddressKnown && pc == returnAddress)
        {
            // Counts consecutive frames whose return address equals their own address; a differing
            // frame resets the count. With the limit at 1000, 1001 repeats pass and the next one
            // stops the walk. A limit of 0 or less turns the check off.
            if (m_maxRecursion > 0 && recursionCount > m_maxRecursion)
            {
                OnDbgHelpErr("StackWalk64-Endless-Callstack!", 0, pc);
                return false;
            }
            ++recursionCount;
        }
        else
            recursionCount = 0;
        // An address of 0 has nothing to look up, and taking one byte off it would wrap around.
        if (pc != 0)
        {
            // A return address lies after its call; the call itself is one byte before it.
            const DWORD64 lookup = isActivation ? pc : pc - 1;
            std::string name;
            std::uint64_t displacement = 0;
            if (m_binding->SymGetSymFromAddr(lookup, name, displacement))
            {
                CopyText(entry->symbolName, name.c_str());
                // Adds back the byte taken off for the lookup: with pc 0x1010 and a symbol at
                // 0x1000, the lookup at 0x100F gives 0xF, and the entry gets 0x10.
                entry->displacement = displacement + (pc - lookup);
                const std::string full = Demangled(name.c_str());
                CopyText(entry->undecoratedName, WithoutParameters(full).c_str());
                CopyText(entry->undecoratedFullName, full.c_str());
            }
            else
                OnDbgHelpErr("SymGetSymFromAddr64", GetLastError(), pc);
            // Where line lookup is not available it is passed over quietly; otherwise each frame
            // would raise an error.
            if (m_binding->HasLines())
            {
                std::string file;
                DWORD line = 0;
                DWORD lineDisplacement = 0;
                if (m_binding->SymGetLineFromAddr(lookup, file, line, lineDisplacement))
                {
                    CopyText(entry->sourceFile, file.c_str());
                    entry->lineNumber = line;
                    entry->lineDisplacement = lineDisplacement + static_cast<DWORD>(pc - lookup);
                }
                else
                    OnDbgHelpErr("SymGetLineFromAddr64", GetLastError(), pc);
            }
            ModuleInfo info;
            if (QueryModuleInfo(m_process, lookup, info))
            {
                entry->symbolTypeText = SymbolTypeText(info.symType);
                CopyText(entry->moduleName, info.moduleName.c_str());
                entry->moduleBase = info.baseOfImage;
                CopyText(entry->loadedImageName, info.loadedImageName.c_str());
            }
            else
                OnDbgHelpErr("SymGetModuleInfo64", GetLastError(), pc);
        }
        OnCallstackEntry(frameNumber == 0 ? FirstEntry : NextEntry, *entry);
        ++frameNumber;
        // A known return address of 0 means that no caller follows, so LastEntry goes out now and
        // the flag keeps the code after the walk from sending it twice.
        if (returnAddressKnown && returnAddress == 0)
        {
            OnCallstackEntry(LastEntry, *entry);
            lastEntrySent = true;
            SetLastError(0);
            return false;
        }
        return true;
    };
    const std::function<bool(std::uint64_t, bool)> onFrame =
        [&](std::uint64_t pc, bool isActivation)
    {
        // Each frame releases the one before it: for A, B and C, the arrival of B reports A, the
        // arrival of C reports B, and C stays pending until the walk is over.
        if (pending && !report(pendingPc, pendingIsActivation, pc, true))
            return false;
        pending = true;
        pendingPc = pc;
        pendingIsActivation = isActivation;
        return true;
    };
    std::string error;
    const int walked = m_binding->StackWalk(GetThreadId(thread), start, onFrame, error);
    // A result of 0 means the stack was walked to its end, so the held frame is the outermost and
    // gets a return address of 0.
    if (walked == 0 && pending)
        report(pendingPc, pendingIsActivation, 0, true);
    else if (walked < 0)
    {
        // The walk broke off, so the held frame is reported without a return address, and then the
        // error with that frame's address. If no frame arrived at all, the error carries the start
        // address instead.
        if (pending && report(pendingPc, pendingIsActivation, 0, false))
            OnDbgHelpErr("StackWalk64", 0, pendingPc);
        else if (!pending)
            OnDbgHelpErr("StackWalk64", 0, start.Rip);
    }
    // Covers walks that ended early, so that once a frame has been reported, a LastEntry follows.
    // It repeats the entry of the latest frame.
    if (!lastEntrySent && frameNumber > 0)
        OnCallstackEntry(LastEntry, *entry);
    // The callbacks above ran while the other thread was suspended, so an implementation of them
    // must not wait for a lock that thread may hold.
    if (suspended)
        ResumeThread(thread);
    return 1;
}

void StackWalker::OnSymInit(const char* searchPath, DWORD symOptions, const char* userName)
{
    char line[MaxNameLength];
    FormatLine(line, "SymInit: Symbol-SearchPath: '%s', symOptions: %d, UserName: '%s'\n",
               TextOrNull(searchPath), static_cast<int>(symOptions), TextOrNull(userName));
    OnOutput(line, false);
}

void StackWalker::OnLoadModule(const char* imageName, const char* moduleName, DWORD64 baseAddress,
                               DWORD size, DWORD result, const char* symbolType,
                               const char* pdbName, std::uint64_t fileVersion)
{
    char line[MaxNameLength];
    // The version holds four 16-bit parts, highest first: 0x0001000200030004 prints as 1.2.3.4.
    if (fileVersion == 0)
        FormatLine(
            line,
            "%s:%s (" ORVANE_ADDRESS_FORMAT "), size: %d (result: %d), SymType: '%s', PDB: '%s'\n",
            TextOrNull(imageName), TextOrNull(moduleName), baseAddress, static_cast<int>(size),
            static_cast<int>(result), TextOrNull(symbolType), TextOrNull(pdbName));
    else
        FormatLine(line,
                   "%s:%s (" ORVANE_ADDRESS_FORMAT
                   "), size: %d (result: %d), SymType: '%s', PDB: '%s', fileVersion: "
                   "%d.%d.%d.%d\n",
                   TextOrNull(imageName), TextOrNull(moduleName), baseAddress,
                   static_cast<int>(size), static_cast<int>(result), TextOrNull(symbolType),
                   TextOrNull(pdbName), static_cast<int>((fileVersion >> 48) & 0xFFFF),
                   static_cast<int>((fileVersion >> 32) & 0xFFFF),
                   static_cast<int>((fileVersion >> 16) & 0xFFFF),
                   static_cast<int>(fileVersion & 0xFFFF));
    OnOutput(line, false);
}

void StackWalker::OnCallstackEntry(CallstackEntryType type, CallstackEntry& entry)
{
    // LastEntry repeats a frame that has already been printed, so it writes nothing.
    if (type == LastEntry || entry.address == 0)
        return;
    // Settles the name to print by overwriting symbolName in turn, so the last text available
    // wins: the full undecorated name, then the one without parameters, then the raw symbol, then
    // the placeholder. This changes the caller's entry, which ShowCallstack clears before the next
    // frame.
    if (entry.symbolName[0] == '\0')
        CopyText(entry.symbolName, "(function-name not available)");
    if (entry.undecoratedName[0] != '\0')
        CopyText(entry.symbolName, entry.undecoratedName);
    if (entry.undecoratedFullName[0] != '\0')
        CopyText(entry.symbolName, entry.undecoratedFullName);
    char line[MaxNameLength];
    // Without a source file, the line gives address and module to locate the frame; with one, file
    // and line number take their place.
    if (entry.sourceFile[0] == '\0')
    {
        CopyText(entry.sourceFile, "(filename not available)");
        if (entry.moduleName[0] == '\0')
            CopyText(entry.moduleName, "(module-name not available)");
        FormatLine(line, ORVANE_ADDRESS_FORMAT " (%s): %s: %s\n", entry.address, entry.moduleName,
                   entry.sourceFile, entry.symbolName);
    }
    else
        FormatLine(line, "%s (%d): %s\n", entry.sourceFile, static_cast<int>(entry.lineNumber),
                   entry.symbolName);
    OnOutput(line, true);
}

void StackWalker::OnDbgHelpErr(const char* text, DWORD lastError, DWORD64 address)
{
    char line[MaxNameLength];
    FormatLine(line, "ERROR: %s, GetLastError: %d (Address: " ORVANE_ADDRESS_FORMAT ")\n",
               TextOrNull(text), static_cast<int>(lastError), address);
    OnOutput(line, false);
}

// The common end of the default callbacks. The flag is true for stack frames and false for
// messages about loading and errors; this version treats both alike.
void StackWalker::OnOutput(const char* text, bool /*fromCallstackEntry*/)
{
    OutputDebugStringA(text);
}
