// The library's instance of CGrid3D.
#include "orvane/math/Grid3D.h"

template class CGrid3D<float>;
