// The exported self-test entry point.
#pragma once

#include "orvane/Export.h"

/// Runs the library's built-in self-tests on the calling thread.
///
/// `argc` and `argv` are a host's `main` arguments, program name first. googletest takes its own
/// options (`--gtest_filter`, `--gtest_list_tests`, ...) out of them, lowers `*argc` to match and
/// keeps every other argument in its order. Without options every built-in test runs.
/// Returns 0 when every selected test passed, 1 otherwise; a failing test is never thrown.
/// Not thread-safe: one run at a time.
ORVANE_EXTERN_C ORVANE_API int RunTests(int* argc, char** argv);
