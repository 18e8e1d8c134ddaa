// Tests of the application properties: the executable's folder, the initial and log folders,
// and the factory of implementations.
#include "orvane/core/ApplicationProperties.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "TempDir.h"

// Checks which folder a program reports as its own, how the initial folder follows it until
// another is set, and when the log folder appears on disk. One test copies a helper program to
// several places, starts it under a false name from another working folder and compares the three
// lines it writes. The others call the properties inside the test process, through the shared
// instance or through separate objects made by the factory. The order matters where folders are
// created, as the checks look at the disk before and after the call.
extern char** environ;

namespace
{

namespace fs = std::filesystem;
using Orvane::Utility::CApplicationProperties;

// Resolves symbolic links, so expected and reported folders compare as plain text. The file must
// exist, or fs::canonical throws.
std::string RealFolderOf(const std::string& file)
{
    return fs::canonical(file).parent_path().string();
}

// Starts `program` with argv[0] = "fake" in the folder `workingDir` and waits for it.
int SpawnAsFake(const std::string& program, const std::string& workingDir,
                const std::string& outputFile)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes the folder of the child alone. A relative program path would be looked up from
    // there, so callers should pass absolute ones.
    posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
    // argv takes pointers to writable characters, so the texts are held in local strings that
    // outlive the spawn call.
    std::string fake = "fake";
    std::string output = outputFile;
    char* argv[] = {fake.data(), output.data(), nullptr};
    pid_t pid = 0;
    // Returns the error number itself instead of setting errno.
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    // Done before the error check so that the actions are released on both paths.
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(error));
    int status = 0;
    // A signal can interrupt the wait before the child has ended; it is then simply repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    // A child killed by a signal gives 128 plus its number, as shells do: signal 11 becomes 139,
    // which cannot pass for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Returns the lines ended by a newline and drops text after the last one: "a\nb" gives just "a".
// The caller's count of three therefore also shows that the last line was finished.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// A helper started under a false name from another folder still reports the folder its
// executable really lies in: directly, through a symbolic link elsewhere, and from a folder
// whose name is longer than 260 characters.
TEST(ApplicationProperties, ApplicationPathIsTheExecutablesRealFolder)
{
    Orvane::Test::TempDir dir;
    std::string longFolder = dir.File("app");
    // Where PATH_MAX is 4096 the limit is 812 characters. The path grows by 61 at a time through
    // nested folders, because one file name of that length would be refused.
    while (longFolder.size() < PATH_MAX / 8 + 300)
        longFolder += "/" + std::string(60, 'x');
    const std::string shortFolder = dir.File("bin");
    fs::create_directories(longFolder);
    fs::create_directories(shortFolder);
    fs::create_directories(dir.File("elsewhere"));
    fs::create_directories(dir.File("cwd"));
    const std::string source = ORVANE_HELPER_DIR "/ApplicationPathHelper";
    fs::copy_file(source, shortFolder + "/helper");
    fs::copy_file(source, longFolder + "/helper");
    // The link lies in another folder than its target, so reporting the link's own folder would be
    // noticed.
    fs::create_symlink(shortFolder + "/helper", dir.File("elsewhere/link"));

    struct Case
    {
        const char* name;
        std::string program;
        std::string folder;
    };
    const Case cases[] = {
        {"copy in a short folder", shortFolder + "/helper", RealFolderOf(shortFolder + "/helper")},
        {"copy in a long folder", longFolder + "/helper", RealFolderOf(longFolder + "/helper")},
        {"started through a link", dir.File("elsewhere/link"),
         RealFolderOf(shortFolder + "/helper")},
    };
    // Guards the test itself: entry 1 must stay the long folder, or the length case would pass
    // without testing anything.
    ASSERT_GT(cases[1].folder.size(), 260u);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string output = dir.File("out.txt");
        // Any other exit code means that the helper did not write its file in full, and the lines
        // would be meaningless.
        ASSERT_EQ(SpawnAsFake(c.program, dir.File("cwd"), output), 0);
        const auto lines = Lines(Orvane::Test::ReadFile(output));
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], c.folder);
        EXPECT_EQ(lines[1], c.folder);
        EXPECT_EQ(lines[2], c.folder + "/Logs/");
        EXPECT_TRUE(fs::is_directory(c.folder + "/Logs"));
        // The log folder belongs beside the executable, so the working folder must stay without
        // one.
        EXPECT_FALSE(fs::exists(dir.File("cwd/Logs")));
    }
}

// Restores the process's initial folder after each test.
class ApplicationPropertiesInitialPath : public ::testing::Test
{
protected:
    // The instance is shared by the whole process, so a folder left by one test would reach the
    // later ones.
    void TearDown() override { CApplicationProperties::GetInstance().SetInitialPath(""); }
};

