// CFDSSmvFileReader: reading the sections of a Smokeview index.
#include "orvane/imported/FDSSmvFileReader.h"

#include "orvane/core/Tokenizer.h"
#include "orvane/platform/StdioFile.h"
#include "orvane/platform/internal/CLocale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <vector>

namespace
{

// Reads a Smokeview index in a single pass during construction, then only hands out the results.
// ProcessFile looks for section keywords and passes the open file to the matching section reader,
// which takes its own lines from it, so the loop resumes after the section. The section readers
// append to lists in file order, except that the boxes of "PDIM" merge into one extent. Numbers go
// through the helpers below, which make short lines and host locales harmless to the parsing.
const CString c_blanks(" \t");

// atof as the C locale reads it: an index written by FDS always has a decimal point, whatever
// locale the host has set.
double CAtof(const char* text)
{
    // Under a locale with a decimal comma, plain atof would read "1.5" as 1. It serves only as the
    // fallback when no C locale handle is available.
    const locale_t c_locale = Orvane::Platform::CLocaleHandle();
    return c_locale != static_cast<locale_t>(0) ? strtod_l(text, nullptr, c_locale)
                                                : std::atof(text);
}

// Narrowing a double beyond the float range is undefined; the hardware's answer is infinity.
float NarrowToFloat(double value)
{
    // 1e39 becomes infinity and −1e39 its negative; NaN fails both comparisons and passes through
    // the cast as NaN.
    constexpr double max = std::numeric_limits<float>::max();
    if (value > max)
        return std::numeric_limits<float>::infinity();
    if (value < -max)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

/// The first `count` tokens of the line; missing ones are empty.
std::vector<CString> Tokens(const CString& line, std::size_t count)
{
    // Sized up front, so callers may index every token even on a short line: "10 20" after "GRID"
    // gives a z count of 0.
    std::vector<CString> tokens(count);
    Orvane::Utility::CTokenizer tokenizer(line, c_blanks);
    for (std::size_t i = 0; i < count; ++i)
        if (!tokenizer.Next(tokens[i]))
            break;
    return tokens;
}

} // namespace

CFDSSmvFileReader::CFDSSmvFileReader(const std::string& path) : CFDSFileReaderBase(path)
{
    // The base constructor has already opened the stream or thrown, so m_file is set here.
    ProcessFile();
}

CFDSSmvFileReader::~CFDSSmvFileReader() = default;

bool CFDSSmvFileReader::GetFirstPlot3D(Plot3DInfo& info)
{
    if (m_plot3D.empty())
        return false;
    info = m_plot3D.front();
    return true;
}

void CFDSSmvFileReader::ProcessFile()
{
    CStdioFile file(m_file);
    CString line;
    while (file.ReadString(line))
    {
        // Only the prefix is compared, because a "PL3D" line carries its time and mesh number
        // behind the keyword. Nothing is trimmed, so an indented keyword does not match.
        const CString keyword = line.Left(4);
        if (keyword.GetLength() < 4)
            continue;
        if (keyword.CompareNoCase("GRID") == 0)
            ReadGridInformation(file);
        else if (keyword.CompareNoCase("PDIM") == 0)
            ReadDimensionInformation(file);
        else if (keyword.CompareNoCase("SLCF") == 0)
            ReadSliceInformation(file);
        else if (keyword.CompareNoCase("PL3D") == 0)
            ReadPlot3DInformation(file, line);
    }
}

void CFDSSmvFileReader::ReadGridInformation(CStdioFile& file)
{
    CString line;
    if (!file.ReadString(line))
        return;
    const std::vector<CString> tokens = Tokens(line, 3);
    GridInfo grid;
    grid.m_x = std::atoi(tokens[0]);
    grid.m_y = std::atoi(tokens[1]);
    grid.m_z = std::atoi(tokens[2]);
    m_grids.push_back(grid);
}

void CFDSSmvFileReader::ReadDimensionInformation(CStdioFile& file)
{
    CString line;
    if (!file.ReadString(line))
        return;
    const std::vector<CString> tokens = Tokens(line, 6);
    // The line pairs minimum and maximum per axis: "0 10 0 5 0 3" gives low (0, 0, 0) and high
    // (10, 5, 3).
    const VECTOR3 low{CAtof(tokens[0]), CAtof(tokens[2]), CAtof(tokens[4])};
    const VECTOR3 high{CAtof(tokens[1]), CAtof(tokens[3]), CAtof(tokens[5])};
    // Each mesh of a multi-mesh run has its own box; the domain covers them all.
    if (!m_haveExtent)
    {
        // The first box is taken as it stands; merging it with the zero defaults would stretch a
        // domain from 5 to 10 down to 0.
        m_bottomLeft = low;
        m_topRight = high;
        m_haveExtent = true;
        return;
    }
    m_bottomLeft.x = std::min(m_bottomLeft.x, low.x);
    m_bottomLeft.y = std::min(m_bottomLeft.y, low.y);
    m_bottomLeft.z = std::min(m_bottomLeft.z, low.z);
    m_topRight.x = std::max(m_topRight.x, high.x);
    m_topRight.y = std::max(m_topRight.y, high.y);
    m_topRight.z = std::max(m_topRight.z, high.z);
}

void CFDSSmvFileReader::ReadSliceInformation(CStdioFile& file)
{
    SliceInfo slice;
    CString* texts[] = {&slice.m_fileName, &slice.m_longName, &slice.m_shortName, &slice.m_units};
    // The array follows the order of the lines in the file. The results are not checked, so a
    // section cut short by the end of the file still adds an entry.
    for (CString* text : texts)
        file.ReadString(*text);
    m_slices.push_back(slice);
}

void CFDSSmvFileReader::ReadPlot3DInformation(CStdioFile& file, const CString& keywordLine)
{
    // Token 0 is the keyword itself, so "PL3D 30.5 2" gives time 30.5 and mesh 2.
    const std::vector<CString> tokens = Tokens(keywordLine, 3);
    Plot3DInfo info;
    info.m_time = NarrowToFloat(CAtof(tokens[1]));
    info.m_mesh = std::atoi(tokens[2]);
    for (CString& text : info.m_texts)
        file.ReadString(text);
    m_plot3D.push_back(info);
}
