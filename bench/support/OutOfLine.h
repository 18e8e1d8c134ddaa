// Marks a benchmarked function so that both sides of a comparison are compiled alike.
#pragma once

// Out of line and out of reach of interprocedural constant propagation, so a measured function
// is neither specialised for its caller's data nor folded into the timing loop.
#if defined(__clang__)
#define ORVANE_BENCH_OUT_OF_LINE __attribute__((noinline))
#else
#define ORVANE_BENCH_OUT_OF_LINE __attribute__((noinline, noipa))
#endif
