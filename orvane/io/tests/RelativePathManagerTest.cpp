// Tests of the relative-path manager with POSIX paths: relative and absolute names, names below
// the base, full names, folder creation and the process-wide manager.
#include "orvane/io/RelativePathManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"

namespace
{

using Orvane::Test::TempDir;
namespace stdfs = std::filesystem;

// One table is put to the three overloads, for standard string, framework string and Boost path,
// so they cannot drift apart.
TEST(RelativePathManager, OnlyNamesFromTheRootAreAbsolute)
{
    const CRelativePathManager manager(std::string("/project"));
    struct Case
    {
        std::string path;
        bool relative;
    };
    // Only a leading slash makes a name absolute. Drive letters and leading backslashes are
    // ordinary characters here, so "C:\\a" and "\\a" count as relative, and so does the empty
    // name.
    const std::vector<Case> cases = {
        {"/a", false},  {"//server/share", false},
        {"/", false},   {"a/b", true},
        {"a", true},    {"./a", true},
        {"../a", true}, {"C:\\a", true},
        {"\\a", true},  {"", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.relative, manager.IsPathRelative(c.path));
        EXPECT_EQ(c.relative, manager.IsPathRelative(CString(c.path)));
        EXPECT_EQ(c.relative, manager.IsPathRelative(boost::filesystem::path(c.path)));
    }
}

// Lists the direct children only. Directory iteration has no defined order, so the names are
// sorted to make them comparable with a fixed list.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : stdfs::directory_iterator(folder))
    {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A real base folder, so that the framework-string form can find existing directories.
class BaseFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two levels below the test's folder, so names that climb out still land inside it.
        m_base = m_dir.File("top/Project");
        // The data folder exists on disk, while a.csv inside it is never created, so the cases
        // cover both existing and missing targets.
        stdfs::create_directories(m_base + "/data");
        // A sibling whose name starts with the base's name catches a comparison that looks only at
        // the leading characters.
        stdfs::create_directories(m_dir.File("top/ProjectX"));
    }

    TempDir m_dir;
    std::string m_base;
};

