// ORVANE_API marks the classes and functions a host may call; everything else stays hidden.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define ORVANE_API __attribute__((visibility("default")))
#else
#define ORVANE_API
#endif

/// C linkage for the few plain entry points a host finds by name (dlsym).
#ifdef __cplusplus
#define ORVANE_EXTERN_C extern "C"
#else
#define ORVANE_EXTERN_C
#endif
