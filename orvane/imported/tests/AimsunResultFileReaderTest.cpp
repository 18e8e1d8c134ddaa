// Tests of the result reader's set-up, read modes and static part.
#include "orvane/imported/AimsunResultFileReader.h"

#include "orvane/core/StandardException.h"
#include "orvane/imported/AimsunResultFileReaderUtility.h"

#include <boost/exception/get_error_info.hpp>
#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempDir.h"

using Orvane::Test::TempDir;
using Orvane::Test::WriteFile;

namespace
{

// Compared as a whole with the exception's text, so the line break and the space at the end count.
const std::string c_installMessage =
    "Could not find the Aimsun installation directory.\nPlease verify the Aimsun installation "
    "folder by selecting: Tools > Options > Aimsun ";

std::string Fixture(const std::string& name)
{
    return std::string(ORVANE_TEST_DATA_DIR) + "/aimsun/" + name;
}

// A result document whose SIMULATION section holds `simulation`.
std::string WithSimulation(const std::string& simulation)
{
    // The nesting matters, because a SIMULATION section outside STATIC and SOURCE is not read.
    // DYNAMIC is left empty, so these documents hold no frames.
    return "<AIMSUN_ANIMATION><STATIC><SOURCE><SIMULATION>" + simulation +
           "</SIMULATION></SOURCE></STATIC><DYNAMIC/></AIMSUN_ANIMATION>";
}

// Writes the document as result.xml, replacing one from an earlier call with the same folder, and
// reads it. The installation folder passed is not empty, which is enough to get past that check,
// so what a test sees comes from the document.
CAimsunResultFileReader ReadDocument(const TempDir& dir, const std::string& xml,
                                     unsigned int mode = CAimsunResultFileReader::c_all)
{
    const std::string path = dir.File("result.xml");
    WriteFile(path, xml);
    testing::internal::CaptureStdout();
    try
    {
        CAimsunResultFileReader reader(path, "/opt/aimsun", true, mode);
        testing::internal::GetCapturedStdout();
        return reader;
    }
    catch (...)
    {
        // The capture has to end on this path too: googletest allows one capture of standard
        // output at a time, and the next CaptureStdout would abort the run. The bare throw keeps
        // the exception's type for EXPECT_THROW.
        testing::internal::GetCapturedStdout();
        throw;
    }
}

TEST(AimsunResultFileReader, ReadsTheStaticPartInAnyLetterCase)
{
    testing::internal::CaptureStdout();
    const CAimsunResultFileReader reader(Fixture("static_part.xml"), "", false,
                                         CAimsunResultFileReader::c_all);
    // Ends the capture before the checks, since failure messages go to standard output and would
    // be swallowed with the trace.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(reader.GetResultFilePath(), Fixture("static_part.xml"));
    EXPECT_EQ(reader.GetSourceFile(), "C:\\models\\junction.ang");
    EXPECT_EQ(reader.GetEngineName(), "Micro");
    EXPECT_EQ(reader.GetEngineVersion(), "8.1.4");
    EXPECT_EQ(reader.GetReplication(), 1234u);
    EXPECT_EQ(reader.GetCycle(), 90u);
    // 07:30:15 in seconds: 7 * 3600 + 30 * 60 + 15 = 27015.
    EXPECT_DOUBLE_EQ(reader.GetStartTime(), 27015.0);
    EXPECT_EQ(reader.GetHome(), "/srv/aimsun/home");
    EXPECT_EQ(reader.GetResources(), "/srv/aimsun/resources");
    EXPECT_TRUE(reader.GetSignalScheduleMap().empty());
}

TEST(AimsunResultFileReader, InstallFolderIsCheckedFirstAndOnlyForBeingEmpty)
{
    TempDir dir;
    try
    {
        // Both arguments are bad here, an empty required folder and a missing file, so the type of
        // the exception tells which check ran first.
        CAimsunResultFileReader reader(dir.File("missing.xml"), "", true,
                                       CAimsunResultFileReader::c_all);
        ADD_FAILURE() << "nothing thrown";
    }
    catch (const Orvane::Exception::FileException&)
    {
        // Handlers are tried in order, so this one has to stand before the more general
        // StandardException to tell a file error apart.
        ADD_FAILURE() << "file checked first";
    }
    catch (const Orvane::Exception::StandardException& error)
    {
        EXPECT_EQ(error.GetMessage(), c_installMessage);
        EXPECT_STREQ(error.what(), c_installMessage.c_str());
    }
    testing::internal::CaptureStdout();
    // A folder that does not exist is accepted because its name is not empty.
    EXPECT_NO_THROW(CAimsunResultFileReader(Fixture("static_part.xml"), "/no/such/folder", true,
                                            CAimsunResultFileReader::c_vehicleOnly));
    // With the requirement switched off, even an empty folder name is accepted.
    EXPECT_NO_THROW(CAimsunResultFileReader(Fixture("static_part.xml"), "", false, 7));
    testing::internal::GetCapturedStdout();
}

TEST(AimsunResultFileReader, MissingFileGivesFileExceptionWithCodeZero)
{
    TempDir dir;
    const std::string path = dir.File("missing.xml");
    try
    {
        // The folder name is filled in so that the installation check passes and the file check is
        // reached.
        CAimsunResultFileReader reader(path, "/opt/aimsun", true, CAimsunResultFileReader::c_all);
        ADD_FAILURE() << "nothing thrown";
    }
    catch (const Orvane::Exception::FileException& error)
    {
        EXPECT_EQ(error.GetCode(), 0);
        EXPECT_EQ(error.GetMessage(), "FileException, error opening file:  from/in " + path);
    }
}

// A folder does exist at the path, so the check for a missing file passes and the failure comes
// from opening it. That gives a different exception type, which carries the system's error code as
// attached Boost error information.
TEST(AimsunResultFileReader, FolderAtThePathGivesReaderFailure)
{
    TempDir dir;
    try
    {
        CAimsunResultFileReader reader(dir.Path(), "/opt/aimsun", true,
                                       CAimsunResultFileReader::c_all);
        ADD_FAILURE() << "nothing thrown";
    }
    catch (const AimsunResultFileReaderUtility::XmlLiteFailureException& error)
    {
        const long* code =
            boost::get_error_info<AimsunResultFileReaderUtility::xmlLite_api_error_code>(error);
        // get_error_info gives a null pointer when the exception carries no such value, so the
        // test has to stop here before the dereference.
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(*code, static_cast<long>(E_ACCESSDENIED));
    }
}

TEST(AimsunResultFileReader, ReplicationIsAnUnsigned32BitNumber)
{
    struct Case
    {
        const char* text;
        bool throws;
        std::uint32_t value;
    };
    // The text goes through boost::lexical_cast, which accepts a sign for unsigned types and wraps
    // a negative number: -1 becomes 4294967296 - 1 = 4294967295. Spaces are not trimmed, an empty
    // element is an error, and 4294967296 no longer fits into 32 bits. The value in the throwing
    // rows is not looked at.
    const Case cases[] = {
        {"42", false, 42},
        {"+42", false, 42},
        {"-1", false, 4294967295u},
        {"4294967295", false, 4294967295u},
        {" 42", true, 0},
        {"", true, 0},
        {"4x", true, 0},
        {"4294967296", true, 0},
        {"42 ", true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        TempDir dir;
        // The same text goes into both elements, so the good rows check that replication and cycle
        // follow the same rules.
        const std::string xml = WithSimulation(std::string("<REPLICATION>") + c.text +
                                               "</REPLICATION><CYCLE>" + c.text + "</CYCLE>");
        if (c.throws)
            EXPECT_THROW(ReadDocument(dir, xml), boost::bad_lexical_cast);
        else
        {
            const CAimsunResultFileReader reader = ReadDocument(dir, xml);
            EXPECT_EQ(reader.GetReplication(), c.value);
            EXPECT_EQ(reader.GetCycle(), c.value);
        }
    }
}

TEST(AimsunResultFileReader, StartTimeIsATimeOfDay)
{
    struct Case
    {
        const char* element;
        double seconds;
    };
    // A date before the "T" does not count, missing seconds are taken as 0 (T00:01 gives 60), and
    // a fraction after the dot is kept. Unlike an empty REPLICATION, an empty start time raises
    // nothing and gives 0. In the last row the END_TIME that follows must not replace the start
    // time.
    const Case cases[] = {
        {"<START_TIME>2012-03-01T07:30:15</START_TIME>", 27015.0},
        {"<START_TIME>07:30:15</START_TIME>", 27015.0},
        {"<START_TIME>07:30:15.250</START_TIME>", 27015.25},
        {"<START_TIME>T00:01</START_TIME>", 60.0},
        {"<START_TIME></START_TIME>", 0.0},
        {"<START_TIME/>", 0.0},
        {"<START_TIME>07:30:15</START_TIME><END_TIME>09:00:00</END_TIME>", 27015.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.element);
        TempDir dir;
        EXPECT_DOUBLE_EQ(ReadDocument(dir, WithSimulation(c.element)).GetStartTime(), c.seconds);
    }
    TempDir dir;
    // Text that is present but not in the form with colons is an error, in contrast to the empty
    // element above.
    EXPECT_THROW(ReadDocument(dir, WithSimulation("<START_TIME>7h30</START_TIME>")),
                 boost::bad_lexical_cast);
}

TEST(AimsunResultFileReader, SectionsAreReadOnlyInsideTheirParents)
{
    TempDir dir;
    // SIMULATION stands beside SOURCE here instead of inside it, so its HOME is skipped while the
    // FILE inside SOURCE is read.
    const CAimsunResultFileReader after =
        ReadDocument(dir, "<AIMSUN_ANIMATION><STATIC><SOURCE><FILE>f</FILE></SOURCE>"
                          "<SIMULATION><HOME>h</HOME></SIMULATION></STATIC></AIMSUN_ANIMATION>");
    EXPECT_EQ(after.GetSourceFile(), "f");
    EXPECT_EQ(after.GetHome(), "");

    // The second NAME and the VERSION come after ENGINE has closed. The name must stay "n" and the
    // version empty, which shows that the search ends with the section.
    const CAimsunResultFileReader engine = ReadDocument(
        dir,
        WithSimulation("<ENGINE><NAME>n</NAME></ENGINE><NAME>outer</NAME><VERSION>v</VERSION>"));
    EXPECT_EQ(engine.GetEngineName(), "n");
    EXPECT_EQ(engine.GetEngineVersion(), "");
}

// Empty-element tags are complete at once: nothing after them is taken as their text or
// content, and sections written so read as empty sections.
TEST(AimsunResultFileReader, EmptyElementTagsReadAsEmptyElements)
{
    TempDir dir;
    // FILE is followed by a line break that must not become its text. The first SIMULATION is
    // empty, so the HOME after it is not its content, and the second lies under X, outside SOURCE;
    // neither "in" nor "out" may turn up.
    const CAimsunResultFileReader reader = ReadDocument(
        dir, "<AIMSUN_ANIMATION><STATIC><SOURCE><FILE/>\n<SIMULATION/><ENGINE/><HOME>in</HOME>"
             "</SOURCE><X><SIMULATION><HOME>out</HOME></SIMULATION></X></STATIC>"
             "</AIMSUN_ANIMATION>");
    EXPECT_EQ(reader.GetSourceFile(), "");
    EXPECT_EQ(reader.GetHome(), "");

    // Each empty element has a filled one after it: "v" must not slip into the name, nor "r" into
    // HOME.
    const CAimsunResultFileReader names = ReadDocument(
        dir, WithSimulation("<ENGINE><NAME/><VERSION>v</VERSION></ENGINE><HOME/><RESOURCES>r"
                            "</RESOURCES>"));
    EXPECT_EQ(names.GetEngineName(), "");
    EXPECT_EQ(names.GetEngineVersion(), "v");
    EXPECT_EQ(names.GetHome(), "");
    EXPECT_EQ(names.GetResources(), "r");
}

TEST(AimsunResultFileReader, MissingSectionsAndMalformedInputRaiseNothing)
{
    // In order: a foreign root, no static part, a wrong end tag with the root left open, a
    // document type declaration, and an empty file. An existing file with bad content is thus
    // tolerated at construction, whereas a missing file raises an exception.
    const char* documents[] = {
        "<OTHER><STATIC><SOURCE><FILE>f</FILE></SOURCE></STATIC></OTHER>",
        "<AIMSUN_ANIMATION><DYNAMIC><FRAME/></DYNAMIC></AIMSUN_ANIMATION>",
        "<AIMSUN_ANIMATION><STATIC><SOURCE><FILE>f</FILE></SOURC></STATIC>",
        "<!DOCTYPE AIMSUN_ANIMATION><AIMSUN_ANIMATION/>",
        "",
    };
    for (const char* xml : documents)
    {
        SCOPED_TRACE(xml);
        TempDir dir;
        EXPECT_NO_THROW(ReadDocument(dir, xml));
    }
    TempDir dir;
    // The inner elements have the right names and nesting, yet FILE is not picked up under a
    // foreign root.
    const CAimsunResultFileReader noRoot =
        ReadDocument(dir, "<OTHER><STATIC><SOURCE><FILE>f</FILE></SOURCE></STATIC></OTHER>");
    EXPECT_EQ(noRoot.GetSourceFile(), "");
}

TEST(AimsunResultFileReader, CopiesKeepTheStaticPart)
{
    testing::internal::CaptureStdout();
    const CAimsunResultFileReader reader(Fixture("static_part.xml"), "/opt/aimsun", true,
                                         CAimsunResultFileReader::c_vehicleOnly);
    CAimsunResultFileReader copy(reader);
    // Built with a different folder, requirement and mode, so the checks on the folder and the
    // requirement below would fail if the assignment left them out.
    CAimsunResultFileReader assigned(Fixture("static_part.xml"), "", false,
                                     CAimsunResultFileReader::c_signalScheduleOnly);
    testing::internal::GetCapturedStdout();
    assigned = reader;
    CAimsunResultFileReader& same = assigned;
    // An assignment of the object to itself, made through the reference; the values taken over
    // from `reader` must survive it.
    assigned = same;
    for (const CAimsunResultFileReader* r : {&copy, &assigned})
    {
        EXPECT_EQ(r->GetInstallDir(), "/opt/aimsun");
        EXPECT_TRUE(r->GetRequireInstallDir());
        EXPECT_EQ(r->GetEngineVersion(), "8.1.4");
        EXPECT_DOUBLE_EQ(r->GetStartTime(), 27015.0);
    }
}

} // namespace
