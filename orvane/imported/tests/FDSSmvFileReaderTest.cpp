// Tests of the FDS reader base (opening) and of the Smokeview index reader.
#include "orvane/imported/FDSSmvFileReader.h"

#include "orvane/core/StandardException.h"

#include <boost/system/system_error.hpp>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace
{

using Orvane::Test::ReadFile;
using Orvane::Test::TempDir;
using Orvane::Test::WriteFile;

// Real Smokeview index of an FDS run with two meshes and Plot3D output but no slices. The folder
// comes from the build through a macro, and the adjacent literals join into one path.
const std::string c_vort = ORVANE_TEST_DATA_DIR "/fds/vort3d_80/vort3d_80.smv";
// Counterpart of the index above, with one mesh and slices but no Plot3D entries.
const std::string c_steckler = ORVANE_TEST_DATA_DIR "/fds/steckler_010/Steckler_010.smv";

// Turns a CString into a std::string so that comparisons with literals go by content and failures
// print readable text.
std::string Text(const CString& s)
{
    return s.ToStdString();
}

// Holds the full expectation for the two-mesh index, so that the plain file and its CRLF copy are
// held to the same values. It returns void because the ASSERT macros need that. A failed ASSERT
// leaves only this helper, and the calling test goes on.
void ExpectVortIndex(const CFDSSmvFileReader& reader)
{
    // Two meshes: Mesh1 x −1…5, Mesh2 x 5…11; the domain is their union.
    EXPECT_DOUBLE_EQ(reader.GetExtentBottomLeft().x, -1.0);
    // Mesh2 supplies this side: the larger of 5 and 11. The left side above comes from Mesh1.
    EXPECT_DOUBLE_EQ(reader.GetExtentTopRight().x, 11.0);
    EXPECT_DOUBLE_EQ(reader.GetExtentBottomLeft().y, -1.0);
    EXPECT_DOUBLE_EQ(reader.GetExtentTopRight().y, 8.0);
    EXPECT_DOUBLE_EQ(reader.GetExtentBottomLeft().z, 0.0);
    EXPECT_DOUBLE_EQ(reader.GetExtentTopRight().z, 3.0);

    const auto& grids = reader.GetGridInformation();
    // ASSERT rather than EXPECT, because the loop below would pass without a single check on an
    // empty list.
    ASSERT_EQ(grids.size(), 2u);
    for (const GridInfo& grid : grids)
    {
        EXPECT_EQ(grid.m_x, 24);
        EXPECT_EQ(grid.m_y, 36);
        EXPECT_EQ(grid.m_z, 12);
    }
    EXPECT_TRUE(reader.GetSliceInformation().empty());

    const auto& entries = reader.GetPlot3DInformation();
    // Five output times for two meshes give ten entries.
    ASSERT_EQ(entries.size(), 10u);
    // Times and stamps are paired by position: the file stamp 00000010_06 belongs to the time
    // 10.06.
    const float times[] = {10.06f, 20.13f, 30.14f, 40.12f, 50.00f};
    const char* stamps[] = {"00000010_06", "00000020_13", "00000030_14", "00000040_12",
                            "00000050_00"};
    std::vector<std::pair<float, int>> seen;
    for (const Plot3DInfo& info : entries)
        seen.push_back({info.m_time, info.m_mesh});
    std::vector<std::pair<float, int>> expected;
    // The writer lists both meshes at each time, except where the index says otherwise.
    for (const Plot3DInfo& info : entries)
    {
        const std::string name = Text(info.m_texts[0]);
        SCOPED_TRACE(name);
        // The length is checked first because the substr calls below cut at fixed positions. In "
        // vort3d_80_0001_00000010_06.q" the prefix takes 0 to 10, the mesh number 11 to 14 and the
        // time stamp 16 to 26.
        ASSERT_EQ(name.size(), std::string(" vort3d_80_0001_00000010_06.q").size());
        EXPECT_EQ(name.substr(0, 11), " vort3d_80_");
        // The mesh in the file name must agree with the mesh number read from the section header.
        const int mesh = name.substr(11, 4) == "0001" ? 1 : 2;
        EXPECT_EQ(info.m_mesh, mesh);
        // Stays false when the stamp matches none of the five, so an unexpected time fails instead
        // of going unchecked.
        bool known = false;
        for (int t = 0; t < 5; ++t)
            if (name.substr(16, 11) == stamps[t])
            {
                EXPECT_EQ(info.m_time, times[t]);
                known = true;
            }
        EXPECT_TRUE(known);
        // Text 0 is the file name. Five groups of long name, short name and unit follow, so group
        // g, counted from 0, starts at 1 + 3g: the second at 4, the fifth at 13 with its unit at
        // 15. The leading blank of each line is expected to be kept.
        EXPECT_EQ(Text(info.m_texts[1]), " TEMPERATURE");
        EXPECT_EQ(Text(info.m_texts[2]), " temp");
        EXPECT_EQ(Text(info.m_texts[3]), " C");
        EXPECT_EQ(Text(info.m_texts[4]), " U-VELOCITY");
        EXPECT_EQ(Text(info.m_texts[6]), " m/s");
        EXPECT_EQ(Text(info.m_texts[13]), " HRRPUV");
        EXPECT_EQ(Text(info.m_texts[15]), " kW/m3");
    }
    const Plot3DInfo& first = entries.front();
    EXPECT_EQ(Text(first.m_texts[0]), " vort3d_80_0001_00000010_06.q");
    EXPECT_EQ(first.m_time, 10.06f);
    EXPECT_EQ(first.m_mesh, 1);
    // At the first time mesh 2 follows mesh 1, so the order of the entries is checked as well as
    // their content. std::next reaches the second entry without needing an index operator.
    EXPECT_EQ(std::next(entries.begin())->m_mesh, 2);
}

TEST(FDSSmvFileReader, ReadsTheRealTwoMeshIndex)
{
    CFDSSmvFileReader reader(c_vort);
    EXPECT_TRUE(reader.IsOpen());
    ExpectVortIndex(reader);
    // The shortcut for the first entry must agree with the front of the full list checked above.
    Plot3DInfo info;
    ASSERT_TRUE(reader.GetFirstPlot3D(info));
    EXPECT_EQ(Text(info.m_texts[0]), " vort3d_80_0001_00000010_06.q");
}

TEST(FDSSmvFileReader, ReadsTheRealIndexWithCrlfLineEnds)
{
    TempDir dir;
    std::string text = ReadFile(c_vort);
    std::string crlf;
    // Puts a carriage return before each line feed, so " C\n" becomes " C\r\n". The unit must
    // still read as " C", with no carriage return left at its end.
    for (char c : text)
    {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    WriteFile(dir.File("crlf.smv"), crlf);
    CFDSSmvFileReader reader(dir.File("crlf.smv"));
    ExpectVortIndex(reader);
}

TEST(FDSSmvFileReader, ReadsTheRealSliceIndex)
{
    CFDSSmvFileReader reader(c_steckler);
    const auto& slices = reader.GetSliceInformation();
    // Must hold before the loop, which uses n as an index into the four rows of names.
    ASSERT_EQ(slices.size(), 4u);
    // One row per slice in file order: file name, long name, short name and unit, each with its
    // leading blank.
    const char* names[][4] = {
        {" Steckler_010_0001_01.sf", " TEMPERATURE", " temp", " C"},
        {" Steckler_010_0001_02.sf", " U-VELOCITY", " U-VEL", " m/s"},
        {" Steckler_010_0001_03.sf", " V-VELOCITY", " V-VEL", " m/s"},
        {" Steckler_010_0001_04.sf", " W-VELOCITY", " W-VEL", " m/s"},
    };
    int n = 0;
    for (const SliceInfo& slice : slices)
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(Text(slice.m_fileName), names[n][0]);
        EXPECT_EQ(Text(slice.m_longName), names[n][1]);
        EXPECT_EQ(Text(slice.m_shortName), names[n][2]);
        EXPECT_EQ(Text(slice.m_units), names[n][3]);
        ++n;
    }
    ASSERT_EQ(reader.GetGridInformation().size(), 1u);
    EXPECT_EQ(reader.GetGridInformation().front().m_x, 36);
    EXPECT_EQ(reader.GetGridInformation().front().m_y, 28);
    EXPECT_EQ(reader.GetGridInformation().front().m_z, 22);
    EXPECT_DOUBLE_EQ(reader.GetExtentBottomLeft().y, -1.4);
    EXPECT_DOUBLE_EQ(reader.GetExtentTopRight().x, 3.6);
    EXPECT_DOUBLE_EQ(reader.GetExtentTopRight().z, 2.13);
    EXPECT_TRUE(reader.GetPlot3DInformation().empty());
    // Filled with marker values first, because a false return must leave the caller's object as it
    // was. An implementation that cleared it before looking would fail here.
    Plot3DInfo untouched;
    untouched.m_time = 99.0f;
    untouched.m_texts[0] = "keep";
    EXPECT_FALSE(reader.GetFirstPlot3D(untouched));
    EXPECT_EQ(untouched.m_time, 99.0f);
    EXPECT_EQ(Text(untouched.m_texts[0]), "keep");
}

std::vector<std::string> Sixteen()
{
    std::vector<std::string> lines;
    for (int i = 0; i < 16; ++i)
        lines.push_back((i % 2 ? " " : "  ") + std::string("text") + std::to_string(i) +
                        (i == 3 ? "  " : ""));
    return lines;
}

TEST(FDSSmvFileReader, KeywordsAreTheFirstFourCharactersInAnyCase)
{
    TempDir dir;
    // The time and the mesh number stand on the keyword line itself, while the other sections here
    // have their numbers on the next line.
    std::string text = "pl3d 12.50 3\n";
    for (const std::string& line : Sixteen())
        text += line + "\n";
    text += " GRID\n 1 2 3\n"; // a blank before the keyword: no section
    // Only the first four characters count, so GRIDS opens a grid section. Tabs separate numbers
    // as blanks do, and the fourth number, 10, is left over.
    text += "GRIDS and more\n\t7\t8 9 10\n";
    text += "Grid\n5\n";        // missing tokens read as 0
    text += "pdim\n 1 2 3 4\n"; // no z range: 0
    text += "slcf\nfile.sf\n";  // the file ends inside the section
    WriteFile(dir.File("lower.smv"), text);
    CFDSSmvFileReader reader(dir.File("lower.smv"));

    ASSERT_EQ(reader.GetPlot3DInformation().size(), 1u);
    const Plot3DInfo& info = reader.GetPlot3DInformation().front();
    EXPECT_EQ(info.m_time, 12.5f);
    EXPECT_EQ(info.m_mesh, 3);
    // Built by the same function as the input, so each line must come back unchanged, blanks
    // included.
    const auto lines = Sixteen();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Text(info.m_texts[i]), lines[static_cast<std::size_t>(i)]) << i;

    const auto& grids = reader.GetGridInformation();
    // Two and not three: the indented GRID line must not have opened a section.
    ASSERT_EQ(grids.size(), 2u);
    EXPECT_EQ(grids.front().m_x, 7);
    EXPECT_EQ(grids.front().m_y, 8);
    EXPECT_EQ(grids.front().m_z, 9);
    EXPECT_EQ(grids.back().m_x, 5);
    EXPECT_EQ(grids.back().m_y, 0);
    EXPECT_EQ(grids.back().m_z, 0);

    // The numbers come in pairs, minimum then maximum, per axis: 1 2 is x and 3 4 is y.
    EXPECT_EQ(reader.GetExtentBottomLeft().x, 1.0);
    EXPECT_EQ(reader.GetExtentTopRight().x, 2.0);
    EXPECT_EQ(reader.GetExtentBottomLeft().y, 3.0);
    EXPECT_EQ(reader.GetExtentTopRight().y, 4.0);
    EXPECT_EQ(reader.GetExtentBottomLeft().z, 0.0);
    EXPECT_EQ(reader.GetExtentTopRight().z, 0.0);

    ASSERT_EQ(reader.GetSliceInformation().size(), 1u);
    EXPECT_EQ(Text(reader.GetSliceInformation().front().m_fileName), "file.sf");
    // The file ended after the name, so the remaining texts are empty and the slice is still
    // listed.
    EXPECT_EQ(Text(reader.GetSliceInformation().front().m_units), "");
}