TEST_F(ApplicationPropertiesInitialPath, FollowsTheApplicationFolderUntilSet)
{
    const auto& properties = CApplicationProperties::GetInstance();
    const std::string application = properties.GetApplicationPath();
    EXPECT_EQ(application, RealFolderOf("/proc/self/exe"));
    EXPECT_EQ(properties.GetInitialPath(), application);

    Orvane::Test::TempDir dir;
    properties.SetInitialPath(dir.Path());
    EXPECT_EQ(properties.GetInitialPath(), dir.Path());
    EXPECT_EQ(properties.GetApplicationPath(), application);
    properties.SetInitialPath("");
    EXPECT_EQ(properties.GetInitialPath(), application);
}

TEST_F(ApplicationPropertiesInitialPath, LogPathCreatesTheLogsFolderOnce)
{
    const auto& properties = CApplicationProperties::GetInstance();
    Orvane::Test::TempDir dir;
    properties.SetInitialPath(dir.Path());
    // Setting the folder creates nothing; the directory appears when the log path is asked for.
    ASSERT_FALSE(fs::exists(dir.File("Logs")));

    EXPECT_EQ(properties.GetLogPath(), dir.Path() + "/Logs/");
    ASSERT_TRUE(fs::is_directory(dir.File("Logs")));
    // A file put inside shows whether the second call keeps the existing directory or makes it
    // anew.
    Orvane::Test::WriteFile(dir.File("Logs/kept.txt"), "kept");

    EXPECT_EQ(properties.GetLogPath(), dir.Path() + "/Logs/");
    EXPECT_EQ(Orvane::Test::ReadFile(dir.File("Logs/kept.txt")), "kept");
    EXPECT_FALSE(fs::exists(dir.File("Logs/Logs")));
}

TEST_F(ApplicationPropertiesInitialPath, LogPathFailsWhereTheFolderCannotBeMade)
{
    const auto& properties = CApplicationProperties::GetInstance();
    Orvane::Test::TempDir dir;
    Orvane::Test::WriteFile(dir.File("file"), "");
    // Two ways to fail: the parent folder does not exist, or the parent is a regular file that can
    // hold no directory.
    const std::string cases[] = {dir.File("missing/deeper"), dir.File("file")};
    for (const auto& initial : cases)
    {
        SCOPED_TRACE(initial);
        properties.SetInitialPath(initial);
        try
        {
            properties.GetLogPath();
            ADD_FAILURE() << "no exception";
        }
        catch (const std::runtime_error& e)
        {
            // The message must name the folder that could not be made, so that a user can find the
            // cause.
            EXPECT_NE(std::string(e.what()).find(initial + "/Logs"), std::string::npos) << e.what();
        }
        EXPECT_FALSE(fs::exists(initial + "/Logs"));
    }
    // Nothing was there yet to make the first case's parent.
    EXPECT_FALSE(fs::exists(dir.File("missing")));
}

// The lazy taking of the application's folder and the setting of another folder may meet on
// two threads; every read gives one of the two whole texts.
TEST(ApplicationPropertiesConcurrency, InitialPathIsSetAndReadOnSeveralThreads)
{
    // An object of its own, so the threads leave the shared instance alone.
    auto impl = Orvane::Utility::CreateApplicationPropertiesImpl("MFC");
    const std::string application = impl->GetApplicationPath();
    // Long enough to need heap storage, so an unguarded read during a change could meet freed
    // memory or a mixed text.
    const std::string other = "/another/initial/folder/with/a/name/longer/than/the/inline/buffer";
    std::atomic<int> unexpected{0};
    std::thread setter(
        [&]
        {
            for (int i = 0; i < 2000; ++i)
                impl->SetInitialPath(i % 2 == 0 ? other : std::string());
        });
    std::thread reader(
        [&]
        {
            for (int i = 0; i < 2000; ++i)
            {
                // Copied once and then compared with both texts; calling twice could see a change
                // in between and count a false error.
                const std::string seen = impl->GetInitialPath();
                if (seen != application && seen != other)
                    ++unexpected;
            }
        });
    setter.join();
    reader.join();
    EXPECT_EQ(unexpected.load(), 0);
}

TEST(ApplicationPropertiesFactory, MakesTheRegisteredImplementationOnly)
{
    auto impl = Orvane::Utility::CreateApplicationPropertiesImpl("MFC");
    ASSERT_NE(impl, nullptr);
    EXPECT_EQ(impl->GetApplicationPath(), RealFolderOf("/proc/self/exe"));
    // Each object keeps its own initial folder.
    impl->SetInitialPath("/somewhere");
    EXPECT_EQ(impl->GetInitialPath(), "/somewhere");
    // The shared instance still reports the executable's folder, so the change above stayed within
    // one object.
    EXPECT_EQ(CApplicationProperties::GetInstance().GetInitialPath(),
              RealFolderOf("/proc/self/exe"));

    // Keys must match exactly: a different case or a trailing blank is refused just like an
    // unknown name.
    for (const char* key : {"", "mfc", "WinNT", "MFC "})
    {
        SCOPED_TRACE(key);
        try
        {
            Orvane::Utility::CreateApplicationPropertiesImpl(key);
            ADD_FAILURE() << "no exception";
        }
        catch (const std::exception& e)
        {
            EXPECT_STREQ(e.what(), "Unknown Type");
        }
    }
}

} // namespace
