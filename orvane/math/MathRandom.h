// The per-thread random-number functions: uniform, index, Gaussian, linear, Boltzmann, Poisson.
#pragma once

#include "orvane/Export.h"

#include <cstdint>

// Every thread draws from its own Mersenne-twister engine, made on the thread's first draw and
// seeded with 42, so threads that were never reset draw the same sequence. In the formulas
// below u is the next 32-bit value of the calling thread's engine and r = u / 2^32, a double in
// [0, 1); each mention is one new draw. The Gaussian and Poisson functions keep their cached
// values per thread. No function takes a lock once the thread has drawn for the first time.
// All functions are thread-safe.

/// u, the engine's raw 32-bit output.
/// Throws std::exception "Bad random number generator instance found." when the thread's
/// generator cannot be registered (on the thread's first draw).
/// Thread-safe.
ORVANE_API std::uint32_t RandomInteger();

/// r × max: from 0 up to, not including, max for a positive max.
/// Thread-safe.
ORVANE_API double MATH_Random(double max);

/// (u + 1) / 4294967297 × (max − min) + min; the fraction lies strictly between 0 and 1.
/// Thread-safe.
ORVANE_API double MATH_Random(double min, double max);

/// An index from 0 to n − 1: r × n truncated, then limited to that range; 0 for n ≤ 1.
/// Thread-safe.
ORVANE_API int MATH_RandomIndex(int n);

/// A standard normal value (polar Box-Muller method; every second call returns the value held
/// from the call before and draws nothing).
/// Thread-safe.
ORVANE_API double MATH_RandGauss();

/// A standard normal value × sigma + mean.
/// Thread-safe.
ORVANE_API double MATH_RandGauss(double mean, double sigma);

/// A normal value (mean, sigma) that lies in [min, max], by rejection. Always terminates: min >
/// max gives min; sigma 0 with the mean outside gives the nearer bound; after 10,000 rejections
/// the value is taken from the inverse of the truncated law's cumulative distribution instead.
/// Thread-safe.
ORVANE_API double MATH_RandGauss(double mean, double sigma, double min, double max);

/// A value in [min, max] whose density runs linearly from a at min to b at max; min when min =
/// max and a ≠ b.
/// Thread-safe.
ORVANE_API double MATH_RandLinear(double a, double b, double min, double max);

/// A value in [min, max] from the exponential law with scale lambda, truncated to the interval
/// (decaying from min for a positive lambda, from max for a negative one); min when min ≥ max.
/// Thread-safe.
ORVANE_API double MATH_RandBoltzman(double lambda, double min, double max);

/// The same law with the density ratio a at min to b at max: uniform for a = b, max when a or b
/// is not positive, min when min ≥ max.
/// Thread-safe.
ORVANE_API double MATH_RandBoltzman(double a, double b, double min, double max);

/// The lambda for which MATH_RandBoltzman(lambda, min, max) has the given mean (Newton's method,
/// at most 11 steps); min when max ≤ min; the upper bound × 1e20 (the interval's width × 1e20
/// when the upper bound is 0) for the midpoint; negative above the midpoint. Draws nothing.
/// Thread-safe.
ORVANE_API double MATH_RandBoltzmanLambda(double mean, double min, double max);

/// A Poisson-distributed count: the product method below a mean of 12, rejection against a
/// Lorentzian from 12 on; 0 for a negative mean.
/// Throws std::invalid_argument "MATH_RandPoisson: the mean is not a finite number." and
/// std::out_of_range "MATH_RandPoisson: the mean must be less than 2147483647." (the largest
/// count).
/// Thread-safe.
ORVANE_API int MATH_RandPoisson(double mean);

/// Reseeds every generator registered now, in ascending thread-id order, with successive values
/// of a rand48 source seeded with `seed`, and clears the Gaussian and Poisson caches. Each
/// thread takes its new seed before its next draw; a thread that registers later starts from 42.
/// With no thread registered yet the calling thread is registered first.
/// Thread-safe.
ORVANE_API void MATH_RandomResetEverything(std::uint32_t seed);
