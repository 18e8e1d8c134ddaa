// Register capture in assembly; pauses by a signal whose handler waits on a semaphore, or by
// ptrace.
#include "orvane/platform/ThreadContext.h"

#include "orvane/platform/LastError.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <ctime>
#include <sched.h>
#include <semaphore.h>
#include <string>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/ucontext.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Captures the calling thread's registers in assembly, and stops other threads so that theirs can
// be read. For a thread of this process, a signal handler saves the registers, reports through one
// semaphore and blocks on a second until the thread is resumed. A thread of another process is
// seized with ptrace and entered in a list, which resuming and reading consult first to choose
// their path. The signal path has a single state and a single saved context, so it holds one pause
// at a time.
static_assert(offsetof(CONTEXT, Rax) == 8 && offsetof(CONTEXT, Rsp) == 40 &&
                  offsetof(CONTEXT, R8) == 72 && offsetof(CONTEXT, Rip) == 136,
              "the assembly below stores at these offsets");

// Written in assembly so that no register is touched before it is stored and the caller's own
// instruction and stack pointers can be taken from the return address.
asm(R"(
    .pushsection .text
    .globl RtlCaptureContext
    .type RtlCaptureContext, @function
RtlCaptureContext:
    .cfi_startproc
    movl $0x0010000B, 0(%rdi)
    movq %rax, 8(%rdi)
    movq %rcx, 16(%rdi)
    movq %rdx, 24(%rdi)
    movq %rbx, 32(%rdi)
    leaq 8(%rsp), %rax
    movq %rax, 40(%rdi)
    movq %rbp, 48(%rdi)
    movq %rsi, 56(%rdi)
    movq %rdi, 64(%rdi)
    movq %r8, 72(%rdi)
    movq %r9, 80(%rdi)
    movq %r10, 88(%rdi)
    movq %r11, 96(%rdi)
    movq %r12, 104(%rdi)
    movq %r13, 112(%rdi)
    movq %r14, 120(%rdi)
    movq %r15, 128(%rdi)
    movq (%rsp), %rax
    movq %rax, 136(%rdi)
    movq 8(%rdi), %rax
    ret
    .cfi_endproc
    .size RtlCaptureContext, .-RtlCaptureContext
    .popsection
)");

