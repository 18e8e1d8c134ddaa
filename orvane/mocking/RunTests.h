// The exported self-test entry point.
#pragma once

#include "orvane/Export.h"

/// Runs the library's built-in self-tests on the calling thread.
///
/// `argc` and `argv` are a host's `main` arguments, program name first. googletest takes its own
/// options (`--gtest_filter`, `--gtest_list_tests`, ...) out of them, lowers `*argc` to match and
/// keeps every other argument in its order. Without options every built-in test runs. Each call
/// runs its own selection: a later call in the same process starts again from googletest's
/// flags as they were at load (defaults and GTEST_* environment variables), not from an earlier
/// call's options. googletest sets up its output (XML, brief or streamed results) once, from the
/// first call's options.
/// Returns 0 when every selected test passed, 1 otherwise; a failing test is never thrown.
/// Not thread-safe: one run at a time.
ORVANE_EXTERN_C ORVANE_API int RunTests(int* argc, char** argv);
