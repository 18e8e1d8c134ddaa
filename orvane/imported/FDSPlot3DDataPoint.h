// CFDSPlot3DDataPoint: the five Plot3D quantities at one grid node.
#pragma once

#include "orvane/Export.h"
#include "orvane/math/Grid2D.h"
#include "orvane/math/Grid3D.h"

/// The values of the five quantities of a Plot3D file at one node, quantity 1 first; all five
/// are 0 in a new point (and so in the new elements of a grid).
/// Thread-compatible.
struct ORVANE_API CFDSPlot3DDataPoint
{
    float m_values[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};

extern template class CGrid3D<CFDSPlot3DDataPoint>;
extern template class CGrid2D<CFDSPlot3DDataPoint>;
