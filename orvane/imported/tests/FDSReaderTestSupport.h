// Fixtures of the FDS reader tests: the generated small files and an independent record reader.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace FdsTest
{

const std::string c_data = ORVANE_TEST_DATA_DIR "/fds/";

/// The folder of the small files that tools/fds_fixtures.py writes, made once per process.
inline const std::string& GeneratedDir()
{
    static std::unique_ptr<Orvane::Test::TempDir> dir;
    if (!dir)
    {
        dir = std::make_unique<Orvane::Test::TempDir>();
        const auto result = Orvane::Test::RunProcess(
            {"/usr/bin/python3", ORVANE_SOURCE_DIR "/tools/fds_fixtures.py", dir->Path()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
    }
    return dir->Path();
}

inline std::string Generated(const std::string& name)
{
    return GeneratedDir() + "/" + name;
}

// Reads the records with Python's struct, not with our readers: for a Plot3D file it prints the
// dimensions and every value; for a slice file the dimensions, the step count, every time and
// the values of the last k plane of the chosen step. Values as the hex of their bits.
const char* const c_dumpScript = R"(
import struct, sys
def records(data):
    pos = 0
    while pos + 4 <= len(data):
        n = struct.unpack_from('<i', data, pos)[0]
        pos += 4
        if pos + n > len(data):
            break
        yield data[pos:pos + n]
        pos += n + 4
kind, path = sys.argv[1], sys.argv[2]
recs = list(records(open(path, 'rb').read()))
hexes = lambda words: ' '.join('%08x' % w for w in words)
if kind == 'q':
    nx, ny, nz = struct.unpack('<3i', recs[0])
    print(nx, ny, nz)
    print(hexes(struct.unpack('<%dI' % (5 * nx * ny * nz), recs[2])))
else:
    i1, i2, j1, j2, k1, k2 = struct.unpack('<6i', recs[3])
    nx, ny, nz = i2 - i1 + 1, j2 - j1 + 1, k2 - k1 + 1
    steps = recs[4:]
    chosen = int(sys.argv[3])
    print(nx, ny, nz, len(steps) // 2)
    print(hexes(struct.unpack('<I', steps[2 * s])[0] for s in range(len(steps) // 2)))
    print(hexes(struct.unpack('<%dI' % (nx * ny * nz), steps[2 * chosen + 1])))
)";

inline float FromBits(std::uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

inline std::vector<float> ParseFloats(const std::string& line)
{
    std::istringstream in(line);
    std::vector<float> values;
    std::uint32_t bits;
    while (in >> std::hex >> bits)
        values.push_back(FromBits(bits));
    return values;
}

/// The lines the dump script prints for `path`.
inline std::vector<std::string> Dump(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command = {"/usr/bin/python3", "-c", c_dumpScript};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto result = Orvane::Test::RunProcess(command);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> lines;
    std::istringstream in(result.out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace FdsTest
