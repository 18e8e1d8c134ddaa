// The library's instances of CGrid2D.
#include "orvane/math/Grid2D.h"

template class CGrid2D<float>;
template class CGrid2D<int>;
