// libdwfl bound by name: sessions over /proc-reported modules and unwinding from a given context.
#include "orvane/diagnostics/internal/DbgHelpBinding.h"

#include "orvane/diagnostics/StackWalker.h"
#include "orvane/platform/LastError.h"

#include <cstdlib>
#include <dlfcn.h>
#include <dwarf.h>
#include <sstream>
#include <vector>

namespace Orvane::Memory
{
namespace
{

// Windows' numbers for "no module here" and "no symbol or line here".
constexpr DWORD ErrorModuleNotFound = 126;
constexpr DWORD ErrorInvalidAddress = 487;

// Undecorated names, loads deferred until a module is first asked about.
constexpr DWORD InitialSymbolOptions = 0x00000002u | 0x00000004u;

// Splits at semicolons and drops empty elements: "/a;;/b;" gives "/a" and "/b".
std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> elements;
    std::string element;
    std::istringstream stream(path);
    while (std::getline(stream, element, ';'))
        if (!element.empty())
            elements.push_back(element);
    return elements;
}

} // namespace

DbgHelpBinding::DbgHelpBinding(HANDLE walkedProcess, DWORD walkedProcessId)
    : process(walkedProcess), processId(walkedProcessId), symOptions(InitialSymbolOptions)
{
}

DbgHelpBinding::~DbgHelpBinding()
{
    Unbind();
}

// Pairs each library function with the member that holds its address, so that Bind can fill and
// Unbind can clear them by the same list. The flag says whether Bind fails without the function.
// The entries point into this object, so the table is built anew for each call.
std::vector<BoundFunction> DbgHelpBinding::FunctionTable()
{
    return {
        {"dwfl_begin", reinterpret_cast<void**>(&begin), true},
        {"dwfl_end", reinterpret_cast<void**>(&end), true},
        {"dwfl_errno", reinterpret_cast<void**>(&errnum), true},
        {"dwfl_errmsg", reinterpret_cast<void**>(&errmsg), true},
        {"dwfl_linux_proc_find_elf", reinterpret_cast<void**>(&procFindElf), true},
        {"dwfl_standard_find_debuginfo", reinterpret_cast<void**>(&standardFindDebuginfo), true},
        {"dwfl_report_begin_add", reinterpret_cast<void**>(&reportBeginAdd), true},
        {"dwfl_report_elf", reinterpret_cast<void**>(&reportElf), true},
        {"dwfl_report_end", reinterpret_cast<void**>(&reportEnd), true},
        {"dwfl_addrmodule", reinterpret_cast<void**>(&addrmodule), true},
        {"dwfl_module_info", reinterpret_cast<void**>(&moduleInfo), true},
        {"dwfl_module_addrinfo", reinterpret_cast<void**>(&addrinfo), true},
        {"dwfl_module_getdwarf", reinterpret_cast<void**>(&getdwarf), true},
        {"dwfl_module_getelf", reinterpret_cast<void**>(&getelf), true},
        {"dwfl_module_getsrc", reinterpret_cast<void**>(&getsrc), false},
        {"dwfl_lineinfo", reinterpret_cast<void**>(&lineinfo), false},
        {"dwfl_attach_state", reinterpret_cast<void**>(&attachState), true},
        {"dwfl_pid", reinterpret_cast<void**>(&dwflPid), true},
        {"dwfl_getthread_frames", reinterpret_cast<void**>(&getthreadFrames), true},
        {"dwfl_frame_pc", reinterpret_cast<void**>(&framePc), true},
        {"dwfl_thread_state_registers", reinterpret_cast<void**>(&stateRegisters), true},
        {"elf_nextscn", reinterpret_cast<void**>(&nextscn), true},
        {"gelf_getshdr", reinterpret_cast<void**>(&getshdr), true},
    };
}

