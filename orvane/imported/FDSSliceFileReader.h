// CFDSSliceFileReader: the time steps of an FDS slice file, one per call, into a cell store.
#pragma once

#include "orvane/Export.h"
#include "orvane/imported/CellStorageManager.h"
#include "orvane/imported/FDSFileReaderBase.h"

#include <cstdint>
#include <string>
#include <vector>

/// Reads a slice file: a header of three 30-byte texts (quantity, short name, units) and the
/// bounds I1, I2, J1, J2, K1, K2, then time steps of one time and NX·NY·NZ values (i fastest,
/// then j, then k) until the end of the file.
///
/// A header whose dimensions are below 1, or whose step would hold more values than the file
/// has room for after the header (and more than 2^20, which a file still being written is
/// trusted with), is taken as no data: the dimensions are 0 and `ReadTimestep` gives −1 at
/// once.
/// Not thread-safe: one thread at a time per reader.
class ORVANE_API CFDSSliceFileReader : public CFDSFileReaderBase
{
public:
    /// Opens the file; dimensions 0, texts empty.
    /// Throws what CFDSFileReaderBase's constructor throws.
    explicit CFDSSliceFileReader(const std::string& path);
    ~CFDSSliceFileReader() override;

    /// Reads the four header records: the texts and NX = I2 − I1 + 1, NY = J2 − J1 + 1,
    /// NZ = K2 − K1 + 1 (0, 0, 0 for a corrupt or foreign header).
    void ReadHeader();
    /// Reads the next time step into the cells (i, j) of `store` and returns its time; a slice
    /// of several k planes leaves the values of the last one. Cells outside the store, or a
    /// store without implementation, are passed over. The step minimum and maximum are those
    /// of all the step's values.
    /// At the end of the file: −1.0. The first call that finds nothing left after the last step
    /// (or after a header with no step) sets the NX by NY cells and the step minimum and
    /// maximum to 0.0; later calls change nothing. A step cut short (a file still being
    /// written) gives −1.0 and changes nothing; a later call reads it once it is complete.
    float ReadTimestep(CFloatCellStorageManager& store);

    int GetXDimension() const { return m_nx; }
    int GetYDimension() const { return m_ny; }
    int GetZDimension() const { return m_nz; }
    float GetTimeStepMinValue() const { return m_stepMin; }
    float GetTimeStepMaxValue() const { return m_stepMax; }
    /// The quantity's long name, short name and units as read: 30 bytes, blanks kept, up to
    /// the first NUL.
    std::string GetQuantityName() const { return m_quantityName; }
    std::string GetShortName() const { return m_shortName; }
    std::string GetUnits() const { return m_units; }

private:
    char m_quantityName[31] = {};
    char m_shortName[31] = {};
    char m_units[31] = {};
    int m_nx = 0;
    int m_ny = 0;
    int m_nz = 0;
    float m_stepMin = 0.0f;
    float m_stepMax = 0.0f;
    bool m_ended = false;
    // The values of the step being read, kept between steps.
    std::vector<float> m_values;
};