// Sections whose keyword is the last thing in the file. SLCF and PL3D still give one entry with
// empty content, while GRID and PDIM without their number line add nothing. Lines shorter than
// four characters must be passed over.
TEST(FDSSmvFileReader, SectionsCutOffByTheEndOfTheFile)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::size_t grids, slices, plot3d;
    } cases[] = {
        {"GRID last", "GRID", 0, 0, 0}, {"PDIM last", "PDIM\n", 0, 0, 0},
        {"SLCF last", "SLCF", 0, 1, 0}, {"PL3D last", "PL3D", 0, 0, 1},
        {"empty", "", 0, 0, 0},         {"short lines", "GR\nP\n\n", 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir.File("a.smv"), c.text);
        CFDSSmvFileReader reader(dir.File("a.smv"));
        EXPECT_EQ(reader.GetGridInformation().size(), c.grids);
        EXPECT_EQ(reader.GetSliceInformation().size(), c.slices);
        EXPECT_EQ(reader.GetPlot3DInformation().size(), c.plot3d);
        // With no box read, the extent stays at zero.
        EXPECT_EQ(reader.GetExtentTopRight().x, 0.0);
        for (const Plot3DInfo& info : reader.GetPlot3DInformation())
        {
            EXPECT_EQ(info.m_time, 0.0f);
            EXPECT_EQ(info.m_mesh, 0);
            for (const CString& t : info.m_texts)
                EXPECT_TRUE(t.IsEmpty());
        }
    }
}

