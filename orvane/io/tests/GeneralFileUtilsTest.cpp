// Tests of the file-name utilities: free numbered names, legal names, extensions, the folder and
// file checks (access cases as an unprivileged user) and the compound-document copy, checked
// with an independent reader.
#include "orvane/io/GeneralFileUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Process.h"
#include "TempDir.h"

namespace
{

using Orvane::Test::ReadFile;
using Orvane::Test::RunProcess;
using Orvane::Test::TempDir;
using Orvane::Test::WriteFile;
using Orvane::Utility::CGeneralFileUtils;
using FileValidity = CGeneralFileUtils::FileValidity;
using FolderValidity = CGeneralFileUtils::FolderValidity;
namespace stdfs = std::filesystem;

// The compound-document fixture runs its reader with this interpreter and skips its tests where it
// is missing.
const char* const kPython = "/usr/bin/python3";

// The checks look at names, existence and access, so one byte of content is enough.
void Touch(const std::string& path)
{
    WriteFile(path, "x");
}

TEST(GeneralFileUtils, UnusedIterationFindsTheFirstFreeNumberedName)
{
    TempDir dir;
    stdfs::create_directory(dir.File("data.old"));
    Touch(dir.File("table.csv"));
    Touch(dir.File("taken.csv"));
    Touch(dir.File("taken_2.csv"));
    Touch(dir.File("data.old/report"));
    Touch(dir.File("only.csv"));
    Touch(dir.File("only_5.csv"));
    Touch(dir.File("r\xc3\xa9sum\xc3\xa9.csv"));
    Touch(dir.File("top.csv"));
    // The two highest 32-bit numbers are taken so that the search has to end at the very last one.
    // A 32-bit counter stepped past it would wrap to 0 and go on.
    Touch(dir.File("top_4294967294.csv"));
    Touch(dir.File("top_4294967295.csv"));

    struct Case
    {
        const char* name;
        std::string path;
        std::uint32_t first;
        std::uint32_t last;
        std::string expected;
        bool found;
    };
    const std::uint32_t max = 4294967295u;
    // The range includes both ends, and the number goes in front of the extension. For taken.csv
    // the plain name and _2 exist, so _3 is returned; with the range 5 to 5 and only_5.csv taken,
    // the path comes back unchanged and found is false.
    const std::vector<Case> cases = {
        {"free name unchanged", dir.File("new.csv"), 2, 10, dir.File("new.csv"), true},
        {"first number", dir.File("table.csv"), 2, 10, dir.File("table_2.csv"), true},
        {"UTF-8 name", dir.File("r\xc3\xa9sum\xc3\xa9.csv"), 2, 10,
         dir.File("r\xc3\xa9sum\xc3\xa9_2.csv"), true},
        {"skips taken numbers", dir.File("taken.csv"), 2, 10, dir.File("taken_3.csv"), true},
        {"dot only in the folder", dir.File("data.old/report"), 2, 10,
         dir.File("data.old/report_2"), true},
        {"single candidate taken", dir.File("only.csv"), 5, 5, dir.File("only.csv"), false},
        {"first above last", dir.File("table.csv"), 3, 2, dir.File("table.csv"), false},
        {"numbers above INT_MAX unsigned", dir.File("table.csv"), 3000000000u, max,
         dir.File("table_3000000000.csv"), true},
        {"stops at the last number", dir.File("top.csv"), max - 1, max, dir.File("top.csv"), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The flag starts as the opposite of what is expected, so a call that does not set it
        // fails the case.
        bool found = !c.found;
        EXPECT_EQ(c.expected, CGeneralFileUtils::PathAndFile_GetUnusedIteration(c.path, found,
                                                                                c.first, c.last));
        EXPECT_EQ(c.found, found);
    }
}

TEST(GeneralFileUtils, MakeStringFilenameLegalReplacesEachForbiddenCharacter)
{
    struct Case
    {
        std::string text;
        std::string expected;
    };
    // One character replaces one character, so the length stays the same. Slash becomes &, colon a
    // semicolon, star and question mark an underscore, the double quote a single one, and angle
    // brackets, bar and backslash a hyphen. The bytes of UTF-8 letters pass through.
    const std::vector<Case> cases = {
        {"a/b:c*d?e", "a&b;c_d_e"},
        {"x<y>z|w", "x-y-z-w"},
        {"a\\b\"c", "a-b'c"},
        {"Report 2.final 09", "Report 2.final 09"},
        {"", ""},
        {"\xc3\xa9t\xc3\xa9:1", "\xc3\xa9t\xc3\xa9;1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        CGeneralFileUtils::MakeStringFilenameLegal(text);
        EXPECT_EQ(c.expected, text);
    }
}

TEST(GeneralFileUtils, ExtensionsComeFromTheFileNamePartOnly)
{
    struct Case
    {
        std::string path;
        std::string withDot;
        std::string withoutDot;
        bool dropped;
        std::string afterDrop;
    };
    // The extension starts at the last dot of the last path component, so the dot in r.v2 does not
    // count. A name ending in a dot has the extension "." and loses it, although the form without
    // the dot is empty.
    const std::vector<Case> cases = {
        {"report.final.csv", ".csv", "csv", true, "report.final"},
        {"report", "", "", false, "report"},
        {"report.", ".", "", true, "report"},
        {"/out/r.v2/table.csv", ".csv", "csv", true, "/out/r.v2/table"},
        {"/out/r.v2/table", "", "", false, "/out/r.v2/table"},
        {"", "", "", false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // The old text shows that the output is overwritten even when the path has no extension.
        std::string extension = "old";
        CGeneralFileUtils::GetExtension(c.path, extension, false);
        EXPECT_EQ(c.withDot, extension);
        CGeneralFileUtils::GetExtension(c.path, extension, true);
        EXPECT_EQ(c.withoutDot, extension);
        // The CString overloads run through the same table, so the two string types cannot drift
        // apart.
        CString framework = "old";
        CGeneralFileUtils::GetExtension(CString(c.path), framework, false);
        EXPECT_EQ(c.withDot, framework.ToStdString());

        std::string text = c.path;
        EXPECT_EQ(c.dropped, CGeneralFileUtils::DropExtension(text));
        EXPECT_EQ(c.afterDrop, text);
        CString frameworkText(c.path);
        EXPECT_EQ(c.dropped, CGeneralFileUtils::DropExtension(frameworkText));
        EXPECT_EQ(c.afterDrop, frameworkText.ToStdString());
    }
}

TEST(GeneralFileUtils, ValidateFolderChecksNamesAndExistence)
{
    TempDir dir;
    Touch(dir.File("file.txt"));
    const std::string illegal = "Folder name contains illegal characters (i.e. ?*<>:\").";
    struct Case
    {
        const char* name;
        std::string folder;
        bool mustExist;
        FolderValidity expected;
        std::string message;
    };
    // With mustExist false only the name is examined, so the /work paths need not exist. Bar and
    // backslash are accepted in a folder name, although MakeStringFilenameLegal replaces both.
    const std::vector<Case> cases = {
        {"missing, not required", "/work/out", false, FolderValidity::Valid, "(unchanged)"},
        {"question mark", "/work/o?t", false, FolderValidity::IllegalCharacters, illegal},
        {"colon after the root", "/work:x", false, FolderValidity::IllegalCharacters, illegal},
        {"each of *<>\"", "/a*b<c>d\"e", false, FolderValidity::IllegalCharacters, illegal},
        {"root alone", "/", false, FolderValidity::Valid, "(unchanged)"},
        {"bar and backslash pass", "/a|b\\c", false, FolderValidity::Valid, "(unchanged)"},
        {"existing folder", dir.Path(), true, FolderValidity::Valid, "(unchanged)"},
        {"missing folder", dir.File("none"), true, FolderValidity::NotAccessible,
         "Folder does not exist."},
        {"a file", dir.File("file.txt"), true, FolderValidity::NotAFolder, "Not a folder."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The message is written only when the check fails; valid cases keep this starting text.
        CString message("(unchanged)");
        EXPECT_EQ(c.expected, CGeneralFileUtils::ValidateFolder(c.folder, message, c.mustExist));
        EXPECT_EQ(c.message, message.ToStdString());
    }
}

// Runs the test's body in a folder of its own, so relative names have a known meaning.
class ScopedWorkingDirectory
{
public:
    // The old folder is read in the initialiser, before the body changes it. The working directory
    // belongs to the whole process, so the destructor puts it back even when an assertion ends the
    // test early.
    explicit ScopedWorkingDirectory(const std::string& folder) : m_old(stdfs::current_path())
    {
        stdfs::current_path(folder);
    }
    ~ScopedWorkingDirectory() { stdfs::current_path(m_old); }

private:
    stdfs::path m_old;
};

TEST(GeneralFileUtils, ValidateFileChecksTheFileNamePart)
{
    TempDir dir;
    stdfs::create_directory(dir.File("work"));
    Touch(dir.File("table.csv"));
    // Declared after the temporary folder, so it is destroyed first and the process has left the
    // folder by the time it is removed.
    ScopedWorkingDirectory inDir(dir.Path());
    const std::string illegal = "File name contains illegal characters (i.e. \\/?*<>:\").";
    const std::string required = "A filename is required.";
    struct Case
    {
        const char* name;
        std::string file;
        bool mustExist;
        bool allowEmpty;
        FileValidity expected;
        std::string message;
    };
    // The rows also fix which check wins. A dot is refused even where an empty name is allowed,
    // and a wrong character in the folder part goes unnoticed. An existing folder gives
    // IllegalCharacters by its full name but IsFolder by a relative one, so callers must expect
    // both codes.
    const std::vector<Case> cases = {
        {"dot even when empty is allowed", ".", false, true, FileValidity::NameRequired, required},
        {"empty not allowed", "", false, false, FileValidity::NameRequired, required},
        {"empty allowed", "", false, true, FileValidity::Valid, "(unchanged)"},
        {"only the file name is examined", "/wo:rk/table.csv", false, false, FileValidity::Valid,
         "(unchanged)"},
        {"illegal file name", "/work/ta?le.csv", false, false, FileValidity::IllegalCharacters,
         illegal},
        {"backslash in the name", "a\\b.csv", false, false, FileValidity::IllegalCharacters,
         illegal},
        {"full name of an existing folder", dir.File("work"), false, false,
         FileValidity::IllegalCharacters, illegal},
        {"relative name of an existing folder", "work", false, false, FileValidity::IsFolder,
         "This is a folder, not a file."},
        {"missing file required", dir.File("none.csv"), true, false, FileValidity::DoesNotExist,
         "File does not exist."},
        {"existing file", dir.File("table.csv"), true, false, FileValidity::Valid, "(unchanged)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CString message("(unchanged)");
        EXPECT_EQ(c.expected,
                  CGeneralFileUtils::ValidateFile(c.file, c.mustExist, message, c.allowEmpty));
        EXPECT_EQ(c.message, message.ToStdString());
    }
}

// Access checks mean nothing as root, so the checks run in a helper as "nobody" then.
TEST(GeneralFileUtils, ReadWriteAccessIsCheckedForTheCallingUser)
{
    const std::string helper = std::string(ORVANE_HELPER_DIR) + "/GeneralFileUtilsAccessHelper";
    std::vector<std::string> prefix;
    // Root passes permission checks whatever the mode bits say, so the read-only cases would come
    // out as accessible.
    if (::geteuid() == 0)
    {
        if (::access("/usr/bin/setpriv", X_OK) != 0)
        {
            GTEST_SKIP() << "running as root without setpriv: access cases cannot be tried";
        }
        // Clearing the groups matters as much as changing the ids: root's supplementary groups
        // would stay with the process and could still grant access. The double dash ends setpriv's
        // own options, so what follows is run as the command.
        prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    }
    // The other user has to pass through this folder to reach the entries below it, hence the mode
    // 0755. Without that, even the open cases could fail.
    TempDir dir;
    ::chmod(dir.Path().c_str(), 0755);
    // The entries are created first and get their modes afterwards, because chmod is not narrowed
    // by the umask as the mode given at creation is.
    stdfs::create_directory(dir.File("open"));
    stdfs::create_directory(dir.File("readonly"));
    Touch(dir.File("open.csv"));
    Touch(dir.File("readonly.csv"));
    ::chmod(dir.File("open").c_str(), 0777);
    ::chmod(dir.File("readonly").c_str(), 0555);
    ::chmod(dir.File("open.csv").c_str(), 0666);
    ::chmod(dir.File("readonly.csv").c_str(), 0444);

    struct Case
    {
        const char* kind;
        std::string path;
        std::string expected;
    };
    // Each expected text is the helper's output line: the numeric result code, a space and the
    // message. Code 2 means missing access for folders and files alike.
    const std::vector<Case> cases = {
        {"folder", dir.File("open"), "0 (unchanged)"},
        {"folder", dir.File("readonly"), "2 Folder does not have read/write access."},
        {"file", dir.File("open.csv"), "0 (unchanged)"},
        {"file", dir.File("readonly.csv"), "2 File does not have read/write access."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        std::vector<std::string> arguments = prefix;
        // When the test does not run as root the prefix is empty, and the helper itself is the
        // program started.
        arguments.insert(arguments.end(), {helper, c.kind, c.path});
        const Orvane::Test::ProcessResult result = RunProcess(arguments);
        // The helper exits with 0 whatever the check finds, so another exit code means that it
        // could not be run properly and its output says nothing.
        ASSERT_EQ(0, result.exitCode) << result.err;
        EXPECT_EQ(c.expected + "\n", result.out);
    }
}

// The copy is compared with its source through olefile, a reader independent of ours.
class CompoundCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the tests can rely on the
        // reader being there.
        if (::access(kPython, X_OK) != 0)
        {
            GTEST_SKIP() << kPython << " is not installed";
        }
        m_source = m_dir.File("source.xls");
        // Each test works on its own copy of the document, so the shared test data stays as it is
        // even if a copy goes wrong.
        WriteFile(m_source, ReadFile(std::string(ORVANE_TEST_DATA_DIR) + "/compound_tree.cfb"));
    }

    // Comparing two dumps compares what the documents hold, not how their sectors are laid out on
    // disk. EXPECT is used because a fatal assertion cannot stand in a function that returns a
    // value.
    static std::string Dump(const std::string& path)
    {
        const Orvane::Test::ProcessResult result =
            RunProcess({kPython, std::string(ORVANE_TEST_DATA_DIR) + "/dump_compound.py", path});
        EXPECT_EQ(0, result.exitCode) << result.err;
        return result.out;
    }

    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : stdfs::directory_iterator(m_dir.Path()))
        {
            names.push_back(entry.path().filename().string());
        }
        // A directory iterator gives its entries in no fixed order, so the names are sorted before
        // they are compared with a list.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir m_dir;
    std::string m_source;
};

TEST_F(CompoundCopy, KeepsTreeBytesAndClassIds)
{
    const std::string expected = Dump(m_source);
    // These lines have to be in the source's dump first: if the reader printed nothing for both
    // files, the comparison below would hold without showing anything.
    ASSERT_NE(std::string::npos, expected.find("root 00020820-0000-0000-c000-000000000046\n"));
    ASSERT_NE(std::string::npos,
              expected.find("storage Sub/Deeper 0fedcba9-8765-4321-8fed-cba987654321\n"));
    ASSERT_NE(std::string::npos, expected.find("stream Big  5000 "));

    const std::string target = m_dir.File("copy.xls");
    EXPECT_TRUE(CGeneralFileUtils::CopyCompoundFile(m_source.c_str(), target.c_str()));
    EXPECT_EQ(expected, Dump(target));

    // An existing target is replaced, and no temporary file is left behind.
    WriteFile(target, "not a compound document");
    EXPECT_TRUE(CGeneralFileUtils::CopyCompoundFile(m_source.c_str(), target.c_str()));
    EXPECT_EQ(expected, Dump(target));
    EXPECT_EQ((std::vector<std::string>{"copy.xls", "source.xls"}), FolderEntries());
}

TEST_F(CompoundCopy, RefusesToCopyAFileOntoItself)
{
    const std::string original = ReadFile(m_source);
    // Both links lead to the source, but comparing names could not show it for the hard link: it
    // is a second name for the same file, with no path to resolve.
    stdfs::create_symlink(m_source, m_dir.File("link.xls"));
    stdfs::create_hard_link(m_source, m_dir.File("hard.xls"));
    // The "./source.xls" case names the source only while the working directory is the fixture's
    // folder.
    ScopedWorkingDirectory inDir(m_dir.Path());
    struct Case
    {
        const char* name;
        std::string target;
    };
    const std::vector<Case> cases = {
        {"same text", m_source},
        {"through ./", "./source.xls"},
        {"through a doubled separator", m_dir.Path() + "//source.xls"},
        {"through a symbolic link", m_dir.File("link.xls")},
        {"through a hard link", m_dir.File("hard.xls")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(CGeneralFileUtils::CopyCompoundFile(m_source.c_str(), c.target.c_str()));
        // A copy that opened its target for writing before noticing would have emptied the source,
        // so the contents are compared after each refusal.
        EXPECT_EQ(original, ReadFile(m_source));
    }
    EXPECT_TRUE(stdfs::is_symlink(m_dir.File("link.xls")));
}

TEST_F(CompoundCopy, FailuresLeaveTheTargetAsItWas)
{
    const std::string target = m_dir.File("target.xls");
    WriteFile(target, "old contents");
    WriteFile(m_dir.File("plain.txt"), "this is no compound document, only text of some length");
    struct Case
    {
        const char* name;
        std::string source;
    };
    const std::vector<Case> cases = {
        {"missing source", m_dir.File("missing.xls")},
        {"not a compound document", m_dir.File("plain.txt")},
        {"empty source name", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(CGeneralFileUtils::CopyCompoundFile(c.source.c_str(), target.c_str()));
        EXPECT_EQ("old contents", ReadFile(target));
    }
    // The listing shows that no failed attempt left a temporary file beside the target.
    EXPECT_EQ((std::vector<std::string>{"plain.txt", "source.xls", "target.xls"}), FolderEntries());

    // Null names and a target whose folder does not exist are reported through the return value
    // like the other failures.
    EXPECT_FALSE(CGeneralFileUtils::CopyCompoundFile(nullptr, target.c_str()));
    EXPECT_FALSE(CGeneralFileUtils::CopyCompoundFile(m_source.c_str(), nullptr));
    EXPECT_FALSE(
        CGeneralFileUtils::CopyCompoundFile(m_source.c_str(), m_dir.File("no/such/t.xls").c_str()));
}

TEST_F(CompoundCopy, ATargetLinkIsReplacedAtTheFileItNames)
{
    // The file behind the link lies in another folder than the link. The copy has to follow the
    // link before it replaces anything; replacing by the link's own name would turn the link into
    // a file and leave book.xls old.
    stdfs::create_directory(m_dir.File("real"));
    const std::string real = m_dir.File("real/book.xls");
    WriteFile(real, "old");
    const std::string link = m_dir.File("link.xls");
    stdfs::create_symlink(real, link);
    EXPECT_TRUE(CGeneralFileUtils::CopyCompoundFile(m_source.c_str(), link.c_str()));
    EXPECT_TRUE(stdfs::is_symlink(link));
    EXPECT_EQ(Dump(m_source), Dump(real));
}

} // namespace
