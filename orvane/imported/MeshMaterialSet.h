// CMeshMaterialSet: a named set of materials with the list of material names it draws from.
#pragma once

#include "orvane/imported/MeshMaterial.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace Orvane3D::Geometry::Mesh
{

/// A set's name, its materials in order and the material-name list, which several sets may
/// share (a copy shares it too).
/// Thread-compatible (the name list is shared without a lock).
struct CMeshMaterialSet
{
    std::string m_name;
    std::vector<CMeshMaterial> m_materials;
    boost::shared_ptr<std::vector<std::string>> m_materialNames;
};

} // namespace Orvane3D::Geometry::Mesh
