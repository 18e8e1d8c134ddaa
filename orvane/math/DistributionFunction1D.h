// CDistributionFunction1D: a profile distribution whose density is a function of x.
#pragma once

#include "orvane/Export.h"
#include "orvane/math/Distribution1D.h"
#include "orvane/math/Function1D.h"
#include "orvane/math/Histogram1D.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

/// A distribution whose density is a function of x over the function's domain. The rank table
/// has 100 entries, each the integral of the function from the lower bound to the end of its
/// cell (adaptive Gauss-Legendre, tolerance 1e-12) divided by the integral over the whole
/// domain. The statistics are integrals of the function; the centre value and the chi-squared
/// are fit parameters set from outside.
///
/// Errors of the expression surface from every evaluation (construction and SetFunction
/// included) as Orvane::Exception::StandardException (see CFunction1D). A function whose
/// integral over the domain is 0 or not finite still makes a distribution, whose rank-table
/// operations and GetRandomValue then throw std::logic_error "Integral over range is zero."
/// (see CDistribution1D).
/// Not thread-safe, except that GetRandomValue, GetRankOfX and GetXOfRank may run on several
/// threads at once while nothing changes the distribution: evaluating the function writes its
/// variable, and Integral() and GetRMS fill caches on first use.
class ORVANE_API CDistributionFunction1D : public Orvane::Math::CFunction1D, public CDistribution1D
{
public:
    /// The two values a fit gives: the centre value that GetCentroid answers and the
    /// chi-squared that GetChiSquared answers.
    struct FitParameters
    {
        double centroid = 0;
        double chiSquared = 0;
    };

    /// An empty function on [0, 0] (no expression: evaluating it throws), empty name, key from
    /// an empty key text, empty rank table; usable after SetFunction.
    CDistributionFunction1D();
    /// Copies the function and builds the rank table from it.
    /// Throws what evaluating the function throws.
    CDistributionFunction1D(const std::string& name, const std::string& keyString,
                            const Orvane::Math::CFunction1D& function);
    /// Copies the function, name, key, rank table and fit parameters; the cached total
    /// integral and sampling histogram are computed again when asked for.
    CDistributionFunction1D(const CDistributionFunction1D& other);
    /// As the copy constructor. On failure this distribution is unchanged.
    CDistributionFunction1D& operator=(const CDistributionFunction1D& other);
    ~CDistributionFunction1D() override;

    /// Replaces the function, rebuilds the rank table and drops the cached total integral and
    /// sampling histogram. Throws what evaluating the function throws; this distribution is
    /// then unchanged.
    void SetFunction(const Orvane::Math::CFunction1D& function);

    void SetFitParameters(const FitParameters& parameters) { m_fitParameters = parameters; }
    const FitParameters& GetFitParameters() const { return m_fitParameters; }
    double GetChiSquared() const { return m_fitParameters.chiSquared; }

    /// The function's domain.
    double LowerBound() const override;
    double UpperBound() const override;
    /// Always 100.
    std::size_t GetNumBins() const override;
    /// GetXOfRank(GetRandomRank()).
    double GetRandomValue() const override;
    /// The fit parameters' centre value.
    double GetCentroid() const override;
    /// The square root of the integral of f(x) (x - mean)² / N over the domain, N the integral
    /// of f. Throws std::logic_error "Integral over range is zero." when N is 0.
    double GetSigma() const override;
    /// The spread of the function sampled at the centres of 100 equal bins of the domain,
    /// weighted by its values there (computed once).
    double GetRMS() const override;
    /// The integral of f(x) x / N over the domain, N the integral of f.
    /// Throws std::logic_error "Integral over range is zero." when N is 0.
    double GetMean() const override;
    /// The function at x.
    double Eval(double x) const override;
    /// The function's largest value on its domain and where it is taken.
    double GetMaximumValue() const override;
    double GetMaximumValueX() const override;
    /// The integral of the function from a to b (b < a gives the negative, a = b gives 0).
    double Integral(double a, double b) const override;
    /// The integral over the domain (computed once).
    virtual double Integral() const;
    boost::shared_ptr<CDistribution1D> Clone() const override;

private:
    /// Fills the rank table with the cumulative integrals of `function` over its domain.
    void Initialize(const Orvane::Math::CFunction1D& function);

    FitParameters m_fitParameters;
    mutable std::optional<double> m_integral;
    mutable std::unique_ptr<Orvane::Math::Histogram1D<double, double, double>> m_samplingHistogram;
};
