// Tests of the XML archive form of Histogram1D<float, double, double> and Axis<double>: round
// trips, the exact text, older versions, malformed input and the stream's locale.
#include "orvane/math/Histogram1D.h"
#include "orvane/math/HistogramAxis.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "Process.h"
#include "TempDir.h"

namespace
{

using Histogram = Orvane::Math::Histogram1D<float, double, double>;
using Orvane::Math::Axis;
using Orvane::Test::ReadFile;

const char* const kDataDir = ORVANE_TEST_DATA_DIR;

// Writes the value under the element name that Load expects. A locale, if given, is set on the
// stream before the archive is built on it.
template <class T>
std::string Save(const T& value, const std::locale* locale = nullptr)
{
    std::ostringstream out;
    if (locale != nullptr)
        out.imbue(*locale);
    {
        // The archive writes its closing tag when it is destroyed, so it must go out of scope
        // before the text is taken from the stream; otherwise the XML would be cut short.
        boost::archive::xml_oarchive archive(out);
        archive << boost::serialization::make_nvp("histogram", value);
    }
    return out.str();
}

// Reads text made by Save, or edited from it, into an existing value. Exceptions of the archive
// pass through to the caller, which the tests of malformed input rely on.
template <class T>
void Load(const std::string& text, T& value, const std::locale* locale = nullptr)
{
    std::istringstream in(text);
    if (locale != nullptr)
        in.imbue(*locale);
    boost::archive::xml_iarchive archive(in);
    archive >> boost::serialization::make_nvp("histogram", value);
}

// Eleven bins need 13 contents, because the array also holds the underflow at index 0 and the
// overflow at index 12. The index is the bin number: bin 5 holds 15 and bin 6 holds 40.
Histogram Example()
{
    Histogram h(11, 0.0, 11.0);
    const float contents[] = {0, 0, 0, 0, 10, 15, 40, 15, 10, 10, 0, 0, 0};
    h.SetContent(contents);
    return h;
}

// Replaces the first match only. A text that is not found fails the test, so a changed golden file
// cannot quietly turn a malformed case into valid input.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

struct CommaNumbers : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(HistogramXml, RoundTrip)
{
    Histogram source = Example();
    // A weighted fill and a norm factor other than the default make the counts, statistics and
    // factor worth comparing after the round trip.
    source.Fill(3.5, 2.0f);
    source.SetNormFactor(0.125);
    Histogram loaded;
    Load(Save(source), loaded);
    ASSERT_EQ(loaded.GetNumBins(), 11u);
    // The loop runs from the underflow bin 0 to the overflow bin 12, not just over the regular
    // bins.
    for (std::size_t b = 0; b <= 12; ++b)
    {
        SCOPED_TRACE(b);
        EXPECT_NEAR(loaded.GetBinContent(b), source.GetBinContent(b), 1e-6);
        EXPECT_NEAR(loaded.GetBinLowEdge(b), source.GetBinLowEdge(b), 1e-6);
        EXPECT_NEAR(loaded.GetBinWidth(b), source.GetBinWidth(b), 1e-6);
    }
    EXPECT_EQ(loaded.GetCounts(), source.GetCounts());
    EXPECT_EQ(loaded.GetNormFactor(), 0.125);
    std::vector<double> a;
    std::vector<double> b;
    source.GetStats(a);
    loaded.GetStats(b);
    EXPECT_EQ(a, b);
    // Saving the loaded histogram again compares whatever the text holds, including fields without
    // a check of their own above.
    EXPECT_EQ(Save(loaded), Save(source));
}

TEST(HistogramXml, RoundTripOfVariableBinningKeepsEveryDigit)
{
    // The first three edges have no exact binary or short decimal form, so the exact comparisons
    // below pass only if the text carries enough digits to restore the same double.
    const double edges[] = {-1.0 / 3.0, 0.1, 2.0 / 7.0, 1e10};
    Histogram source(3, edges);
    // 0.2 lies between the edges 0.1 and 2 / 7, so the weight goes to bin 2, where a float of 1 /
    // 3 tests the digits of the contents.
    source.Fill(0.2, 1.0f / 3.0f);
    Histogram loaded;
    Load(Save(source), loaded);
    EXPECT_TRUE(loaded.IsVariableBinSize());
    for (std::size_t b = 1; b <= 3; ++b)
        EXPECT_EQ(loaded.GetBinLowEdge(b), source.GetBinLowEdge(b));
    EXPECT_EQ(loaded.GetXMax(), 1e10);
    EXPECT_EQ(loaded.GetBinContent(2), 1.0f / 3.0f);

    Axis<double> axis;
    Load(Save(source.GetAxis()), axis);
    EXPECT_EQ(axis.GetNumBins(), 3u);
    EXPECT_EQ(axis.GetBinLowEdge(3), 2.0 / 7.0);
}

TEST(HistogramXml, GoldenText)
{
    const std::string golden = ReadFile(std::string(kDataDir) + "/histogram_v3_golden.xml");
    EXPECT_EQ(Save(Example()), golden);
    // An untouched default histogram has no contents yet, and loads so.
    const std::string empty = Save(Histogram());
    EXPECT_NE(empty.find("<m_bins>\n\t\t<count>0</count>"), std::string::npos);
    // The target starts with 11 filled bins, so loading has to replace old contents even though
    // the text brings none. The fill afterwards shows that storage is still set up when it is
    // needed.
    Histogram loaded = Example();
    Load(empty, loaded);
    EXPECT_EQ(loaded.GetNumBins(), 1u);
    EXPECT_EQ(loaded.GetBinContent(1), 0.0f);
    EXPECT_EQ(loaded.Fill(0.5), 1u);

    const Orvane::Test::TempDir dir;
    const std::string path = dir.Path() + "/saved.xml";
    Orvane::Test::WriteFile(path, Save(Example()));
    // An outside parser checks that the text is well-formed XML, which reading it back through the
    // same library would not prove. With --noout it prints nothing but errors, so its error output
    // must be empty.
    const auto lint = Orvane::Test::RunProcess({"/usr/bin/xmllint", "--noout", path});
    EXPECT_EQ(lint.exitCode, 0) << lint.err;
    EXPECT_EQ(lint.err, "");
}

TEST(HistogramXml, OlderVersionsLoad)
{
    // What differs between the stored files; the counts, statistics and contents expected below
    // are the same for each version.
    struct Case
    {
        const char* file;
        double normFactor;
        bool variable;
    };
    const Case cases[] = {{"histogram_v0.xml", 0.5, false},
                          {"histogram_v1.xml", 0.25, true},
                          {"histogram_v2.xml", 2.0, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        Histogram h;
        Load(ReadFile(std::string(kDataDir) + "/" + c.file), h);
        EXPECT_EQ(h.GetNumBins(), 4u);
        EXPECT_EQ(h.IsVariableBinSize(), c.variable);
        EXPECT_EQ(h.GetCounts(), 10.0);
        std::vector<double> s;
        h.GetStats(s);
        EXPECT_EQ(s, (std::vector<double>{9.0, 8.0, 7.5, 30.25}));
        EXPECT_EQ(h.GetNormFactor(), c.normFactor);
        // Each bin from 0 to 4 holds its own number, so contents shifted by one place would be
        // noticed. Bin 5 is the overflow of the four bins and holds 0.5.
        for (std::size_t b = 0; b <= 4; ++b)
            EXPECT_EQ(h.GetBinContent(b), static_cast<float>(b));
        EXPECT_EQ(h.GetBinContent(5), 0.5f);
        EXPECT_EQ(h.GetXMax(), c.variable ? 8.0 : 4.0);
    }
}

TEST(HistogramXml, MalformedInputIsRejectedAndLeavesTheTargetUnchanged)
{
    const std::string good = ReadFile(std::string(kDataDir) + "/histogram_v3_golden.xml");
    // The count of the empty edge list of a fixed axis. Replacing it gives the axis edges, or a
    // claim of edges that do not follow.
    const std::string fiveEdges = "<count>0</count>";
    struct Case
    {
        const char* name;
        std::string text;
    };
    // Where a case tests one rule, the other numbers are kept consistent so that nothing else
    // causes the rejection. For the edges out of order, n becomes 2, the edge count 3 and the
    // content count 4, leaving only the order 0, 2, 1 wrong. The version cases include the
    // following tag in the search text to select the histogram's or the axis's version attribute.
    const Case cases[] = {
        {"wrong element name",
         Replaced(Replaced(good, "<m_counts>1.3", "<m_count>1.3"), "</m_counts>", "</m_count>")},
        {"content count below n + 2", Replaced(good, "<count>13</count>", "<count>12</count>")},
        {"content count above n + 2", Replaced(good, "<count>13</count>", "<count>14</count>")},
        {"huge content count", Replaced(good, "<count>13</count>", "<count>1000000000000</count>")},
        {"no contents for more than one bin",
         Replaced(good, "<count>13</count>\n\t\t<item_version>0</item_version>",
                  "<count>0</count>\n\t\t<item_version>0</item_version></m_bins></histogram></"
                  "boost_serialization>")},
        {"negative content count", Replaced(good, "<count>13</count>", "<count>-1</count>")},
        {"huge bin count whose contents are missing",
         Replaced(Replaced(good, "<m_numBins>11<", "<m_numBins>4000000000<"), "<count>13</count>",
                  "<count>4000000002</count>")},
        {"more bins than can be held",
         Replaced(Replaced(good, "<m_numBins>11<", "<m_numBins>1000000000000<"),
                  "<count>13</count>", "<count>1000000000002</count>")},
        {"edge count other than 0 or n + 1",
         Replaced(good, fiveEdges,
                  "<count>2</count><item_version>0</item_version>"
                  "<item>0.0e+00</item><item>1.0e+00</item>")},
        {"edges out of order",
         Replaced(Replaced(Replaced(good, "<m_numBins>11<", "<m_numBins>2<"), fiveEdges,
                           "<count>3</count><item_version>0</item_version><item>0.0e+00</item>"
                           "<item>2.0e+00</item><item>1.0e+00</item>"),
                  "<count>13</count>", "<count>4</count>")},
        {"working range past the bins", Replaced(good, "<m_last>11<", "<m_last>13<")},
        {"unreadable number", Replaced(good, "1.500000000e+01", "fifteen")},
        {"unreadable axis number", Replaced(good, "<m_max>1.1", "<m_max>x1.1")},
        {"newer class version",
         Replaced(good, "version=\"3\">\n\t<m_axis", "version=\"4\">\n\t<m_axis")},
        {"newer axis class version",
         Replaced(good, "version=\"3\">\n\t\t<m_numBins", "version=\"4\">\n\t\t<m_numBins")},
        {"cut short", good.substr(0, good.find("<item>4.0"))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The target holds contents and errors of its own, so a load that fails halfway and has
        // already overwritten something would be seen.
        Histogram target(3, 0.0, 3.0);
        target.Fill(1.5, 2.0f);
        target.Sumw2();
        const std::string before = Save(target);
        EXPECT_THROW(Load(c.text, target), boost::archive::archive_exception);
        EXPECT_EQ(Save(target), before);
        // The error is checked apart from the saved text: bin 2 holds 2, so its error must still
        // be sqrt(2).
        EXPECT_DOUBLE_EQ(target.GetBinError(2), std::sqrt(2.0));
    }
}

// The process's peak of virtual memory in kB, from /proc/self/status.
long PeakVirtualKb()
{
    // The kernel never lowers VmPeak while the program runs, so the difference of two readings
    // also shows storage that was freed again in between. The number follows the seven characters
    // of the label; stol skips the blanks before it and stops at the unit.
    std::istringstream status(ReadFile("/proc/self/status"));
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmPeak:", 0) == 0)
            return std::stol(line.substr(7));
    // Reached when there is no such line; the caller demands a positive value before it goes on.
    return -1;
}

TEST(HistogramXml, HugeCountsAllocateOnlyWhatTheInputHolds)
{
    const std::string good = ReadFile(std::string(kDataDir) + "/histogram_v3_golden.xml");
    // Counts that agree with a bin count of four thousand million, over a text of 13 contents
    // and no edges: storage for them would take 16 GB of contents or 32 GB of edges.
    const std::string bins = Replaced(good, "<m_numBins>11<", "<m_numBins>4000000000<");
    // The counts fit the claimed n, with n + 2 contents here and n + 1 edges in the next text, so
    // a check of the count against n alone cannot reject them. Loading has to run out of input
    // first.
    const std::string contents = Replaced(bins, "<count>13</count>", "<count>4000000002</count>");
    const std::string edges = Replaced(bins, "<count>0</count>", "<count>4000000001</count>");
    const long before = PeakVirtualKb();
    ASSERT_GT(before, 0);
    for (const std::string& text : {contents, edges})
    {
        Histogram target;
        EXPECT_THROW(Load(text, target), boost::archive::archive_exception);
    }
    // The limit is 256 MB in kB, far below the gigabytes that storage for either claimed count
    // would take.
    EXPECT_LT(PeakVirtualKb() - before, 256L * 1024);
}

TEST(HistogramXml, LoadingKeepsErrorsOnlyWhenTheyStillFit)
{
    const std::string text = Save(Example()); // 13 entries
    Histogram same = Example();
    // Target and text both have 13 entries, so the error set here survives the load.
    same.SetBinError(5, 0.5);
    Load(text, same);
    EXPECT_DOUBLE_EQ(same.GetBinError(5), 0.5);

    // Three bins have 5 entries, which cannot match the 13 loaded, so the old errors must go. Bin
    // 5 then answers the square root of its content 15, and bin 100, outside the axis, answers 0.
    Histogram other(3, 0.0, 3.0);
    other.SetBinError(2, 0.5);
    Load(text, other);
    EXPECT_DOUBLE_EQ(other.GetBinError(5), std::sqrt(15.0));
    EXPECT_DOUBLE_EQ(other.GetBinError(100), 0.0);
}

TEST(HistogramXml, RandomValuesAfterLoadingUseTheNewContents)
{
    Histogram h(2, 0.0, 2.0);
    h.SetBinContent(1, 1);
    // Drawing once before the load matters: anything worked out from the old contents would now be
    // held and could be reused wrongly. All content is in bin 1, so the middle of the draw is 0.5.
    EXPECT_NEAR(h.GetRandom(0.5f), 0.5, 1e-6);
    Histogram wide(20, 0.0, 20.0);
    wide.SetBinContent(20, 4);
    wide.SetCounts(h.GetCounts()); // the same entry count must not hide the change
    Load(Save(wide), h);
    // The loaded content is all in bin 20, which covers [19, 20), so 0.5 must map to 19.5. An
    // answer from the old contents would lie below 2.
    EXPECT_NEAR(h.GetRandom(0.5f), 19.5, 1e-6);
}

TEST(HistogramXml, CommaLocaleOnTheStreamDoesNotChangeTheText)
{
    // The locale takes ownership of the facet and deletes it with its last copy, so no delete is
    // needed here.
    const std::locale comma(std::locale::classic(), new CommaNumbers);
    // Numbers of four digits are needed to make digit grouping visible: with the facet, 1500 would
    // become 1.500. The fill adds values with a decimal point.
    Histogram big(1500, 0.0, 1500.0);
    big.Fill(1234.5, 2.5f);
    const std::string plain = Save(big);
    const std::string localised = Save(big, &comma);
    EXPECT_EQ(localised, plain);
    EXPECT_NE(plain.find("<m_numBins>1500</m_numBins>"), std::string::npos);
    EXPECT_NE(plain.find("<count>1502</count>"), std::string::npos);

    Histogram loaded;
    // Reading is tested the other way round: plain text through a stream whose locale expects
    // commas.
    Load(plain, loaded, &comma);
    EXPECT_EQ(loaded.GetNumBins(), 1500u);
    // 1234.5 lies in [1234, 1235), which is bin 1235. As the single entry it is also the mean.
    EXPECT_EQ(loaded.GetBinContent(1235), 2.5f);
    EXPECT_DOUBLE_EQ(loaded.GetMean(), 1234.5);

    // The stream keeps its own locale for what it writes afterwards.
    std::ostringstream out;
    out.imbue(comma);
    {
        boost::archive::xml_oarchive archive(out);
        archive << boost::serialization::make_nvp("histogram", big);
    }
    // The archive is already destroyed here, so this number is formatted by the stream's own
    // locale and must come out with a comma.
    out << 1.5;
    EXPECT_EQ(out.str().substr(out.str().size() - 3), "1,5");
}

} // namespace
