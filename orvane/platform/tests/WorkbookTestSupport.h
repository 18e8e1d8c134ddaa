// Helpers of the workbook tests: an owning pointer for workbooks and the independent readers.
#pragma once

#include "orvane/platform/Workbook.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>

#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace Orvane::Test
{

struct WorkbookReleaser
{
    void operator()(Orvane::Platform::CWorkbook* book) const { book->release(); }
};
/// A workbook released when the pointer goes.
using WorkbookPtr = std::unique_ptr<Orvane::Platform::CWorkbook, WorkbookReleaser>;

/// Runs a script with Debian's python3 (which has openpyxl and xlrd) on one file; its output.
inline std::string RunPython(const std::string& script, const std::string& argument)
{
    struct stat info;
    EXPECT_EQ(0, ::stat("/usr/bin/python3", &info)) << "Debian's python3 is part of the set-up";
    const ProcessResult result = RunProcess({"/usr/bin/python3", "-c", script, argument});
    EXPECT_EQ(0, result.exitCode) << result.err;
    return result.out;
}

/// Converts every sheet of a workbook in `dir` to <stem>-<sheet>.csv there with LibreOffice,
/// values as shown; false (and a test failure) when the conversion fails.
inline bool ConvertToCsvWithLibreOffice(const TempDir& dir, const std::string& file)
{
    struct stat info;
    EXPECT_EQ(0, ::stat("/usr/bin/soffice", &info)) << "LibreOffice is part of the set-up";
    const ProcessResult result = RunProcess(
        {"/usr/bin/soffice", "-env:UserInstallation=file://" + dir.File("profile"), "--headless",
         "--norestore", "--convert-to",
         "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true,false,false,-1",
         "--outdir", dir.Path(), dir.File(file)});
    EXPECT_EQ(0, result.exitCode) << result.err;
    return result.exitCode == 0;
}

} // namespace Orvane::Test
