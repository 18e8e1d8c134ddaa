// CEnvironmentMapFileManagerItem: the common base of the file cache's items.
#include "orvane/environment_maps/EnvironmentMapFileManagerItem.h"

CEnvironmentMapFileManagerItem::~CEnvironmentMapFileManagerItem() = default;
