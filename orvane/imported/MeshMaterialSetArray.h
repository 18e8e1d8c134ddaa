// CMeshMaterialSetArray: material sets ordered by a double key.
#pragma once

#include "orvane/imported/MeshMaterialSet.h"

#include <boost/shared_ptr.hpp>

#include <map>

namespace Orvane3D::Geometry::Mesh::Containers
{

/// Material sets by ascending key (for colour sets, the cumulative share in percent), held by
/// shared pointer so that copies of the container hold the same sets.
using CMeshMaterialSetArray = std::map<double, boost::shared_ptr<CMeshMaterialSet>>;

} // namespace Orvane3D::Geometry::Mesh::Containers
