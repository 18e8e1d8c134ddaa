// CDistributionFunction1D: rank table and statistics by integration of a function of x.
#include "orvane/math/DistributionFunction1D.h"

#include "orvane/math/Integration.h"

#include <boost/make_shared.hpp>

#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace
{

using Orvane::Math::CFunction1D;

// The rank table, the bin count and the sampling histogram share this number, so GetNumBins stays
// in step with the table that Initialize fills.
constexpr std::size_t kCells = 100;
constexpr double kTolerance = 1e-12;

/// The integral of f over the domain, which the moments divide by.
double Normaliser(const CFunction1D& f, double lo, double hi)
{
    // The sign is kept, so a function that is mostly negative gives a negative divisor. Only a
    // result of exactly 0 throws: a NaN compares unequal to 0 and passes on into the moments.
    const double n = Orvane::Math::AdaptiveGaussIntegral(
        lo, hi, Orvane::Math::Integrand<CFunction1D>{f}, kTolerance);
    if (n == 0)
        throw std::logic_error("Integral over range is zero.");
    return n;
}

} // namespace

// Initialize is not called here, because evaluating a function without an expression throws.
CDistributionFunction1D::CDistributionFunction1D()
    : CFunction1D("", 0.0, 0.0), CDistribution1D(std::string(), std::string())
{
}

CDistributionFunction1D::CDistributionFunction1D(const std::string& name,
                                                 const std::string& keyString,
                                                 const CFunction1D& function)
    : CFunction1D(function), CDistribution1D(name, keyString)
{
    // The base class already holds its copy of the function at this point, so the bounds and the
    // integrand come from the same object.
    Initialize(*this);
}

// The two caches are left out of the initialiser list and so start empty. The histogram cache is a
// unique_ptr, which rules out a defaulted copy constructor.
CDistributionFunction1D::CDistributionFunction1D(const CDistributionFunction1D& other)
    : CFunction1D(other), CDistribution1D(other), m_fitParameters(other.m_fitParameters)
{
}

CDistributionFunction1D& CDistributionFunction1D::operator=(const CDistributionFunction1D& other)
{
    if (this != &other)
    {
        // The function's assignment is the only step that can fail, and it leaves the function
        // unchanged when it does.
        CFunction1D::operator=(other);
        CDistribution1D::operator=(other);
        m_fitParameters = other.m_fitParameters;
        // Both caches were computed from the function just replaced and would otherwise answer for
        // the old one.
        m_integral.reset();
        m_samplingHistogram.reset();
    }
    return *this;
}

CDistributionFunction1D::~CDistributionFunction1D() = default;

void CDistributionFunction1D::SetFunction(const CFunction1D& function)
{
    // Tabulate from a copy first, so a failing evaluation leaves this distribution as it was.
    CDistributionFunction1D replacement(*this);
    // The qualified call replaces only the function part; the name, key and fit parameters copied
    // from this distribution stay.
    replacement.CFunction1D::operator=(function);
    replacement.Initialize(replacement);
    *this = replacement;
}

// The limits come from this object and not from the argument, so `function` must have this
// object's domain. Both callers ensure that by passing the object itself.
void CDistributionFunction1D::Initialize(const CFunction1D& function)
{
    const double lo = LowerBound();
    const double hi = UpperBound();
    // For a domain of [0, 50] the cells are 0.5 wide: entry 0 covers 0 to 0.5, entry 1 covers 0 to
    // 1, and entry 99 covers 0 to 50.
    const double w = (hi - lo) / static_cast<double>(kCells);
    std::vector<double> table(kCells);
    double x = lo;
    for (std::size_t i = 0; i < kCells; ++i)
    {
        // Each entry is its own integral from the lower bound: the table's values are visible
        // to callers and stay those of separate integrations.
        x += w;
        table[i] = Orvane::Math::AdaptiveGaussIntegral(
            lo, x, Orvane::Math::Integrand<CFunction1D>{function}, kTolerance);
    }
    // The entries are still plain integrals here, not yet shares of the whole, and must be in
    // place before FinishRankTable works on them.
    GetRankArray() = std::move(table);
    FinishRankTable();
}