namespace
{

// A normal pause runs Idle, Requested, Paused, Resuming, Idle. The handler makes the steps to
// Paused and back to Idle, the controlling thread the others. After a timeout the state goes from
// Requested to Abandoned, and the late handler sets it back to Idle.
enum PauseState : int
{
    Idle,
    Requested,
    Paused,
    Resuming,
    Abandoned
};

// One pause at a time; the handler reaches these only through async-signal-safe operations.
std::atomic<int> s_state{Idle};
// The handler compares this with its own thread id, so the signal has no effect on a thread that
// was not chosen.
std::atomic<pid_t> s_pausedThread{0};
// Filled by the handler before it sets Paused, and read only while the state is Paused.
CONTEXT s_pausedContext{};
sem_t s_pausedSignal;
sem_t s_resumeSignal;
int s_signalNumber = 0;
// The signal that has the handler, 0 for none. When it differs from `s_signalNumber`, the next
// pause installs the handler again.
int s_installedSignal = 0;
std::vector<pid_t> s_tracedThreads;

// These are the registers the kernel saved at the interruption, so `Rip` and `Rsp` belong to the
// interrupted code and not to the handler.
void ContextFromSignal(const ucontext_t& from, CONTEXT& to)
{
    const greg_t* r = from.uc_mcontext.gregs;
    to.ContextFlags = CONTEXT_FULL;
    to.Rax = static_cast<DWORD64>(r[REG_RAX]);
    to.Rcx = static_cast<DWORD64>(r[REG_RCX]);
    to.Rdx = static_cast<DWORD64>(r[REG_RDX]);
    to.Rbx = static_cast<DWORD64>(r[REG_RBX]);
    to.Rsp = static_cast<DWORD64>(r[REG_RSP]);
    to.Rbp = static_cast<DWORD64>(r[REG_RBP]);
    to.Rsi = static_cast<DWORD64>(r[REG_RSI]);
    to.Rdi = static_cast<DWORD64>(r[REG_RDI]);
    to.R8 = static_cast<DWORD64>(r[REG_R8]);
    to.R9 = static_cast<DWORD64>(r[REG_R9]);
    to.R10 = static_cast<DWORD64>(r[REG_R10]);
    to.R11 = static_cast<DWORD64>(r[REG_R11]);
    to.R12 = static_cast<DWORD64>(r[REG_R12]);
    to.R13 = static_cast<DWORD64>(r[REG_R13]);
    to.R14 = static_cast<DWORD64>(r[REG_R14]);
    to.R15 = static_cast<DWORD64>(r[REG_R15]);
    to.Rip = static_cast<DWORD64>(r[REG_RIP]);
}

void ContextFromPtrace(const user_regs_struct& from, CONTEXT& to)
{
    to.ContextFlags = CONTEXT_FULL;
    to.Rax = from.rax;
    to.Rcx = from.rcx;
    to.Rdx = from.rdx;
    to.Rbx = from.rbx;
    to.Rsp = from.rsp;
    to.Rbp = from.rbp;
    to.Rsi = from.rsi;
    to.Rdi = from.rdi;
    to.R8 = from.r8;
    to.R9 = from.r9;
    to.R10 = from.r10;
    to.R11 = from.r11;
    to.R12 = from.r12;
    to.R13 = from.r13;
    to.R14 = from.r14;
    to.R15 = from.r15;
    to.Rip = from.rip;
}

// Runs on the thread being paused and keeps it inside the handler until the resume semaphore is
// posted.
void OnPauseSignal(int, siginfo_t*, void* context)
{
    // The interrupted code may be about to read `errno` after a failed call, and the semaphore
    // calls here can change it.
    const int savedErrno = errno;
    if (s_pausedThread.load() == ::gettid())
    {
        ContextFromSignal(*static_cast<const ucontext_t*>(context), s_pausedContext);
        int expected = Requested;
        // Fails when the requester has given up; the thread then goes on without waiting for a
        // resume.
        if (s_state.compare_exchange_strong(expected, Paused))
        {
            ::sem_post(&s_pausedSignal);
            while (::sem_wait(&s_resumeSignal) != 0 && errno == EINTR)
            {
            }
            // Only from here can another pause begin; until then `PauseBySignal` sees Resuming and
            // yields.
            s_state.store(Idle);
        }
        else if (expected == Abandoned)
            s_state.store(Idle);
    }
    errno = savedErrno;
}

bool InstallHandler()
{
    // Initialised once only, since initialising a semaphore again while it is in use is undefined.
    static const bool semaphoresReady =
        ::sem_init(&s_pausedSignal, 0, 0) == 0 && ::sem_init(&s_resumeSignal, 0, 0) == 0;
    if (!semaphoresReady)
        return false;
    if (s_signalNumber == 0)
        s_signalNumber = SIGRTMIN + 3;
    if (s_installedSignal == s_signalNumber)
        return true;
    struct sigaction action
    {
    };
    action.sa_sigaction = OnPauseSignal;
    // `SA_SIGINFO` passes the handler the saved registers. `SA_RESTART` lets many interrupted
    // system calls carry on instead of failing with `EINTR`.
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    if (::sigaction(s_signalNumber, &action, nullptr) != 0)
        return false;
    s_installedSignal = s_signalNumber;
    return true;
}

// Linux lists each thread of the calling process as a directory under this path.
bool IsThreadOfThisProcess(pid_t thread)
{
    struct stat facts
    {
    };
    const std::string path = "/proc/self/task/" + std::to_string(thread);
    return ::stat(path.c_str(), &facts) == 0;
}

bool IsTraced(pid_t thread)
{
    return std::find(s_tracedThreads.begin(), s_tracedThreads.end(), thread) !=
           s_tracedThreads.end();
}

DWORD Fail(DWORD error)
{
    SetLastError(error);
    return static_cast<DWORD>(-1);
}

// Seizing attaches without stopping the thread, so an interrupt must follow. The wait is needed
// because registers can be read only once the stop has taken effect.
DWORD PauseByPtrace(pid_t thread)
{
    if (IsTraced(thread))
        return Fail(EAGAIN);
    if (::ptrace(PTRACE_SEIZE, thread, nullptr, nullptr) != 0)
        return Fail(static_cast<DWORD>(errno));
    if (::ptrace(PTRACE_INTERRUPT, thread, nullptr, nullptr) != 0)
    {
        // Saved first, because the detach may overwrite `errno`.
        const int error = errno;
        ::ptrace(PTRACE_DETACH, thread, nullptr, nullptr);
        return Fail(static_cast<DWORD>(error));
    }
    int status = 0;
    // `__WALL` makes the wait cover threads made by `clone` as well as ordinary children.
    while (::waitpid(thread, &status, __WALL) < 0)
    {
        if (errno != EINTR)
        {
            const int error = errno;
            ::ptrace(PTRACE_DETACH, thread, nullptr, nullptr);
            return Fail(static_cast<DWORD>(error));
        }
    }
    // The thread ended instead of stopping, so it is not entered in the list.
    if (!WIFSTOPPED(status))
        return Fail(ESRCH);
    s_tracedThreads.push_back(thread);
    return 0;
}

DWORD PauseBySignal(pid_t thread)
{
    if (!InstallHandler())
        return Fail(static_cast<DWORD>(errno));
    timespec deadline{};
    ::clock_gettime(CLOCK_REALTIME, &deadline);
    // This one absolute deadline covers both the wait for Idle and the wait for the handler. It
    // uses the realtime clock because `sem_timedwait` measures against that.
    deadline.tv_sec += 5;
    int expected = Idle;
    // A thread let go just before may still be leaving its handler.
    while (!s_state.compare_exchange_weak(expected, Requested))
    {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        // Only Resuming is worth waiting for; a pause that is held or abandoned fails at once.
        if (expected != Resuming || now.tv_sec > deadline.tv_sec)
            return Fail(EAGAIN);
        // The failed exchange stored the current state in `expected`, so it must be reset before
        // the next try.
        expected = Idle;
        ::sched_yield();
    }
    // Must precede the signal, or the handler could run without recognising its thread and never
    // answer.
    s_pausedThread.store(thread);
    if (::tgkill(::getpid(), thread, s_signalNumber) != 0)
    {
        const int error = errno;
        // No signal was sent, so no handler will bring the state back to Idle.
        s_state.store(Idle);
        return Fail(static_cast<DWORD>(error));
    }
    while (::sem_timedwait(&s_pausedSignal, &deadline) != 0)
    {
        if (errno == EINTR)
            continue;
        // The handler has not run yet: tell it not to wait for a resume that will not come.
        expected = Requested;
        // `s_pausedThread` keeps its value here, so that the late handler still recognises itself
        // and can set Idle.
        if (s_state.compare_exchange_strong(expected, Abandoned))
            return Fail(EAGAIN);
        // It ran meanwhile and posts at once.
        while (::sem_wait(&s_pausedSignal) != 0 && errno == EINTR)
        {
        }
        // The handler's post has been consumed; left over, it would make the next pause return
        // before its thread had stopped.
        break;
    }
    return 0;
}

} // namespace

