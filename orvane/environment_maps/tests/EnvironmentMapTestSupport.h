// Fixtures of the environment-map tests: synthetic Smokeview cases and copies of real FDS runs.
#pragma once

#include "orvane/imported/tests/FDSReaderTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/Process.h"

namespace EnvMapTest
{

// Writes one Plot3D file with Python's struct (through the fixture generator's record writer):
// value q·10000 + k·100 + j·10 + i + base of quantity q at node (i, j, k).
const char* const c_plot3DScript = R"(
import sys
sys.path.insert(0, sys.argv[1])
import fds_fixtures
path, nx, ny, nz, base = sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), float(sys.argv[6])
values = [q * 10000.0 + k * 100.0 + j * 10.0 + i + base
          for q in range(1, 6) for k in range(nz) for j in range(ny) for i in range(nx)]
open(path, 'wb').write(fds_fixtures.plot3d(nx, ny, nz, values))
)";

// Writes a horizontal slice file of NX by NY with steps at the given times; step s (from 1)
// holds s·1000 + j·10 + i at cell (i, j).
const char* const c_sliceScript = R"(
import sys
sys.path.insert(0, sys.argv[1])
import fds_fixtures
path, nx, ny = sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
bounds = (0, nx - 1, 0, ny - 1, 0, 0)
data = fds_fixtures.slice_header(bounds)
for s, t in enumerate(sys.argv[5:], 1):
    data += fds_fixtures.slice_step(float(t), fds_fixtures.slice_values(bounds, s))
open(path, 'wb').write(data)
)";

inline void RunPython(const char* script, const std::vector<std::string>& arguments)
{
    std::vector<std::string> command = {"/usr/bin/python3", "-c", script,
                                        ORVANE_SOURCE_DIR "/tools"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto result = Orvane::Test::RunProcess(command);
    ASSERT_EQ(result.exitCode, 0) << result.err;
}

inline void WritePlot3D(const std::string& path, int nx, int ny, int nz, double base)
{
    RunPython(c_plot3DScript, {path, std::to_string(nx), std::to_string(ny), std::to_string(nz),
                               std::to_string(base)});
}

/// The value that WritePlot3D writes.
inline float Plot3DValue(double base, int q, int i, int j, int k)
{
    return static_cast<float>(q * 10000.0 + k * 100.0 + j * 10.0 + i + base);
}

inline void WriteSlice(const std::string& path, int nx, int ny, const std::vector<double>& times)
{
    std::vector<std::string> arguments = {path, std::to_string(nx), std::to_string(ny)};
    for (double t : times)
        arguments.push_back(std::to_string(t));
    RunPython(c_sliceScript, arguments);
}

/// One PL3D entry of a hand-written index.
struct Entry
{
    std::string time;
    int mesh;
    std::string file;
};

/// A Smokeview index as FDS writes it: names and units with a leading blank.
inline void WriteIndex(const std::string& path, const std::vector<Entry>& entries)
{
    std::ofstream out(path);
    out << "CHID\n case\n\n";
    for (const Entry& entry : entries)
    {
        out << "PL3D " << entry.time << " " << entry.mesh << "\n " << entry.file << "\n";
        out << " TEMPERATURE\n temp\n C\n U-VELOCITY\n U-VEL\n m/s\n V-VELOCITY\n V-VEL\n m/s\n";
        out << " W-VELOCITY\n W-VEL\n m/s\n HRRPUV\n hrrpuv\n kW/m3\n";
    }
}

/// A case of `stem`.smv in `folder` with a 4 × 3 × 30 snapshot `stem`_t.q of base t at each of
/// the times; gives the index's path.
inline std::string WriteCase(const std::string& folder, const std::string& stem,
                             const std::vector<int>& times)
{
    std::vector<Entry> entries;
    for (int t : times)
    {
        const std::string file = stem + "_" + std::to_string(t) + ".q";
        entries.push_back({std::to_string(t) + ".00", 1, file});
        WritePlot3D(folder + "/" + file, 4, 3, 30, t);
    }
    const std::string index = folder + "/" + stem + ".smv";
    WriteIndex(index, entries);
    return index;
}

inline void CopyFolder(const std::string& from, const std::string& to)
{
    std::filesystem::create_directories(to);
    for (const auto& entry : std::filesystem::directory_iterator(from))
        std::filesystem::copy_file(entry.path(),
                                   std::filesystem::path(to) / entry.path().filename());
}

} // namespace EnvMapTest