// Neither box contains the other, so both must contribute: x runs from min(0, 2) = 0 to max(4, 6)
// = 6, y from min(-2, -1) = -2 to max(1, 5) = 5 and z from min(0, -1) = -1 to max(3, 2) = 3.
TEST(FDSSmvFileReader, TwoBoxesGiveTheirUnion)
{
    TempDir dir;
    WriteFile(dir.File("a.smv"), "PDIM\n0 4 -2 1 0 3\nPDIM\n2 6 -1 5 -1 2\n");
    CFDSSmvFileReader reader(dir.File("a.smv"));
    EXPECT_EQ(reader.GetExtentBottomLeft().x, 0.0);
    EXPECT_EQ(reader.GetExtentBottomLeft().y, -2.0);
    EXPECT_EQ(reader.GetExtentBottomLeft().z, -1.0);
    EXPECT_EQ(reader.GetExtentTopRight().x, 6.0);
    EXPECT_EQ(reader.GetExtentTopRight().y, 5.0);
    EXPECT_EQ(reader.GetExtentTopRight().z, 3.0);
}

// Tries to open the path and returns the code of the FileException, or -1 when no exception came.
// An exception of another type passes through and fails the calling test. The message is checked
// here too, including its two blanks before "from/in".
int OpenCode(const std::string& path)
{
    try
    {
        CFDSSmvFileReader reader(path);
    }
    catch (const Orvane::Exception::FileException& e)
    {
        EXPECT_EQ(std::string(e.what()), "FileException, error opening file:  from/in " + path);
        return e.GetCode();
    }
    return -1;
}

