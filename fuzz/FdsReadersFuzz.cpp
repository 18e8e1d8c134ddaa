// Fuzz target: the Smokeview index, slice and Plot3D readers over arbitrary file contents. The
// first byte chooses the reader; the rest is written to a file in the target's own folder.
#include "orvane/imported/FDSPlot3DFileReader.h"
#include "orvane/imported/FDSSliceFileReader.h"
#include "orvane/imported/FDSSmvFileReader.h"

#include <boost/make_shared.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/FuzzFile.h"

namespace
{

void Check(bool condition)
{
    // Unlike assert, this check also holds in builds that define NDEBUG.
    if (!condition)
        std::abort();
}

void Smv(const std::string& path)
{
    CFDSSmvFileReader reader(path);
    Plot3DInfo info;
    // The call must return true exactly when the index lists at least one Plot3D entry.
    Check(reader.GetFirstPlot3D(info) == !reader.GetPlot3DInformation().empty());
}

void Slice(const std::string& path)
{
    CFDSSliceFileReader reader(path);
    reader.ReadHeader();
    const int nx = reader.GetXDimension();
    const int ny = reader.GetYDimension();
    // This must come before the casts to unsigned below: a negative size would turn into a huge
    // bound and let every cell pass.
    Check(nx >= 0 && ny >= 0 && reader.GetZDimension() >= 0);
    CFloatCellStorageManager store;
    store.SetDimensions(VECTOR3{double(nx), double(ny), 0.0});
    // A return of -1 ends the loop, and the cap of 64 bounds the time for a file with many steps.
    // Each step is read into the same store, so the cells checked below are what remains after the
    // last one.
    for (int step = 0; step < 64 && reader.ReadTimestep(store) != -1.0f; ++step)
    {
    }
    // The cells never leave the header's area.
    std::uint32_t column = 0;
    std::uint32_t row = 0;
    // A null result ends the walk. If either dimension is 0, a single cell found here already
    // fails the check.
    for (std::uint32_t n = 0; store.GetImp()->IterateNextCell(n, column, row) != nullptr; ++n)
        Check(column < std::uint32_t(nx) && row < std::uint32_t(ny));
}

void Plot3DGrid(const std::string& path)
{
    CFDSPlot3DFileReader reader(path);
    int nx = 0, ny = 0, nz = 0;
    reader.ReadDimensions(nx, ny, nz);
    CGrid3D<CFDSPlot3DDataPoint> grid;
    reader.ReadData(grid);
    // The grid must end up with the dimensions reported earlier, even if the data after them is
    // cut short.
    Check(grid.GetXSize() == std::size_t(nx) && grid.GetYSize() == std::size_t(ny) &&
          grid.GetZSize() == std::size_t(nz));
}

void Plot3DLayers(const std::string& path, std::uint8_t shape)
{
    CFDSPlot3DFileReader reader(path);
    int nx = 0, ny = 0, nz = 0;
    reader.ReadDimensions(nx, ny, nz);
    // Caches of the file's size, of none and smaller ones, chosen by the second byte.
    const double columns = shape & 1 ? nx : nx / 2;
    // With nx = 5 and ny = 4, shape 1 gives 5 columns and 0 rows, shape 2 gives 2 columns and 4
    // rows, and shape 3 the full 5 by 4.
    const double rows = shape & 2 ? ny : 0;
    auto layers = boost::make_shared<CFDSPlot3DFileReader::LayerMap>();
    // The keys cover whole layers, one between layers, and one just outside each end. For small nz
    // some coincide, and the later cache replaces the earlier: nz = 1 gives 0 and 1 twice.
    for (double key : {0.0, 1.0, 2.5, double(nz - 1), double(nz), -1.0})
    {
        auto cache = boost::make_shared<CEnvironmentMapFileDataCache>();
        cache->ResetStorages(false);
        cache->m_storage->SetDimensions(VECTOR3{columns, rows, 0.0});
        (*layers)[key] = cache;
    }
    CFDSPlot3DFileReader::LayerMapPtr none;
    // The same map is passed in two places, or three when bit 2 of shape is set, so the reader
    // meets caches shared between its outputs as well as null maps.
    reader.ReadData(layers, none, shape & 4 ? layers : none, none, layers);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Two bytes are required for every reader, though only the layer case uses the second.
    if (size < 2)
        return 0;
    static const Orvane::Fuzz::FuzzFile file("orvane-fuzz-fds-", "input");
    file.Write(data + 2, size - 2);
    const std::string& path = file.Path();
    switch (data[0] % 4)
    {
    case 0:
        Smv(path);
        break;
    case 1:
        Slice(path);
        break;
    case 2:
        Plot3DGrid(path);
        break;
    default:
        Plot3DLayers(path, data[1]);
        break;
    }
    return 0;
}
