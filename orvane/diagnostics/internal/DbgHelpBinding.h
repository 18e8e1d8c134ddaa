// The stack walker's binding to libdwfl, opened at run time: the functions it finds by name and
// the symbol calls the walker makes through them.
#pragma once

#include "orvane/platform/ProcessApi.h"
#include "orvane/platform/ThreadContext.h"

#include <elfutils/libdwfl.h>
#include <functional>
#include <gelf.h>
#include <string>
#include <vector>

namespace Orvane::Memory
{

/// The kinds of symbol data a module has, numbered as the walker reports them.
enum SymbolType : int
{
    SymNone = 0,
    SymPdb = 3,
    SymExport = 4,
    SymDeferred = 5,
    SymSym = 6
};

/// What a module query gives.
struct ModuleInfo
{
    std::uint64_t baseOfImage = 0;
    std::uint32_t imageSize = 0;
    int symType = SymNone;
    std::string moduleName;
    std::string loadedImageName;
    std::string loadedPdbName;
};

/// One library function: its name and where its address is kept.
struct BoundFunction
{
    const char* name;
    void** address;
    bool required;
};

/// libdwfl as the walker uses it: opened with dlopen, its functions found with dlsym, one session
/// (a Dwfl) over the walked process.
struct DbgHelpBinding
{
    DbgHelpBinding(HANDLE process, DWORD processId);
    ~DbgHelpBinding();
    DbgHelpBinding(const DbgHelpBinding&) = delete;
    DbgHelpBinding& operator=(const DbgHelpBinding&) = delete;

    /// Opens `libraryName` and finds the functions; false, with nothing kept, when it cannot be
    /// opened or a required function is missing.
    bool Bind(const std::string& libraryName);
    /// Ends the session and closes the library.
    void Unbind();
    bool IsBound() const { return library != nullptr; }
    bool HasLines() const { return getsrc != nullptr && lineinfo != nullptr; }

    /// Starts the session with a ';'-separated search path (null: libdwfl's own places).
    /// Folders become libdwfl's debug-info path; a "SRV*cache*address" element turns the
    /// debuginfod client on with that address and cache, unless its variables are already set.
    bool SymInitialize(const char* searchPath);
    void SymCleanup();
    DWORD SymGetOptions() const { return symOptions; }
    DWORD SymSetOptions(DWORD options);
    /// The search path of the session, ';'-separated.
    bool SymGetSearchPath(std::string& path) const;
    /// Reports the ELF file `imageName` at `baseAddress` under `moduleName`.
    bool SymLoadModule(const char* imageName, const char* moduleName, std::uint64_t baseAddress);
    bool SymGetModuleInfo(std::uint64_t address, ModuleInfo& info);
    bool SymGetSymFromAddr(std::uint64_t address, std::string& name, std::uint64_t& displacement);
    bool SymGetLineFromAddr(std::uint64_t address, std::string& file, DWORD& line,
                            DWORD& displacement);

    /// Unwinds thread `thread` from `context`, reading memory through the walker's reader, and
    /// gives each frame's program counter to `onFrame` until it returns false. 0 at the end of
    /// the stack, 1 when `onFrame` stopped it, -1 when a frame could not be unwound (its text in
    /// `error`).
    int StackWalk(DWORD thread, const CONTEXT& context,
                  const std::function<bool(std::uint64_t pc, bool isActivation)>& onFrame,
                  std::string& error);

    void* library = nullptr;
    HANDLE process;
    DWORD processId;
    std::string searchPath;
    bool hasSearchPath = false;

    decltype(&dwfl_begin) begin = nullptr;
    decltype(&dwfl_end) end = nullptr;
    decltype(&dwfl_errno) errnum = nullptr;
    decltype(&dwfl_errmsg) errmsg = nullptr;
    decltype(&dwfl_linux_proc_find_elf) procFindElf = nullptr;
    decltype(&dwfl_standard_find_debuginfo) standardFindDebuginfo = nullptr;
    decltype(&dwfl_report_begin_add) reportBeginAdd = nullptr;
    decltype(&dwfl_report_elf) reportElf = nullptr;
    decltype(&dwfl_report_end) reportEnd = nullptr;
    decltype(&dwfl_addrmodule) addrmodule = nullptr;
    decltype(&dwfl_module_info) moduleInfo = nullptr;
    decltype(&dwfl_module_addrinfo) addrinfo = nullptr;
    decltype(&dwfl_module_getdwarf) getdwarf = nullptr;
    decltype(&dwfl_module_getelf) getelf = nullptr;
    decltype(&dwfl_module_getsrc) getsrc = nullptr;
    decltype(&dwfl_lineinfo) lineinfo = nullptr;
    decltype(&dwfl_attach_state) attachState = nullptr;
    decltype(&dwfl_pid) dwflPid = nullptr;
    decltype(&dwfl_getthread_frames) getthreadFrames = nullptr;
    decltype(&dwfl_frame_pc) framePc = nullptr;
    decltype(&dwfl_thread_state_registers) stateRegisters = nullptr;
    decltype(&elf_nextscn) nextscn = nullptr;
    decltype(&gelf_getshdr) getshdr = nullptr;

private:
    std::vector<BoundFunction> FunctionTable();
    static pid_t NextThread(Dwfl* dwfl, void* argument, void** threadArgument);
    static bool GetThread(Dwfl* dwfl, pid_t tid, void* argument, void** threadArgument);
    static bool MemoryRead(Dwfl* dwfl, Dwarf_Addr address, Dwarf_Word* result, void* argument);
    static bool SetInitialRegisters(Dwfl_Thread* thread, void* threadArgument);
    static int OnFrame(Dwfl_Frame* frame, void* argument);
    int SymbolTypeOf(Dwfl_Module* module);
    std::string ErrorText() const;

    Dwfl* m_dwfl = nullptr;
    Dwfl_Callbacks m_callbacks{};
    Dwfl_Thread_Callbacks m_threadCallbacks{};
    std::string m_debuginfoPath;
    char* m_debuginfoPathPointer = nullptr;
    DWORD symOptions;
    pid_t m_walkThread = 0;
    const CONTEXT* m_walkContext = nullptr;
    const std::function<bool(std::uint64_t, bool)>* m_onFrame = nullptr;
    bool m_stopped = false;
    bool m_readFailed = false;
};

} // namespace Orvane::Memory
