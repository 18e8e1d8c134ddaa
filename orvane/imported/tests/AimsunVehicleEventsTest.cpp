// Tests of the vehicle events of animation results: vehicles created, changed and deleted in
// the frames read, their articulations, 2-D shapes and 3-D model files.
#include "orvane/core/StandardException.h"
#include "orvane/imported/AimsunResultFileReader.h"
#include "orvane/imported/tests/AimsunReaderTestSupport.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <locale>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/support/ScopedGlobalLocale.h"

using namespace Orvane::Test;

namespace
{

struct Part
{
    double width;
    double height;
    double length;
    double back; // the box's lower x: the back point when heading along x
    double front;
    unsigned int shape;
    std::string model;
};

struct Vehicle
{
    std::uint32_t id;
    std::string name;
    std::uint32_t eid;
    std::uint32_t type;
    double speed;
    bool left;
    bool right;
    bool braking;
    std::vector<Part> parts;
};

void ExpectParts(CAimsunVehicle& actual, const std::vector<Part>& parts)
{
    std::vector<CAimsunVehicleArticulation>& list = actual.GetArticulationList();
    ASSERT_EQ(list.size(), parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        SCOPED_TRACE("articulation " + std::to_string(i));
        EXPECT_DOUBLE_EQ(list[i].GetWidth(), parts[i].width);
        EXPECT_DOUBLE_EQ(list[i].GetHeight(), parts[i].height);
        EXPECT_DOUBLE_EQ(list[i].GetLength(), parts[i].length);
        EXPECT_NEAR(list[i].GetBoundingBoxMin().x, parts[i].back, 1e-9);
        EXPECT_NEAR(list[i].GetBoundingBoxMax().x, parts[i].front, 1e-9);
        EXPECT_EQ(list[i].GetShape2D(), parts[i].shape);
        EXPECT_EQ(list[i].GetShape3D(), parts[i].model);
    }
}

void ExpectVehicles(const boost::shared_ptr<CAimsunResultFrame>& frame,
                    const std::vector<Vehicle>& expected)
{
    ASSERT_TRUE(frame);
    const CAimsunResultFrame::VehicleList& list = frame->GetVehicleList();
    ASSERT_EQ(list.size(), expected.size());
    auto actual = list.begin();
    for (const Vehicle& e : expected)
    {
        SCOPED_TRACE("vehicle " + std::to_string(e.id));
        const boost::shared_ptr<CAimsunVehicle>& v = *actual++;
        EXPECT_EQ(v->GetId(), e.id);
        EXPECT_EQ(v->GetName(), e.name);
        EXPECT_EQ(v->GetEid(), e.eid);
        EXPECT_EQ(v->GetType(), e.type);
        EXPECT_DOUBLE_EQ(v->GetSpeed(), e.speed);
        EXPECT_EQ(v->IsSignalLeft(), e.left);
        EXPECT_EQ(v->IsSignalRight(), e.right);
        EXPECT_EQ(v->IsBreaking(), e.braking);
        ExpectParts(*v, e.parts);
    }
}

constexpr unsigned int c_box = CAimsunVehicleArticulation::c_box;

CAimsunResultFileReader OpenFixture()
{
    const std::string path = std::string(ORVANE_TEST_DATA_DIR) + "/aimsun/vehicles.xml";
    return Quietly(
        [&] { return CAimsunResultFileReader(path, "", false, CAimsunResultFileReader::c_all); });
}

TEST(AimsunVehicleEvents, CreatedVehiclesTakeTheirElementsInAnyOrderAndDepth)
{
    CAimsunResultFileReader reader = OpenFixture();
    // A WIDTH after the positions does not reach them; "Car" is no shape word; an empty VEH,
    // POSITIONS or SHAPES2D tag is complete at once.
    ExpectVehicles(
        FrameAt(reader, 10.0),
        {{7, "", 0, 0, 0.0, false, false, false, {{1, 1, 4, 6, 10, c_box, ""}}},
         {8,
          "bus 8",
          80,
          3,
          13.5,
          true,
          false,
          true,
          {{2, 3.5, 8, 12, 20, CAimsunVehicleArticulation::c_bus, ""},
           {2, 3.5, 4, 8, 12, c_box, ""},
           {2, 3.5, 4, 4, 8, c_box, ""}}},
         {9,
          "",
          0,
          0,
          0.0,
          false,
          false,
          false,
          {{1, 1, 1, 0, 1, CAimsunVehicleArticulation::c_van, ""}, {1, 1, 1, 2, 3, c_box, ""}}},
         {10, "", 0, 0, 0.0, false, false, false, {}},
         {11,
          "",
          0,
          0,
          0.0,
          false,
          false,
          false,
          {{3, 1, 1, 1, 2, CAimsunVehicleArticulation::c_circle, ""}}}});
}

TEST(AimsunVehicleEvents, ChangedAndDeletedVehicles)
{
    CAimsunResultFileReader reader = OpenFixture();
    const boost::shared_ptr<CAimsunResultFrame> frame = FrameAt(reader, 10.0);
    // Flags are on exactly when present in the change; the speed stays without SPEED; one POS
    // moves the first articulation only; extra positions are ignored; unknown ids change
    // nothing.
    const std::vector<Vehicle> changed = {
        {7, "", 0, 0, 0.0, false, false, false, {{1, 1, 4, 6, 10, c_box, ""}}},
        {8,
         "bus 8",
         80,
         3,
         13.5,
         false,
         true,
         false,
         {{2, 3.5, 8, 13, 21, CAimsunVehicleArticulation::c_bus, ""},
          {2, 3.5, 4, 9, 13, c_box, ""},
          {2, 3.5, 4, 5, 9, c_box, ""}}},
        {9,
         "",
         0,
         0,
         3.0,
         false,
         false,
         true,
         {{1, 1, 1, 4, 5, CAimsunVehicleArticulation::c_van, ""}, {1, 1, 1, 2, 3, c_box, ""}}},
        {11,
         "",
         0,
         0,
         0.0,
         false,
         false,
         false,
         {{3, 1, 1, 1, 2, CAimsunVehicleArticulation::c_circle, ""}}}};
    const boost::shared_ptr<CAimsunResultFrame> later = FrameAt(reader, 20.0);
    EXPECT_EQ(later, frame);
    ExpectVehicles(later, changed);

    // Moved vehicles take the frame's time as their position time: half way to it they are
    // shown half way; the others stay where they are.
    FrameAt(reader, 15.0);
    std::vector<Vehicle> halfWay = changed;
    halfWay[1].parts = {{2, 3.5, 8, 12.5, 20.5, CAimsunVehicleArticulation::c_bus, ""},
                        {2, 3.5, 4, 8.5, 12.5, c_box, ""},
                        {2, 3.5, 4, 4.5, 8.5, c_box, ""}};
    halfWay[2].parts[0] = {1, 1, 1, 2, 3, CAimsunVehicleArticulation::c_van, ""};
    ExpectVehicles(frame, halfWay);
}

TEST(AimsunVehicleEvents, ModelFilesAreSearchedUnderInstallationHomeAndResources)
{
    TempDir dir;
    const std::string install = dir.File("install");
    const std::string home = dir.File("home");
    const std::string resources = dir.File("resources");
    for (const std::string& folder : {install, home, resources, dir.File("other")})
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    WriteFile(install + "/car.3ds", "");
    WriteFile(resources + "/bus1", "");
    WriteFile(home + "/bus1", "");
    WriteFile(dir.File("other/tram.3ds"), "");
    ASSERT_EQ(::mkdir((resources + "/folder").c_str(), 0755), 0);
    const auto document = [&](const std::string& homeText, const std::string& shapes)
    {
        return "<AIMSUN_ANIMATION><STATIC><SOURCE><SIMULATION><HOME>" + homeText +
               "</HOME><RESOURCES>" + resources +
               "</RESOURCES></SIMULATION></SOURCE></STATIC><DYNAMIC><FRAME TIME=\"00:00:01\">"
               "<CREATED><VEH ID=\"1\">" +
               shapes +
               "<POS X1=\"2\" X2=\"1\"/><POS X1=\"4\" X2=\"3\"/><POS X1=\"6\" X2=\"5\"/>"
               "<POS X1=\"8\" X2=\"7\"/><POS X1=\"10\" X2=\"9\"/></VEH></CREATED></FRAME>"
               "</DYNAMIC></AIMSUN_ANIMATION>";
    };
    const std::string shapes = "<SHAPES3D><SHAPE3D>bus1</SHAPE3D><shape3d>car.3ds</shape3d>"
                               "<SHAPE3D>folder</SHAPE3D></SHAPES3D><SHAPE3D>" +
                               dir.File("other/tram.3ds") + "</SHAPE3D>";
    // The first existing candidate wins, a folder counts, and the name alone comes last.
    CAimsunResultFileReader required =
        AimsunReader(dir, document(dir.File("nothing"), shapes), install, true);
    const boost::shared_ptr<CAimsunResultFrame> frame = FrameAt(required, 1.0);
    ASSERT_EQ(frame->GetVehicleList().size(), 1u);
    ExpectParts(*frame->GetVehicleList().front(),
                {{1, 1, 1, 1, 2, c_box, resources + "/bus1"},
                 {1, 1, 1, 3, 4, c_box, install + "/car.3ds"},
                 {1, 1, 1, 5, 6, c_box, resources + "/folder"},
                 {1, 1, 1, 7, 8, c_box, dir.File("other/tram.3ds")},
                 {1, 1, 1, 9, 10, c_box, ""}});

    // Without the installation folder no model is assigned and a missing one raises nothing.
    CAimsunResultFileReader optional =
        AimsunReader(dir, document(home, shapes + "<SHAPE3D>missing</SHAPE3D>"), install, false);
    for (CAimsunVehicleArticulation& part :
         FrameAt(optional, 1.0)->GetVehicleList().front()->GetArticulationList())
        EXPECT_EQ(part.GetShape3D(), "");

    // A model found nowhere; an empty folder text is not searched as the root folder.
    const struct
    {
        const char* home;
        const char* shape;
    } missing[] = {{"", "<SHAPE3D>etc</SHAPE3D>"},
                   {"h", "<SHAPES3D><SHAPE3D>none</SHAPE3D></SHAPES3D>"}};
    for (const auto& c : missing)
    {
        SCOPED_TRACE(c.shape);
        CAimsunResultFileReader reader =
            AimsunReader(dir, document(c.home, c.shape), install, true);
        try
        {
            FrameAt(reader, 1.0);
            ADD_FAILURE() << "nothing thrown";
        }
        catch (const Orvane::Exception::StandardException& error)
        {
            EXPECT_EQ(error.GetMessage(),
                      "Could not find the Aimsun 3D models in any of the following paths,  " +
                          install + ", " + c.home + ", " + resources +
                          "\nPlease amend the .xml file tags <HOME> and <RESOURCES>");
        }
    }
}

TEST(AimsunVehicleEvents, UnconvertibleTextsRaiseBadLexicalCast)
{
    const char* groups[] = {
        "<CREATED><VEH><POS X1=\"1\"/></VEH></CREATED>",
        "<CREATED><VEH ID=\"-\"/></CREATED>",
        "<CREATED><VEH ID=\"1\"><EID>x</EID></VEH></CREATED>",
        "<CREATED><VEH ID=\"1\"><TYPE>4294967296</TYPE></VEH></CREATED>",
        "<CREATED><VEH ID=\"1\"><WIDTH>wide</WIDTH></VEH></CREATED>",
        "<CREATED><VEH ID=\"1\"><POS X1=\"1\" Z2=\"a\"/></VEH></CREATED>",
        "<CREATED><VEH ID=\"1\"><SPEED/></VEH></CREATED>",
        "<CHANGED><VEH/></CHANGED>",
        "<CHANGED><VEH ID=\"1\"><SPEED> 2</SPEED></VEH></CHANGED>",
        "<DELETED><VEH ID=\"\"/></DELETED>",
    };
    for (const char* group : groups)
    {
        SCOPED_TRACE(group);
        TempDir dir;
        CAimsunResultFileReader reader = AimsunReader(
            dir, AimsunDocument(std::string("<FRAME TIME=\"00:00:01\">") + group + "</FRAME>"));
        EXPECT_THROW(FrameAt(reader, 1.0), boost::bad_lexical_cast);
    }
}

// The frame read from one created vehicle written as `vehicle`; null when a text is refused.
boost::shared_ptr<CAimsunVehicle> CreatedVehicle(const std::string& vehicle)
{
    TempDir dir;
    CAimsunResultFileReader reader = AimsunReader(
        dir, AimsunDocument("<FRAME TIME=\"00:00:01\"><CREATED>" + vehicle + "</CREATED></FRAME>"));
    try
    {
        const boost::shared_ptr<CAimsunResultFrame> frame = FrameAt(reader, 1.0);
        EXPECT_TRUE(frame && frame->GetVehicleList().size() == 1);
        return frame && !frame->GetVehicleList().empty() ? frame->GetVehicleList().front()
                                                         : boost::shared_ptr<CAimsunVehicle>();
    }
    catch (const boost::bad_lexical_cast&)
    {
        return boost::shared_ptr<CAimsunVehicle>();
    }
}

// The x of the placement of a vehicle whose one position has `x1` as its X1.
double PlacementX(const boost::shared_ptr<CAimsunVehicle>& vehicle)
{
    return vehicle->GetArticulationList().at(0).Get3DTransform()(3, 0);
}

// A numeric facet with a decimal comma and a grouping point, as in many European locales.
struct DecimalComma : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

using GlobalLocale = Orvane::Test::ScopedGlobalLocale;

TEST(AimsunVehicleEvents, NumbersReadAsLexicalCastReadsThemInTheClassicLocale)
{
    // Each text as an element text (SPEED) and as an attribute (X1), checked against
    // boost::lexical_cast<double> under the classic locale: refused alike, or the same value
    // (NaN with its sign), also while the global locale writes numbers with a decimal comma.
    const char* const texts[] = {
        "0", "1", "-1", "+1", "007", "-0", "1.", ".5", "-.5", "+.5", "1.25", "1e5", "1E5", "1e+5",
        "1e-5", "1.5E-3", ".5e3", "5.e3", "12345678901234567890123",
        "0.1000000000000000055511151231257827021181583404541015625", "1.7976931348623157e308",
        "4.9e-324", "2.4703282292062328e-324", "1e-400", "-1e-400", "inf", "-inf", "+INF",
        "Infinity", "-iNfInItY", "nan", "-nan", "NaN", "nan()", "nan(abc)", "+nan(1 2)",
        // refused
        "", " ", "+", "-", ".", "-.", "e5", ".e5", "1e", "1E", "1e+", "1e-", "1e+-5", "1e5.5",
        "1..2", "1.2.3", "--1", "+-1", " 1", "1 ", "1,5", "1.000,5", "0x10", "0x1p3", "1d5", "1f",
        "1e999", "-1e999", "1.7976931348623159e308", "infin", "infinit", "in", "nanx", "nan(",
        "nan)", "nan(x", "inf()", "\xd9\xa1", "1\xc2\xa0"};
    struct Expected
    {
        std::string text;
        bool refused;
        double value;
    };
    std::vector<Expected> expected;
    for (const char* text : texts)
    {
        Expected e{text, false, 0.0};
        try
        {
            e.value = boost::lexical_cast<double>(e.text);
        }
        catch (const boost::bad_lexical_cast&)
        {
            e.refused = true;
        }
        expected.push_back(e);
    }
    EXPECT_TRUE(expected[0].value == 0.0 && expected.back().refused); // the table reads as meant

    const auto check = [&](const Expected& e)
    {
        SCOPED_TRACE("\"" + e.text + "\"");
        const boost::shared_ptr<CAimsunVehicle> speed =
            CreatedVehicle("<VEH ID=\"1\"><SPEED>" + e.text + "</SPEED></VEH>");
        const boost::shared_ptr<CAimsunVehicle> position =
            CreatedVehicle("<VEH ID=\"1\"><POS X1=\"" + e.text + "\"/></VEH>");
        ASSERT_EQ(!speed, e.refused);
        ASSERT_EQ(!position, e.refused);
        if (e.refused)
            return;
        if (std::isnan(e.value))
        {
            EXPECT_TRUE(std::isnan(speed->GetSpeed()));
            EXPECT_EQ(std::signbit(speed->GetSpeed()), std::signbit(e.value));
            return;
        }
        EXPECT_EQ(speed->GetSpeed(), e.value);
        EXPECT_EQ(std::signbit(speed->GetSpeed()), std::signbit(e.value));
        if (std::isinf(e.value))
            return;
        char shortest[64];
        std::snprintf(shortest, sizeof shortest, "%.17g", e.value);
        const boost::shared_ptr<CAimsunVehicle> reference =
            CreatedVehicle("<VEH ID=\"1\"><POS X1=\"" + std::string(shortest) + "\"/></VEH>");
        ASSERT_TRUE(reference);
        // A placement beyond the range of a double is NaN on both.
        const double x = PlacementX(position);
        const double r = PlacementX(reference);
        EXPECT_TRUE(x == r || (std::isnan(x) && std::isnan(r))) << x << " " << r;
    };
    for (const Expected& e : expected)
        check(e);
    const GlobalLocale comma(std::locale(std::locale::classic(), new DecimalComma));
    EXPECT_THROW(boost::lexical_cast<double>(std::string("1.5")), boost::bad_lexical_cast);
    for (const Expected& e : expected)
        check(e);
}

TEST(AimsunVehicleEvents, InputEndingInsideAVehicleDropsIt)
{
    TempDir dir;
    // The blanks keep the end of the input in a later piece of the parse than the first vehicle.
    CAimsunResultFileReader reader =
        AimsunReader(dir, "<AIMSUN_ANIMATION><DYNAMIC><FRAME TIME=\"00:00:01\"><CREATED>"
                          "<VEH ID=\"1\"><POS X1=\"2\" X2=\"1\"/></VEH>" +
                              std::string(2000, ' ') + "<VEH ID=\"2\"><POS X1=\"2\" X2=\"1\"/>");
    const boost::shared_ptr<CAimsunResultFrame> frame = FrameAt(reader, 1.0);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->GetVehicleList().size(), 1u);
    EXPECT_EQ(frame->GetVehicleList().front()->GetId(), 1u);
}

} // namespace