DWORD SuspendThread(HANDLE thread) noexcept
{
    const auto tid = static_cast<pid_t>(GetThreadId(thread));
    // A thread that signalled itself would block in its own handler before this call could return.
    if (tid == ::gettid())
        return Fail(ERROR_INVALID_PARAMETER);
    if (IsThreadOfThisProcess(tid))
        return PauseBySignal(tid);
    // An id that names no thread at all also ends up here, and the seize reports the error.
    return PauseByPtrace(tid);
}

DWORD ResumeThread(HANDLE thread) noexcept
{
    const auto tid = static_cast<pid_t>(GetThreadId(thread));
    if (IsTraced(tid))
    {
        s_tracedThreads.erase(std::find(s_tracedThreads.begin(), s_tracedThreads.end(), tid));
        ::ptrace(PTRACE_DETACH, tid, nullptr, nullptr);
        return 1;
    }
    if (s_state.load() != Paused || s_pausedThread.load() != tid)
        return Fail(ERROR_INVALID_PARAMETER);
    s_pausedThread.store(0);
    // Must come before the post: the woken handler stores Idle, and a later store of Resuming
    // would overwrite it and block further pauses.
    s_state.store(Resuming);
    ::sem_post(&s_resumeSignal);
    return 1;
}

BOOL GetThreadContext(HANDLE thread, CONTEXT* context) noexcept
{
    const auto tid = static_cast<pid_t>(GetThreadId(thread));
    if (context == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (IsTraced(tid))
    {
        user_regs_struct registers{};
        if (::ptrace(PTRACE_GETREGS, tid, nullptr, &registers) != 0)
        {
            SetLastError(static_cast<DWORD>(errno));
            return 0;
        }
        ContextFromPtrace(registers, *context);
        return 1;
    }
    // Paused guarantees that the saved context is complete, and the id check that it belongs to
    // this thread.
    if (s_state.load() != Paused || s_pausedThread.load() != tid)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    *context = s_pausedContext;
    return 1;
}

int SetThreadSuspendSignal(int signalNumber) noexcept
{
    const int previous = s_signalNumber == 0 ? SIGRTMIN + 3 : s_signalNumber;
    // Only recorded here; the next pause installs the handler. Passing 0 selects the default
    // again.
    s_signalNumber = signalNumber;
    return previous;
}
