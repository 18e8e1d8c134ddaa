// RandomGenerator: an engine bound with an integer distribution over 0 to a given upper bound.
#pragma once

#include <boost/random/linear_congruential.hpp>
#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_int.hpp>
#include <boost/random/variate_generator.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace Orvane::Utility::RandomSelection
{

/// An engine and a distribution over [0, max] that draws from it. Without a seed the engine is
/// seeded with 42, so every generator made that way yields the same sequence.
/// Not thread-safe: one thread at a time per object.
template <typename Engine, typename Distribution>
class RandomGenerator
{
public:
    using EngineType = Engine;
    using ResultType = typename Distribution::result_type;
    using GeneratorType = boost::variate_generator<Engine&, Distribution>;

    explicit RandomGenerator(ResultType max) : m_engine(new Engine())
    {
        m_engine->seed(42u);
        MakeGenerator(max);
    }

    RandomGenerator(ResultType max, std::uint32_t seed) : m_engine(new Engine())
    {
        m_engine->seed(seed);
        MakeGenerator(max);
    }

    /// The next value of the distribution.
    ResultType operator()() { return (*m_generator)(); }

    Engine& GetEngine() { return *m_engine; }

private:
    void MakeGenerator(ResultType max)
    {
        m_generator.reset(new GeneratorType(*m_engine, Distribution(0, max)));
    }

    boost::shared_ptr<Engine> m_engine;
    boost::shared_ptr<GeneratorType> m_generator;
};

/// Each thread's generator: the engine's raw 32-bit output.
using ThreadGenerator = RandomGenerator<boost::random::mt19937, boost::uniform_int<std::uint32_t>>;
/// The source of the seeds a reset hands out.
using ReseedGenerator = RandomGenerator<boost::random::rand48, boost::uniform_int<std::uint32_t>>;

} // namespace Orvane::Utility::RandomSelection
