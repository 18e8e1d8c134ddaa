// Tests of CAimsunMaterialSetReader over hand-written material-set files: keys from running
// shares, colours, defaults, failures and copies.
#include "orvane/imported/AimsunMaterialSetReader.h"

#include "orvane/core/StandardException.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TempDir.h"

namespace
{

using Orvane3D::Geometry::Mesh::CMeshMaterial;
using Orvane3D::Geometry::Mesh::Containers::CMeshMaterialSetArray;

// Needs ORVANE_TEST_DATA_DIR from the build. The macro is wrapped in std::string because two
// string literals cannot be joined with +.
std::string Fixture(const std::string& name)
{
    return std::string(ORVANE_TEST_DATA_DIR) + "/materialsets/" + name;
}

// Collects the keys in the container's own iteration order, without sorting, so the comparisons in
// the tests check the order as well as the values.
std::vector<double> Keys(const CMeshMaterialSetArray& sets)
{
    std::vector<double> keys;
    for (const auto& entry : sets)
        keys.push_back(entry.first);
    return keys;
}

// The pointer carries no length, so `actual` must point to at least four floats. The fourth is
// expected to be 1 whatever the colour. The comparison allows for rounding, which matters for
// values that come from a division by 255.
void ExpectColour(const float* actual, float r, float g, float b)
{
    EXPECT_FLOAT_EQ(actual[0], r);
    EXPECT_FLOAT_EQ(actual[1], g);
    EXPECT_FLOAT_EQ(actual[2], b);
    EXPECT_FLOAT_EQ(actual[3], 1.0f);
}

TEST(AimsunMaterialSetReader, KeysAreRunningTotalsAndTheFirstSetUnderAKeyStays)
{
    struct Case
    {
        const char* file;
        std::vector<double> keys;
        std::vector<std::string> names;
    };
    // Steps between the keys are the shares: 20, 50, 100 come from steps of 20, 30 and 50. The
    // second row shows that a total is neither capped at 100 nor wrapped at 8 bits: 100 + 30 gives
    // 130, and a further 126 gives 256.
    const Case cases[] = {
        {"keys.xml", {20.0, 50.0, 100.0}, {"red", "blue", "white"}},
        {"totals.xml", {100.0, 130.0, 256.0}, {"hundred", "past 127", "256"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const CAimsunMaterialSetReader reader(Fixture(c.file));
        const CMeshMaterialSetArray& sets = reader.GetMaterialSetArray();
        // Exact comparison of doubles works here because whole numbers of this size have no
        // rounding error.
        EXPECT_EQ(Keys(sets), c.keys);
        std::vector<std::string> names;
        for (const auto& entry : sets)
            names.push_back(entry.second->m_name);
        EXPECT_EQ(names, c.names);
    }
}

TEST(AimsunMaterialSetReader, ColoursNamesAndRotations)
{
    const CAimsunMaterialSetReader reader(Fixture("keys.xml"));
    // The three angles can be written exactly in binary, so they are compared without a tolerance;
    // the values also cover a negative sign and a fraction.
    EXPECT_EQ(reader.GetRotationX(), 90.0);
    EXPECT_EQ(reader.GetRotationY(), -12.5);
    EXPECT_EQ(reader.GetRotationZ(), 0.25);

    const CMeshMaterialSetArray& sets = reader.GetMaterialSetArray();
    const auto& red = sets.at(20.0);
    // Stops the test if the count is wrong, because the indexing with [0] and [1] below has no
    // bounds check.
    ASSERT_EQ(red->m_materials.size(), 2u);
    // Only "red" given: everything else 0, shininess 100 / 255.
    const CMeshMaterial& onlyRed = red->m_materials[0];
    ExpectColour(onlyRed.m_ambient, 1.0f, 0.0f, 0.0f);
    ExpectColour(onlyRed.m_diffuse, 0.0f, 0.0f, 0.0f);
    ExpectColour(onlyRed.m_specular, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(onlyRed.m_shininess, 100.0f / 255.0f);
    EXPECT_TRUE(onlyRed.m_name.empty());
    EXPECT_EQ(onlyRed.m_textureId, 0u);
    EXPECT_EQ(onlyRed.m_flags, 0u);
    EXPECT_EQ(onlyRed.m_writeMask, 0xFFFFFFFFu);
    EXPECT_EQ(onlyRed.m_opacity, 1.0);
    EXPECT_EQ(onlyRed.m_textureScale, 1.0);
    EXPECT_FALSE(onlyRed.m_twoSided || onlyRed.m_wireFrame);

    // Every value given; 510 is not clamped and a shininess of 0 stays 0.
    const CMeshMaterial& full = red->m_materials[1];
    // On the scale of 255 these are 51, 102 and 153: 51 / 255 = 0.2.
    ExpectColour(full.m_ambient, 0.2f, 0.4f, 0.6f);
    ExpectColour(full.m_diffuse, 1.0f, 0.0f, 2.0f);
    ExpectColour(full.m_specular, 10.0f / 255.0f, 20.0f / 255.0f, 30.0f / 255.0f);
    EXPECT_EQ(full.m_shininess, 0.0f);

    EXPECT_FLOAT_EQ(sets.at(50.0)->m_materials.at(0).m_shininess, 1.0f);
    // A set without materials still keeps its place under its key, with an empty list.
    EXPECT_TRUE(sets.at(100.0)->m_materials.empty());

    // One name list, filled before the sets, shared by all of them; a "matName" without a
    // name adds an empty one.
    const std::vector<std::string> expected = {"body", "windows", "", "wheels"};
    for (const auto& entry : sets)
    {
        // The check for null comes first because two null pointers would pass the comparison
        // below. It also covers the dereference after the loop, since `red` is one of these sets.
        ASSERT_TRUE(entry.second->m_materialNames);
        EXPECT_EQ(entry.second->m_materialNames, red->m_materialNames);
    }
    // The nameless entry holds its position, so "wheels" stays at index 3 instead of moving up to
    // 2.
    EXPECT_EQ(*red->m_materialNames, expected);
}

// A file that parses but lacks the expected root is no error: the constructor returns normally,
// the array is empty and the rotations are 0.
TEST(AimsunMaterialSetReader, FileWithoutTheRootGivesNothing)
{
    const CAimsunMaterialSetReader reader(Fixture("no-root.xml"));
    EXPECT_TRUE(reader.GetMaterialSetArray().empty());
    EXPECT_EQ(reader.GetRotationX(), 0.0);
    EXPECT_EQ(reader.GetRotationY(), 0.0);
    EXPECT_EQ(reader.GetRotationZ(), 0.0);
}

TEST(AimsunMaterialSetReader, FilesThatCannotBeRead)
{
    Orvane::Test::TempDir temp;
    Orvane::Test::WriteFile(temp.File("empty.xml"), "");
    struct Case
    {
        const char* name;
        std::string path;
        std::int32_t code;
    };
    // The code separates the two kinds of failure: 0 when nothing exists at the path, 2 when
    // something is there but cannot be loaded as XML. Exception type and message are the same for
    // both.
    const Case cases[] = {
        {"missing file", temp.File("missing.xml"), 0},
        {"missing folder", temp.File("no/such.xml"), 0},
        {"a folder", temp.Path(), 2},
        {"malformed XML", Fixture("malformed.xml"), 2},
        {"empty file", temp.File("empty.xml"), 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        try
        {
            CAimsunMaterialSetReader reader(c.path);
            ADD_FAILURE() << "no exception";
        }
        catch (const Orvane::Exception::FileException& e)
        {
            EXPECT_EQ(e.GetCode(), c.code);
            // The message ends with the path exactly as it was passed in. The two spaces before
            // "from/in" belong to the expected text.
            EXPECT_EQ(e.GetMessage(), "FileException, error opening file:  from/in " + c.path);
        }
    }
}

TEST(AimsunMaterialSetReader, BadNumbersRaiseBadLexicalCast)
{
    Orvane::Test::TempDir temp;
    struct Case
    {
        const char* name;
        std::string body;
    };
    // Each body breaks one conversion: a word, 2147483648 (one more than the largest signed 32-bit
    // number), hexadecimal notation, and a comma in place of the decimal point.
    const Case cases[] = {
        {"share", "<colorSets><colorSet><percentage>ten</percentage></colorSet></colorSets>"},
        {"share beyond 32 bits",
         "<colorSets><colorSet><percentage>2147483648</percentage></colorSet></colorSets>"},
        {"colour", "<colorSets><colorSet><matColors><matColor><red>0x10</red></matColor>"
                   "</matColors></colorSet></colorSets>"},
        {"rotation", "<rotynfo>1,5</rotynfo>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = temp.File(std::string(c.name) + ".xml");
        // The body has to stand inside the root element, since a file without it is passed over
        // and would raise nothing.
        Orvane::Test::WriteFile(path, "<info3ds>" + c.body + "</info3ds>");
        // The variable needs its own name: CAimsunMaterialSetReader(path) as a statement would
        // declare a new variable called path instead of reading the file.
        EXPECT_THROW(CAimsunMaterialSetReader reader(path), boost::bad_lexical_cast);
    }
}

TEST(AimsunMaterialSetReader, CopiesShareSetsAndNames)
{
    const CAimsunMaterialSetReader reader(Fixture("keys.xml"));
    const CAimsunMaterialSetReader copy(reader);
    // Starts with other contents, keys 100, 130 and 256, so the checks below fail unless the
    // assignment replaces them.
    CAimsunMaterialSetReader assigned(Fixture("totals.xml"));
    assigned = reader;
    // The cast gives both list elements the same type; a const and a non-const pointer together
    // would leave the list's type undeducible.
    for (const CAimsunMaterialSetReader* other :
         {&copy, static_cast<const CAimsunMaterialSetReader*>(&assigned)})
    {
        EXPECT_EQ(Keys(other->GetMaterialSetArray()), Keys(reader.GetMaterialSetArray()));
        // Compares the pointers, not the contents, so a deep copy with equal values would fail
        // here.
        for (const auto& entry : reader.GetMaterialSetArray())
            EXPECT_EQ(other->GetMaterialSetArray().at(entry.first), entry.second);
        EXPECT_EQ(other->GetRotationY(), -12.5);
    }
    // The sets are the same objects, so a change through one reader shows in the other.
    reader.GetMaterialSetArray().at(20.0)->m_name = "renamed";
    EXPECT_EQ(copy.GetMaterialSetArray().at(20.0)->m_name, "renamed");
}

} // namespace
