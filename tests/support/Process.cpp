// posix_spawn with both output streams read through pipes.
#include "Process.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Starts a child program with posix_spawn, gathers its standard output and standard error through
// two pipes until both reach end of file, then reaps it and turns its wait status into one exit
// code. The order matters: the parent closes its write ends before reading, and reads before
// waiting, because a child blocked on a full pipe could not exit.
extern char** environ;

namespace Orvane::Test
{
namespace
{
// Owns both descriptors of a pipe. A value of -1 marks an end as closed, so the destructor skips
// what CloseEnd has already closed.
struct Pipe
{
    int fds[2] = {-1, -1};
    Pipe()
    {
        if (pipe(fds) != 0)
        {
            throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        }
    }
    ~Pipe()
    {
        for (int fd : fds)
        {
            if (fd >= 0)
            {
                close(fd);
            }
        }
    }
    void CloseEnd(int i)
    {
        if (fds[i] >= 0)
        {
            close(fds[i]);
            fds[i] = -1;
        }
    }
};
} // namespace

ProcessResult RunProcess(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment)
{
    if (arguments.empty())
    {
        throw std::runtime_error("RunProcess needs a program");
    }
    std::vector<char*> argv;
    for (const auto& a : arguments)
    {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);

    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e)
    {
        envStrings.emplace_back(*e);
    }
    envStrings.insert(envStrings.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    // Pointers are taken only once envStrings is complete, since further growth could move the
    // strings and leave them dangling.
    for (const auto& e : envStrings)
    {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);

    Pipe out;
    Pipe err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out.fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out.fds[0]);
    posix_spawn_file_actions_addclose(&actions, err.fds[0]);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so the message uses rc and not errno.
    if (rc != 0)
    {
        throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(rc));
    }
    // While the parent still held a write end, read would not report end of file and the loop
    // below would not finish.
    out.CloseEnd(1);
    err.CloseEnd(1);

    ProcessResult result;
    std::array<pollfd, 2> polls{{{out.fds[0], POLLIN, 0}, {err.fds[0], POLLIN, 0}}};
    std::array<std::string*, 2> sinks{&result.out, &result.err};
    int open = 2;
    while (open > 0)
    {
        if (poll(polls.data(), polls.size(), -1) < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            break;
        }
        for (std::size_t i = 0; i < polls.size(); ++i)
        {
            // Any event leads to a read, including a hang-up without data, which then yields end
            // of file.
            if (polls[i].fd < 0 || polls[i].revents == 0)
            {
                continue;
            }
            char buffer[4096];
            const ssize_t n = read(polls[i].fd, buffer, sizeof buffer);
            if (n > 0)
            {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            }
            else if (n == 0 || errno != EINTR)
            {
                // poll ignores negative descriptors, so the other stream can go on alone; the Pipe
                // object still closes the real one.
                polls[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    // A program killed by signal 9 gives 128 + 9 = 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string ExecutableDir()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

} // namespace Orvane::Test
