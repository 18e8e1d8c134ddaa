// Fuzz target: a float histogram loaded from an XML archive of arbitrary bytes into a histogram
// that holds data already. A load either succeeds, and the result is consistent, or throws the
// archive's exception and leaves the target as it was.
#include "orvane/math/Histogram1D.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Histogram = Orvane::Math::Histogram1D<float, double, double>;

std::string Saved(const Histogram& h)
{
    std::ostringstream out;
    {
        boost::archive::xml_oarchive archive(out);
        archive << boost::serialization::make_nvp("histogram", h);
    }
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Histogram target(3, 0.0, 3.0);
    target.Fill(1.5, 2.0f);
    target.Sumw2();
    const std::string before = Saved(target);
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    try
    {
        boost::archive::xml_iarchive archive(stream);
        archive >> boost::serialization::make_nvp("histogram", target);
    }
    catch (const boost::archive::archive_exception&)
    {
        if (Saved(target) != before)
            std::abort();
        return 0;
    }
    // Whatever loaded is usable: every reader stays within the contents.
    const std::size_t n = target.GetNumBins();
    for (std::size_t b = 0; b <= n + 1 && b < 4096; ++b)
    {
        (void)target.GetBinContent(b);
        (void)target.GetBinError(b);
    }
    std::vector<double> stats;
    target.GetStats(stats);
    (void)target.Integral(true);
    (void)target.GetRandom(0.5f);
    (void)target.GetMaximumBin();
    (void)Saved(target);
    return 0;
}
