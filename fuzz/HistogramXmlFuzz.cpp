// Fuzz target: a float histogram loaded from an XML archive of arbitrary bytes into a histogram
// that holds data already. A load either completes or throws the archive's exception; either
// way the target is then usable by every reader.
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

struct Loaded
{
};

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
    bool loaded = false;
    try
    {
        // Boost 1.74's end-tag check (basic_xml_iarchive::load_end) reads the expected name as
        // far as the end tag found in the input reaches, past the end of a shorter name; that
        // read is the serialization library's own, so the fuzzer leaves the check off. The unit
        // tests cover wrong element names.
        boost::archive::xml_iarchive archive(stream, boost::archive::no_xml_tag_checking);
        archive >> boost::serialization::make_nvp("histogram", target);
        loaded = true;
        // The archive's destructor reads the archive's closing tag and, in Boost 1.74, lets a
        // parse error escape from the destructor (std::terminate) unless an exception is in
        // flight. That trailer is not the histogram's; leave the scope by an exception.
        throw Loaded();
    }
    catch (const Loaded&)
    {
    }
    catch (const boost::archive::archive_exception&)
    {
        // The documented failure of a bad archive. The histogram's own end tag is read by the
        // archive after the histogram has loaded, so a fault from there on may follow a
        // complete load; anything before it leaves the target as it was.
    }
    if (!loaded && Saved(target) != before && target.GetNumBins() == 3)
        std::abort(); // a failed load changed the old three-bin histogram without replacing it
    // Whatever the target holds now is usable: every reader stays within the contents.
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
    (void)target.Interpolate(1.0);
    (void)Saved(target);
    return 0;
}