TEST(FDSFileReaderBase, OpeningFailures)
{
    TempDir dir;
    // Code 0 stands for a path that leads to no file. A missing folder on the way and an empty
    // path count the same.
    EXPECT_EQ(OpenCode(dir.File("missing.smv")), 0);
    EXPECT_EQ(OpenCode(dir.File("no/such/folder/a.smv")), 0);
    EXPECT_EQ(OpenCode(""), 0);
    // The folder exists, so this is a different failure from a missing file and has its own code.
    EXPECT_EQ(OpenCode(dir.Path()), 2);
    // A file on the way where a folder should be.
    WriteFile(dir.File("plain"), "x");
    EXPECT_EQ(OpenCode(dir.File("plain/a.smv")), 0);
    // A component longer than any name: the file system cannot be asked, which is no "not
    // found".
    const std::string tooLong = dir.File(std::string(300, 'a'));
    // Written out instead of using OpenCode, because here a FileException is the wrong result and
    // a system_error the right one.
    try
    {
        CFDSSmvFileReader reader(tooLong);
        // Reached only when the constructor did not throw.
        ADD_FAILURE() << "opened";
    }
    catch (const Orvane::Exception::FileException&)
    {
        ADD_FAILURE() << "taken as not found";
    }
    catch (const boost::system::system_error& e)
    {
        // boost.filesystem's filesystem_error, which names the query that failed.
        EXPECT_EQ(e.code().value(), ENAMETOOLONG);
        // rfind with start position 0 can match only at the beginning, so this tests for a prefix.
        EXPECT_EQ(std::string(e.what()).rfind("boost::filesystem::status", 0), 0u) << e.what();
    }
}

} // namespace
