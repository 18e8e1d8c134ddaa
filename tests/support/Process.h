// Runs a helper program and captures what it prints, for tests of exit-time behaviour.
#pragma once

#include <string>
#include <vector>

namespace Orvane::Test
{

struct ProcessResult
{
    /// The exit status, or 128 + signal number when the program was killed by a signal.
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// Runs `arguments[0]` with the given arguments (no shell) and waits for it; `environment`
/// entries of the form NAME=VALUE are added to the current environment.
/// Throws std::runtime_error when the program cannot be started.
ProcessResult RunProcess(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {});

/// The folder of the running test executable.
std::string ExecutableDir();

} // namespace Orvane::Test
