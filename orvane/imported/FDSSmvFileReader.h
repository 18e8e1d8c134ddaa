// CFDSSmvFileReader: the Smokeview index of an FDS run (grids, domain extent, slice and Plot3D
// files).
#pragma once

#include "orvane/Export.h"
#include "orvane/imported/FDSFileReaderBase.h"
#include "orvane/imported/Vector3.h"
#include "orvane/platform/CString.h"

#include <list>
#include <string>

class CStdioFile;

/// The four lines after an "SLCF" line: the slice file's name, the quantity's long name, its
/// short name and its units, each exactly as read.
struct ORVANE_API SliceInfo
{
    CString m_fileName;
    CString m_longName;
    CString m_shortName;
    CString m_units;
};

/// The cell counts along x, y and z from the line after a "GRID" line.
struct ORVANE_API GridInfo
{
    int m_x = 0;
    int m_y = 0;
    int m_z = 0;
};

/// One Plot3D file of the index: its time (the second token of the "PL3D" line), the sixteen
/// lines that follow, each exactly as read (line end removed, blanks kept): text 0 the file's
/// name relative to the index's folder, then for quantity q = 1 to 5 its long name (3q − 2),
/// short name (3q − 1) and units (3q); and the mesh number, the line's third token (0 when
/// missing).
/// Thread-compatible.
struct ORVANE_API Plot3DInfo
{
    float m_time = 0.0f;
    CString m_texts[16];
    int m_mesh = 0;
};

/// Reads a whole Smokeview index on construction and keeps its grids, the extent of the
/// computational domain (the union of the boxes of all "PDIM" sections) and its slice and
/// Plot3D files. A section begins at a line whose first four characters are, without regard to
/// case, "GRID", "PDIM", "SLCF" or "PL3D"; other lines are passed over. Malformed numbers read
/// as atoi and atof read them (0 for a text that is no number), in the C locale.
/// Thread-compatible: nothing changes after construction.
class ORVANE_API CFDSSmvFileReader : public CFDSFileReaderBase
{
public:
    /// Opens and reads the index.
    /// Throws what CFDSFileReaderBase's constructor throws.
    explicit CFDSSmvFileReader(const std::string& path);
    ~CFDSSmvFileReader() override;

    /// Copies the first Plot3D entry in file order into `info` and returns true; false, with
    /// `info` untouched, when the index names no Plot3D file.
    bool GetFirstPlot3D(Plot3DInfo& info);
    /// Every Plot3D entry, in file order.
    const std::list<Plot3DInfo>& GetPlot3DInformation() const { return m_plot3D; }
    /// Every slice entry, in file order.
    const std::list<SliceInfo>& GetSliceInformation() const { return m_slices; }
    /// Every grid, in file order.
    const std::list<GridInfo>& GetGridInformation() const { return m_grids; }
    /// (XMIN, YMIN, ZMIN) of the domain; (0, 0, 0) when the index has no "PDIM" section.
    const VECTOR3& GetExtentBottomLeft() const { return m_bottomLeft; }
    /// (XMAX, YMAX, ZMAX) of the domain; (0, 0, 0) when the index has no "PDIM" section.
    const VECTOR3& GetExtentTopRight() const { return m_topRight; }

private:
    void ProcessFile();
    void ReadGridInformation(CStdioFile& file);
    void ReadDimensionInformation(CStdioFile& file);
    void ReadSliceInformation(CStdioFile& file);
    void ReadPlot3DInformation(CStdioFile& file, const CString& keywordLine);

    std::list<SliceInfo> m_slices;
    std::list<Plot3DInfo> m_plot3D;
    std::list<GridInfo> m_grids;
    VECTOR3 m_bottomLeft;
    VECTOR3 m_topRight;
    bool m_haveExtent = false;
};