// The answer and the output go together: a name below the base yields the rest without a leading
// separator, and any other name leaves the output alone.
TEST_F(BaseFolder, FrameworkFormTellsWhatLiesBelowTheBase)
{
    const CRelativePathManager manager{CString(m_base)};
    std::string upper = m_base;
    // The last 7 characters are the folder name "Project", so only that element changes case and
    // the rest of the path stays valid.
    upper.replace(upper.size() - 7, 7, "PROJECT");
    struct Case
    {
        const char* name;
        std::string path;
        bool below;
        std::string relative;
    };
    const std::vector<Case> cases = {
        {"a file below", m_base + "/data/a.csv", true, "data/a.csv"},
        {"an existing folder below", m_base + "/data", true, "data"},
        {"the base itself", m_base, true, ""},
        {"the base with a separator", m_base + "/", true, ""},
        {"another case is another folder", upper + "/data/a.csv", false, "(unchanged)"},
        {"a longer folder name", m_dir.File("top/ProjectX/a.csv"), false, "(unchanged)"},
        {"the parent", m_dir.File("top"), false, "(unchanged)"},
        {"a relative name", "data/a.csv", false, "(unchanged)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The marker text is restored for each case, so a refusal that still writes to the output
        // is noticed.
        CString relative("(unchanged)");
        EXPECT_EQ(c.below, manager.IsPathRelativeToBase(CString(c.path), &relative));
        EXPECT_EQ(c.relative, relative.ToStdString());
        // The output pointer is optional; passing null must not change the answer.
        EXPECT_EQ(c.below, manager.IsPathRelativeToBase(CString(c.path), nullptr));
    }

    // A base stored with a trailing separator never matches.
    const CRelativePathManager trailing{CString(m_base + "/")};
    EXPECT_FALSE(trailing.IsPathRelativeToBase(CString(m_base + "/data/a.csv"), nullptr));
}

// No /project folder is set up, so the results follow from comparing the names and not from
// looking at the disk.
TEST(RelativePathManager, StandardFormWorksOnTheTextsAlone)
{
    const CRelativePathManager manager(std::string("/project"));
    struct Case
    {
        const char* name;
        std::string path;
        bool below;
        std::string relative;
    };
    // "/projectX/a.csv" begins with the whole base text but is refused, because the match has to
    // end at a separator or at the end of the name. Case matters too.
    const std::vector<Case> cases = {
        {"a file below", "/project/data/a.csv", true, "data/a.csv"},
        {"the base itself", "/project", true, ""},
        {"the base with a separator", "/project/", true, ""},
        {"a longer folder name", "/projectX/a.csv", false, "(unchanged)"},
        {"another case", "/Project/data/a.csv", false, "(unchanged)"},
        {"a relative name", "data/a.csv", false, "(unchanged)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string relative = "(unchanged)";
        EXPECT_EQ(c.below, manager.IsPathRelativeToBase(c.path, &relative));
        EXPECT_EQ(c.relative, relative);
    }

    // Without a base no absolute name lies below it (it would lose its leading separator).
    const CRelativePathManager empty;
    std::string relative = "(unchanged)";
    EXPECT_FALSE(empty.IsPathRelativeToBase(std::string("/etc/passwd"), &relative));
    EXPECT_EQ("(unchanged)", relative);
}

// An empty name stands for the base itself. "/project/" is refused although IsPathRelativeToBase
// accepts it, because a trailing separator adds one more element when a path is compared piece by
// piece.
TEST(RelativePathManager, IsBaseFolderComparesElementByElement)
{
    const CRelativePathManager manager(std::string("/project"));
    struct Case
    {
        std::string path;
        bool isBase;
    };
    const std::vector<Case> cases = {
        {"", true},          {"/project", true},    {"/project/", false},
        {"/Project", false}, {"/project/a", false}, {"project", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.isBase, manager.IsBaseFolder(c.path));
        EXPECT_EQ(c.isBase, manager.IsBaseFolder(CString(c.path)));
    }
}

// The call reports three things: whether a full name could be given, the name itself, and whether
// the input was relative.
TEST(RelativePathManager, GenerateFullPathBuildsNamesBelowTheBase)
{
    struct Case
    {
        const char* name;
        std::string base;
        const char* path;
        bool useBase;
        bool answer;
        std::string result;
        bool wasRelative;
    };
    // The sole refusal is a relative name with useBase false, and it leaves the text untouched
    // though wasRelative is still set. A base ending in a separator does not get a second one, and
    // an empty base adds none, so "data\\a.csv" becomes "data/a.csv".
    const std::vector<Case> cases = {
        {"relative", "/project", "data/a.csv", true, true, "/project/data/a.csv", true},
        {"stored with backslashes", "/project", "data\\a.csv", true, true, "/project/data/a.csv",
         true},
        {"relative without the base", "/project", "data/a.csv", false, false, "(unchanged)", true},
        {"absolute", "/project", "/d/x.csv", true, true, "/d/x.csv", false},
        {"absolute without the base", "/project", "/d/x.csv", false, true, "/d/x.csv", false},
        {"base with a separator", "/project/", "a.csv", true, true, "/project/a.csv", true},
        {"empty base", "", "data\\a.csv", true, true, "data/a.csv", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CRelativePathManager manager(c.base);
        std::string text = "(unchanged)";
        // Starts as the opposite of the expected value, so a call that forgets to set the flag
        // fails the test.
        bool wasRelative = !c.wasRelative;
        EXPECT_EQ(c.answer, manager.GenerateFullPath(c.path, c.useBase, text, wasRelative));
        EXPECT_EQ(c.result, text);
        EXPECT_EQ(c.wasRelative, wasRelative);

        CString framework("(unchanged)");
        // The first call has already set the flag, so it is flipped again before the
        // framework-string overload is tried.
        wasRelative = !c.wasRelative;
        EXPECT_EQ(c.answer, manager.GenerateFullPath(c.path, c.useBase, framework, wasRelative));
        EXPECT_EQ(c.result, framework.ToStdString());
        EXPECT_EQ(c.wasRelative, wasRelative);
    }
}

// The two overloads treat an empty name differently, and callers that switch between them must
// expect it. Both give "/project/", but the framework form with useBase false succeeds and reports
// the name as not relative.
TEST(RelativePathManager, GenerateFullPathOfTheEmptyOrNullName)
{
    const CRelativePathManager manager(std::string("/project"));
    CString framework;
    bool wasRelative = false;
    EXPECT_TRUE(manager.GenerateFullPath("", false, framework, wasRelative));
    EXPECT_EQ("/project/", framework.ToStdString());
    EXPECT_FALSE(wasRelative);

    for (const bool useBase : {true, false})
    {
        std::string text;
        wasRelative = false;
        // The standard form returns useBase as its answer, yet fills in the text even when it
        // returns false. A caller cannot take a false return as proof that the output is unchanged
        // here.
        EXPECT_EQ(useBase, manager.GenerateFullPath("", useBase, text, wasRelative));
        EXPECT_EQ("/project/", text);
        EXPECT_TRUE(wasRelative);
    }

    std::string text = "(unchanged)";
    // A null name is refused by both overloads, and the standard string keeps its earlier content.
    EXPECT_FALSE(manager.GenerateFullPath(nullptr, true, text, wasRelative));
    EXPECT_EQ("(unchanged)", text);
    EXPECT_FALSE(manager.GenerateFullPath(nullptr, true, framework, wasRelative));

    std::string emptyBase = "(unchanged)";
    // With neither a base nor a name the call still succeeds, and the result is empty, not a lone
    // separator.
    EXPECT_TRUE(CRelativePathManager().GenerateFullPath("", true, emptyBase, wasRelative));
    EXPECT_EQ("", emptyBase);
}

// The last element is taken as a file name, so only the folders before it are created and the file
// itself is not.
TEST_F(BaseFolder, CheckAndCreateRelativeSubfoldersStaysBelowTheBase)
{
    const CRelativePathManager manager(m_base);
    EXPECT_TRUE(manager.CheckAndCreateRelativeSubfolders("out/run1/table.csv"));
    EXPECT_TRUE(stdfs::is_directory(m_base + "/out/run1"));
    EXPECT_FALSE(stdfs::exists(m_base + "/out/run1/table.csv"));
    // Repeating the call succeeds, so folders that already exist are no error.
    EXPECT_TRUE(manager.CheckAndCreateRelativeSubfolders("out/run1/table.csv"));
    EXPECT_TRUE(manager.CheckAndCreateRelativeSubfolders("out\\run2\\table.csv"));
    EXPECT_TRUE(stdfs::is_directory(m_base + "/out/run2"));
    // There is no folder part to create, and that counts as success.
    EXPECT_TRUE(manager.CheckAndCreateRelativeSubfolders("table.csv"));
    // The dots are resolved before anything is created: "a/../b" becomes "b", and no folder "a" is
    // left behind.
    EXPECT_TRUE(manager.CheckAndCreateRelativeSubfolders("a/../b/t.csv"));
    EXPECT_TRUE(stdfs::is_directory(m_base + "/b"));
    EXPECT_FALSE(stdfs::exists(m_base + "/a"));

    // An ordinary file where a folder would be needed must make the creation fail.
    Orvane::Test::WriteFile(m_base + "/file.txt", "x");
    // The absolute name's folder exists: the refusal is for the name, not a failed creation.
    stdfs::create_directory(m_dir.File("abs"));
    // Kept in a named string because the table below stores only its character pointer.
    const std::string absolute = m_dir.File("abs/sub/f.csv");
    struct Case
    {
        const char* name;
        const char* file;
    };
    // From top/Project, "../../x" would land beside top, while "a/../../y" and "..\\z" would land
    // inside top. All three places are covered by the listings at the end.
    const std::vector<Case> cases = {
        {"climbs out", "../../x/f.csv"},
        {"climbs out after a folder", "a/../../y/f.csv"},
        {"climbs out with backslashes", "..\\z\\f.csv"},
        {"absolute", absolute.c_str()},
        {"a file in the way", "file.txt/sub/t.csv"},
        {"null", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(manager.CheckAndCreateRelativeSubfolders(c.file));
    }
    EXPECT_FALSE(stdfs::exists(m_dir.File("abs/sub")));
    // Full listings find a stray folder under any name, not just the ones the cases mention.
    EXPECT_EQ((std::vector<std::string>{"abs", "top"}), Entries(m_dir.Path()));
    EXPECT_EQ((std::vector<std::string>{"Project", "ProjectX"}), Entries(m_dir.File("top")));
}

// The text getters return references to storage shared by the managers, while the base folder
// itself belongs to each manager.
TEST(RelativePathManager, BaseFolderTextsAndCopies)
{
    CRelativePathManager first(std::string("/one"));
    const CRelativePathManager second(boost::filesystem::path("/two"));
    EXPECT_TRUE(first.HasBaseFolder());
    EXPECT_FALSE(first.IsEmpty());
    EXPECT_TRUE(CRelativePathManager().IsEmpty());
    EXPECT_FALSE(CRelativePathManager().HasBaseFolder());

    const std::string& a = first.GetBaseFolderString();
    const std::string& b = second.GetBaseFolderString();
    // Both references have the same address, so the second call has overwritten what the first one
    // returned. Code that needs the texts of two managers at once must copy the first before
    // asking for the second.
    EXPECT_EQ(&a, &b);
    EXPECT_EQ("/two", a);
    const CString& c = first.GetBaseFolderCString();
    EXPECT_EQ(&c, &second.GetBaseFolderCString());
    EXPECT_EQ("/two", c.ToStdString());

    // The copy holds its own base: changing the original to "/three" afterwards leaves it at
    // "/one".
    CRelativePathManager copy(first);
    first.SetBaseFolder("/three");
    EXPECT_EQ("/one", copy.GetBaseFolderString());
    copy = second;
    EXPECT_EQ("/two", copy.GetBaseFolderString());
    // The cast selects the character-pointer overload; a null pointer clears the base.
    first.SetBaseFolder(static_cast<const char*>(nullptr));
    EXPECT_TRUE(first.IsEmpty());
}

// Passing a base to GetManager changes the one existing manager and does not create another, so
// references obtained earlier see the new base too.
TEST(RelativePathManager, TheProcessWideManagerKeepsItsBase)
{
    CRelativePathManager& manager = CRelativePathManagerSingleton::GetManager(std::string("/p1"));
    EXPECT_EQ(&manager, &CRelativePathManagerSingleton::GetManager());
    EXPECT_EQ("/p1", CRelativePathManagerSingleton::GetManager().GetBaseFolderString());
    EXPECT_EQ(&manager, &CRelativePathManagerSingleton::GetManager(CString("/p2")));
    EXPECT_EQ("/p2", manager.GetBaseFolderString());
    EXPECT_EQ(&manager, &CRelativePathManagerSingleton::GetManager(boost::filesystem::path("/p3")));
    EXPECT_EQ("/p3", manager.GetBaseFolderString());
    // The manager outlives this test, so its base is emptied to keep "/p3" from showing up in
    // other tests of the same process.
    manager.SetBaseFolder(boost::filesystem::path());
}

} // namespace