bool DbgHelpBinding::Bind(const std::string& libraryName)
{
    // Already bound: the name is not looked at again, and another library needs Unbind first.
    if (library != nullptr)
        return true;
    void* opened = ::dlopen(libraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (opened == nullptr)
        return false;
    const std::vector<BoundFunction> functions = FunctionTable();
    bool complete = true;
    for (const BoundFunction& function : functions)
    {
        *function.address = ::dlsym(opened, function.name);
        // dlsym on a handle also searches the library's dependencies, which is how the two libelf
        // functions can be found through it.
        if (*function.address == nullptr && function.required)
            complete = false;
    }
    if (!complete)
    {
        // The pointers are cleared before the library is closed, so that none is left pointing
        // into unmapped code.
        for (const BoundFunction& function : functions)
            *function.address = nullptr;
        ::dlclose(opened);
        return false;
    }
    // Set last, so a non-null library means that every required function is bound; SymInitialize
    // relies on this.
    library = opened;
    return true;
}

void DbgHelpBinding::Unbind()
{
    // The session must end while the library is still loaded, since ending it calls a function in
    // that library.
    SymCleanup();
    if (library != nullptr)
        ::dlclose(library);
    library = nullptr;
    for (const BoundFunction& function : FunctionTable())
        *function.address = nullptr;
}

// Starts a fresh session without any modules; SymLoadModule adds them. A null path selects the
// default folders, while an empty one counts as given and leaves out the system folder.
bool DbgHelpBinding::SymInitialize(const char* path)
{
    if (library == nullptr)
    {
        SetLastError(ERROR_DLL_INIT_FAILED);
        return false;
    }
    // The old session refers to the callbacks and the path text changed below, so it is ended
    // first.
    SymCleanup();
    hasSearchPath = path != nullptr;
    searchPath = hasSearchPath ? path : "";
    // The file's own folder and its .debug folder first, as libdwfl does by default.
    m_debuginfoPath = ":.debug";
    if (!hasSearchPath)
        m_debuginfoPath += ":/usr/lib/debug";
    for (const std::string& element : SplitPath(searchPath))
    {
        if (element.compare(0, 4, "SRV*") == 0)
        {
            const std::size_t star = element.find('*', 4);
            const std::string cache =
                element.substr(4, star == std::string::npos ? std::string::npos : star - 4);
            const std::string address = star == std::string::npos ? "" : element.substr(star + 1);
            // The client reads its settings from the environment; a setting made by the user
            // (even an empty one, which turns it off) is kept.
            if (!address.empty())
                ::setenv("DEBUGINFOD_URLS", address.c_str(), 0);
            if (!cache.empty())
                ::setenv("DEBUGINFOD_CACHE_PATH", cache.c_str(), 0);
            // Server elements are no folders and stay out of the debug file path.
            continue;
        }
        // libdwfl separates folders by colons: the path "/a;/b" ends up as ":.debug:/a:/b".
        m_debuginfoPath += ":" + element;
    }
    // Taken only after the last append, because growing the string may move its characters.
    m_debuginfoPathPointer = m_debuginfoPath.data();
    m_callbacks.find_elf = procFindElf;
    m_callbacks.find_debuginfo = standardFindDebuginfo;
    m_callbacks.section_address = nullptr;
    m_callbacks.debuginfo_path = &m_debuginfoPathPointer;
    // libdwfl keeps the pointer to the callbacks, and through it the path pointer, for the whole
    // session; that is why both are members and not locals.
    m_dwfl = begin(&m_callbacks);
    if (m_dwfl == nullptr)
    {
        SetLastError(ERROR_DLL_INIT_FAILED);
        return false;
    }
    return true;
}

// May be called repeatedly: the null session makes a second call do nothing, and the other methods
// take it as having no session. The thread state attached by StackWalk goes with the session.
void DbgHelpBinding::SymCleanup()
{
    if (m_dwfl != nullptr && end != nullptr)
        end(m_dwfl);
    m_dwfl = nullptr;
}

DWORD DbgHelpBinding::SymSetOptions(DWORD options)
{
    symOptions = options;
    return symOptions;
}

bool DbgHelpBinding::SymGetSearchPath(std::string& path) const
{
    if (m_dwfl == nullptr)
    {
        SetLastError(ERROR_DLL_INIT_FAILED);
        return false;
    }
    // Gives back the path as it was passed to SymInitialize, server elements included, not the
    // colon-separated form made for libdwfl.
    path = hasSearchPath ? searchPath : ".debug;/usr/lib/debug;";
    return true;
}

bool DbgHelpBinding::SymLoadModule(const char* imageName, const char* moduleName,
                                   std::uint64_t baseAddress)
{
    if (m_dwfl == nullptr)
    {
        SetLastError(ERROR_DLL_INIT_FAILED);
        return false;
    }
    // The "add" form keeps the modules reported earlier; a plain begin would drop those not
    // reported again.
    reportBeginAdd(m_dwfl);
    // With -1 libdwfl opens the file itself. The false makes baseAddress the start address of the
    // module rather than a bias added to the addresses in its program headers.
    Dwfl_Module* module = reportElf(m_dwfl, moduleName, imageName, -1, baseAddress, false);
    // Called even when the report failed, since the round of reporting has to be closed before
    // addresses can be looked up.
    reportEnd(m_dwfl, nullptr, nullptr);
    if (module == nullptr)
    {
        SetLastError(ErrorModuleNotFound);
        return false;
    }
    return true;
}

// Names the best source of symbols, in falling order: DWARF data, the full symbol table, the
// dynamic symbol table, none.
int DbgHelpBinding::SymbolTypeOf(Dwfl_Module* module)
{
    Dwarf_Addr bias = 0;
    if (getdwarf(module, &bias) != nullptr)
        return SymPdb;
    Elf* elf = getelf(module, &bias);
    if (elf == nullptr)
        return SymNone;
    int type = SymNone;
    for (Elf_Scn* section = nextscn(elf, nullptr); section != nullptr;
         section = nextscn(elf, section))
    {
        GElf_Shdr header{};
        if (getshdr(section, &header) == nullptr)
            continue;
        // A full table settles the answer at once, whereas a dynamic one is only remembered,
        // because a full one may still follow it.
        if (header.sh_type == SHT_SYMTAB)
            return SymSym;
        if (header.sh_type == SHT_DYNSYM)
            type = SymExport;
    }
    return type;
}

bool DbgHelpBinding::SymGetModuleInfo(std::uint64_t address, ModuleInfo& info)
{
    Dwfl_Module* module = m_dwfl != nullptr ? addrmodule(m_dwfl, address) : nullptr;
    if (module == nullptr)
    {
        SetLastError(ErrorModuleNotFound);
        return false;
    }
    // The symbol data first: the file names are known only once the files were looked for.
    info.symType = SymbolTypeOf(module);
    Dwarf_Addr start = 0;
    Dwarf_Addr stop = 0;
    const char* mainFile = nullptr;
    const char* debugFile = nullptr;
    const char* name =
        moduleInfo(module, nullptr, &start, &stop, nullptr, nullptr, &mainFile, &debugFile);
    info.baseOfImage = start;
    info.imageSize = static_cast<std::uint32_t>(stop - start);
    info.moduleName = name != nullptr ? name : "";
    info.loadedImageName = mainFile != nullptr ? mainFile : "";
    // Empty when there is no separate debug file, including when libdwfl names the main file
    // again. The comparison needs loadedImageName to be set already.
    info.loadedPdbName = debugFile != nullptr && info.loadedImageName != debugFile ? debugFile : "";
    return true;
}

bool DbgHelpBinding::SymGetSymFromAddr(std::uint64_t address, std::string& name,
                                       std::uint64_t& displacement)
{
    Dwfl_Module* module = m_dwfl != nullptr ? addrmodule(m_dwfl, address) : nullptr;
    if (module == nullptr)
    {
        SetLastError(ErrorModuleNotFound);
        return false;
    }
    GElf_Off offset = 0;
    GElf_Sym symbol{};
    // Yields the symbol that covers the address and the distance from its start: 0x401023 in a
    // function at 0x401000 gives 0x23. The name comes as the symbol table has it, still mangled.
    // On failure the caller's name and displacement stay untouched.
    const char* found = addrinfo(module, address, &offset, &symbol, nullptr, nullptr, nullptr);
    if (found == nullptr)
    {
        SetLastError(ErrorInvalidAddress);
        return false;
    }
    name = found;
    displacement = offset;
    return true;
}

bool DbgHelpBinding::SymGetLineFromAddr(std::uint64_t address, std::string& file, DWORD& line,
                                        DWORD& displacement)
{
    Dwfl_Module* module = m_dwfl != nullptr ? addrmodule(m_dwfl, address) : nullptr;
    if (module == nullptr)
    {
        SetLastError(ErrorModuleNotFound);
        return false;
    }
    Dwfl_Line* found = getsrc(module, address);
    Dwarf_Addr lineAddress = 0;
    int lineNumber = 0;
    const char* source = found != nullptr
                             ? lineinfo(found, &lineAddress, &lineNumber, nullptr, nullptr, nullptr)
                             : nullptr;
    if (source == nullptr)
    {
        SetLastError(ErrorInvalidAddress);
        return false;
    }
    file = source;
    line = static_cast<DWORD>(lineNumber);
    // Distance from the start of the line record: address 0x401023 with a record at 0x401020 gives
    // 3.
    displacement = static_cast<DWORD>(address - lineAddress);
    return true;
}

// Shows libdwfl a process with a single thread, the one being walked. The thread argument is null
// on the first call and this object on the next, which then ends the listing with 0.
pid_t DbgHelpBinding::NextThread(Dwfl*, void* argument, void** threadArgument)
{
    if (*threadArgument != nullptr)
        return 0;
    *threadArgument = argument;
    return static_cast<DbgHelpBinding*>(argument)->m_walkThread;
}

// Finds the thread for getthreadFrames. The thread argument set here is what SetInitialRegisters
// receives, so it has to be this object.
bool DbgHelpBinding::GetThread(Dwfl*, pid_t tid, void* argument, void** threadArgument)
{
    if (tid != static_cast<DbgHelpBinding*>(argument)->m_walkThread)
        return false;
    *threadArgument = argument;
    return true;
}

bool DbgHelpBinding::MemoryRead(Dwfl*, Dwarf_Addr address, Dwarf_Word* result, void* argument)
{
    auto* self = static_cast<DbgHelpBinding*>(argument);
    DWORD read = 0;
    // The unwinder needs a whole word of 8 bytes, so a shorter read counts as failed too. The
    // failure is noted for StackWalk, which could not tell it from the result alone.
    if (StackWalker::myReadProcMem(self->process, address, result, sizeof *result, &read) &&
        read == sizeof *result)
        return true;
    self->m_readFailed = true;
    return false;
}

bool DbgHelpBinding::SetInitialRegisters(Dwfl_Thread* thread, void* threadArgument)
{
    auto* self = static_cast<DbgHelpBinding*>(threadArgument);
    // The context belongs to the caller of StackWalk and is set only while a walk runs.
    const CONTEXT& c = *self->m_walkContext;
    // The DWARF register numbers of x86-64; 16 is the return address, the frame's pc.
    const Dwarf_Word registers[17] = {c.Rax, c.Rdx, c.Rcx, c.Rbx, c.Rsi, c.Rdi, c.Rbp, c.Rsp, c.R8,
                                      c.R9,  c.R10, c.R11, c.R12, c.R13, c.R14, c.R15, c.Rip};
    // Hands over registers 0 to 16 in one call. Their order is DWARF's, in which Rdx comes before
    // Rcx and Rbx, so the array must not be sorted by name.
    return self->stateRegisters(thread, 0, 17, registers);
}

int DbgHelpBinding::OnFrame(Dwfl_Frame* frame, void* argument)
{
    auto* self = static_cast<DbgHelpBinding*>(argument);
    Dwarf_Addr pc = 0;
    bool isActivation = false;
    if (!self->framePc(frame, &pc, &isActivation))
        return -1;
    // The flag is true when pc is the exact place of execution, as in the innermost frame.
    // Otherwise pc is a return address, which lies behind the call and may already belong to the
    // next source line.
    if (!(*self->m_onFrame)(pc, isActivation))
    {
        // Tells a stop asked for by the callback from an error, as both end the walk with a
        // non-zero result.
        self->m_stopped = true;
        return DWARF_CB_ABORT;
    }
    return DWARF_CB_OK;
}

std::string DbgHelpBinding::ErrorText() const
{
    // -1 asks for the text of the last error; it is null when there was none.
    const char* text = errmsg(-1);
    return text != nullptr ? text : "";
}

// Walks from the given registers and passes each frame to onFrame until that returns false.
// Returns 0 at the end of the stack, 1 when onFrame stopped the walk and -1 on failure; error is
// set only with -1. The state of the walk lives in members, so one object can do one walk at a
// time.
int DbgHelpBinding::StackWalk(DWORD thread, const CONTEXT& context,
                              const std::function<bool(std::uint64_t, bool)>& onFrame,
                              std::string& error)
{
    if (m_dwfl == nullptr)
    {
        error = "no symbol session";
        return -1;
    }
    // The process id is negative until a state is attached. A session can be attached once, so
    // later walks skip this and a new session does it again.
    if (dwflPid(m_dwfl) < 0)
    {
        m_threadCallbacks.next_thread = NextThread;
        m_threadCallbacks.get_thread = GetThread;
        m_threadCallbacks.memory_read = MemoryRead;
        m_threadCallbacks.set_initial_registers = SetInitialRegisters;
        // The null ELF makes libdwfl take the architecture from the reported modules, so a module
        // has to be loaded before the first walk. The callback table and this object stay in use
        // until the session ends.
        if (!attachState(m_dwfl, nullptr, static_cast<pid_t>(processId), &m_threadCallbacks, this))
        {
            error = ErrorText();
            return -1;
        }
    }
    m_walkThread = static_cast<pid_t>(thread);
    m_walkContext = &context;
    m_onFrame = &onFrame;
    m_stopped = false;
    m_readFailed = false;
    const int result = getthreadFrames(m_dwfl, m_walkThread, OnFrame, this);
    // Both pointers refer to the caller's objects, which need not outlive this call.
    m_onFrame = nullptr;
    m_walkContext = nullptr;
    // Checked before the result, which is non-zero after a requested stop as well.
    if (m_stopped)
        return 1;
    if (result != 0)
    {
        error = ErrorText();
        return -1;
    }
    // libdwfl takes a register it cannot read for the end of the stack; the walk failed.
    if (m_readFailed)
    {
        error = "memory of the stack not readable";
        return -1;
    }
    return 0;
}

} // namespace Orvane::Memory