double CDistributionFunction1D::LowerBound() const
{
    return GetDomainMin();
}

double CDistributionFunction1D::UpperBound() const
{
    return GetDomainMax();
}

std::size_t CDistributionFunction1D::GetNumBins() const
{
    return kCells;
}

// Works from the rank table instead of evaluating the function, which is why it may run beside
// other readers.
double CDistributionFunction1D::GetRandomValue() const
{
    return GetXOfRank(GetRandomRank());
}

// Nothing is integrated here: the value is 0 until SetFitParameters is called, and SetFunction
// does not change it.
double CDistributionFunction1D::GetCentroid() const
{
    return m_fitParameters.centroid;
}

double CDistributionFunction1D::GetMean() const
{
    const CFunction1D& f = *this;
    const double lo = LowerBound();
    const double hi = UpperBound();
    // A constant 2 on [0, 4] gives n = 8 and a mean of 16 / 8 = 2. Nothing is cached, so each call
    // integrates twice.
    const double n = Normaliser(f, lo, hi);
    return Orvane::Math::AdaptiveGaussIntegral(
        lo, hi, Orvane::Math::PowerMomentIntegrand<CFunction1D>{f, 1.0, n}, kTolerance);
}

double CDistributionFunction1D::GetSigma() const
{
    const CFunction1D& f = *this;
    const double lo = LowerBound();
    const double hi = UpperBound();
    const double n = Normaliser(f, lo, hi);
    // The mean has to be known before the second moment about it can be integrated. For a constant
    // 2 on [0, 4] the mean is 2, the variance 4/3 and the result about 1.155.
    const double mean = Orvane::Math::AdaptiveGaussIntegral(
        lo, hi, Orvane::Math::FirstMomentIntegrand<CFunction1D>{f, n}, kTolerance);
    return std::sqrt(Orvane::Math::AdaptiveGaussIntegral(
        lo, hi, Orvane::Math::CentralMomentIntegrand<CFunction1D>{f, 2.0, mean, n}, kTolerance));
}

double CDistributionFunction1D::GetRMS() const
{
    // This is an estimate from samples, so it can differ slightly from GetSigma, which integrates.
    // On [0, 4] the bins are 0.04 wide and the first sample is taken at 0.02.
    if (!m_samplingHistogram)
    {
        auto sampled = std::make_unique<Orvane::Math::Histogram1D<double, double, double>>(
            kCells, LowerBound(), UpperBound());
        for (std::size_t b = 1; b <= kCells; ++b)
            sampled->SetBinContent(b, Eval(sampled->GetBinCenter(b)));
        // Stored only once every bin is filled, so an evaluation that throws leaves the cache
        // empty and the next call starts afresh.
        m_samplingHistogram = std::move(sampled);
    }
    return std::sqrt(m_samplingHistogram->GetVariance());
}

double CDistributionFunction1D::Eval(double x) const
{
    return (*this)(x);
}

double CDistributionFunction1D::GetMaximumValue() const
{
    return GetRangeMax();
}

double CDistributionFunction1D::GetMaximumValueX() const
{
    return GetRangeMaxX();
}

double CDistributionFunction1D::Integral(double a, double b) const
{
    // The function is not normalised, so the result over the whole domain is its plain integral
    // and need not be 1.
    const CFunction1D& f = *this;
    return Orvane::Math::AdaptiveGaussIntegral(a, b, Orvane::Math::Integrand<CFunction1D>{f},
                                               kTolerance);
}

double CDistributionFunction1D::Integral() const
{
    // The optional tells "not computed yet" apart from an integral that is really 0.
    if (!m_integral)
        m_integral = Integral(LowerBound(), UpperBound());
    return *m_integral;
}

boost::shared_ptr<CDistribution1D> CDistributionFunction1D::Clone() const
{
    // Goes through the copy constructor, so the clone has its own function and empty caches.
    return boost::make_shared<CDistributionFunction1D>(*this);
}
