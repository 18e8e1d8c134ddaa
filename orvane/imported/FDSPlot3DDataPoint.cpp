// The library's instances of the grids of Plot3D points.
#include "orvane/imported/FDSPlot3DDataPoint.h"

template class CGrid3D<CFDSPlot3DDataPoint>;
template class CGrid2D<CFDSPlot3DDataPoint>;
