// Reads a slice or Plot3D file under a small address-space limit and prints its dimensions.
#include "orvane/imported/FDSPlot3DFileReader.h"
#include "orvane/imported/FDSSliceFileReader.h"

#include <cstdio>
#include <string>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces the sanitizers through macros, Clang through __has_feature. That test has its own
// nested condition because a preprocessor without __has_feature could not parse it.
#define ORVANE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORVANE_SANITIZED 1
#endif
#endif

// The exit code tells the calling test what went wrong: 64 wrong arguments, 65 limit refused, 66 a
// grid with data, 67 a time step where none was expected.
int main(int argc, char** argv)
{
    if (argc != 2)
        return 64;
#ifndef ORVANE_SANITIZED
    // The sanitizers reserve terabytes of shadow memory; only a plain build can be limited.
    const rlim_t limit = rlim_t(1) << 30;
    // The limit of 2^30 bytes, 1 GiB, has to be in force before a reader is created.
    rlimit rl{limit, limit};
    if (setrlimit(RLIMIT_AS, &rl) != 0)
        return 65;
#endif
    const std::string path = argv[1];
    // The length check keeps size() - 2 from wrapping around for very short paths.
    if (path.size() > 2 && path.compare(path.size() - 2, 2, ".q") == 0)
    {
        CFDSPlot3DFileReader reader(path);
        int nx = -1, ny = -1, nz = -1;
        reader.ReadDimensions(nx, ny, nz);
        CGrid3D<CFDSPlot3DDataPoint> grid;
        reader.ReadData(grid);
        if (grid.GetXSize() != 0)
            return 66;
        std::printf("%d %d %d\n", nx, ny, nz);
        return 0;
    }
    CFDSSliceFileReader reader(path);
    reader.ReadHeader();
    CFloatCellStorageManager store;
    store.SetDimensions(VECTOR3{double(reader.GetXDimension()), double(reader.GetYDimension()), 0});
    if (reader.ReadTimestep(store) != -1.0f)
        return 67;
    std::printf("%d %d %d\n", reader.GetXDimension(), reader.GetYDimension(),
                reader.GetZDimension());
    return 0;
}
