// The calling thread's random generator and its cached values, found through the registry.
#pragma once

#include "orvane/math/internal/RandomGenerator.h"

#include <atomic>
#include <cstdint>

namespace Orvane::Utility::RandomSelection
{

/// One thread's entry in the registry: its generator, a seed a reset left for it, and the cached
/// values of the Gaussian and Poisson functions. Only the owning thread touches the generator and
/// the caches; a reset from any thread only stores the pending seed.
struct ThreadRandomState
{
    /// The registry's sentinels: a generator over 0 to 9 that is never drawn from.
    ThreadRandomState();
    explicit ThreadRandomState(const ThreadGenerator& threadGenerator);
    ThreadRandomState(const ThreadRandomState& other);
    ThreadRandomState& operator=(const ThreadRandomState&) = delete;

    /// Stores a seed that the owner applies before its next draw.
    void RequestReset(std::uint32_t seed);
    /// Owner only: applies a pending seed (reseeds the engine and clears the caches).
    void ApplyPendingReset();

    ThreadGenerator generator;
    std::atomic<std::uint64_t> pendingSeed{0};

    int gaussHeld = 0;
    double gaussValue = 0.0;

    bool poissonCached = false;
    double poissonMean = 0.0;
    double poissonG = 0.0;
    double poissonSq = 0.0;
    double poissonAl = 0.0;
};

/// The calling thread's entry, registered on the thread's first call, with a pending reset
/// applied.
/// Throws std::exception "Bad random number generator instance found." when registration fails.
ThreadRandomState& GetThreadRandomState();

/// The calling thread's generator (see GetThreadRandomState).
ThreadGenerator& GetThreadRandomGenerator();

/// The natural logarithm of the gamma function (Lanczos's series), for x > 0.
double LnGamma(double x);

} // namespace Orvane::Utility::RandomSelection
