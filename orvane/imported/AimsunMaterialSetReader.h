// CAimsunMaterialSetReader: the colour sets and rotations of a vehicle material-set file.
#pragma once

#include "orvane/Export.h"
#include "orvane/imported/MeshMaterialSetArray.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

class TiXmlNode;

/// Reads a material-set file (root element "info3ds") in its constructor: the material names,
/// the colour sets, each stored under the running total of the shares ("percentage") up to and
/// including it, and the three rotations "rotxnfo", "rotynfo", "rotznfo" (0 when absent).
/// Colours are 0 to 255 in the file and divided by 255; an absent shininess is 100. A set whose
/// key is already taken (no share, a share of 0, or a negative share bringing the total back)
/// is dropped: the first set under a key stays. All sets share one material-name list. Copies
/// share the name list and hold the same set objects.
/// Thread-compatible.
class ORVANE_API CAimsunMaterialSetReader
{
public:
    /// Reads the file at path.
    /// Throws Orvane::Exception::FileException ("FileException, error opening file:  from/in "
    /// + path) with code 0 when nothing exists at the path, and with code 2 when it is not a
    /// regular file or TinyXML cannot load or parse it; boost::bad_lexical_cast when a share,
    /// colour or rotation text is not a number of its type.
    explicit CAimsunMaterialSetReader(const std::string& path);
    CAimsunMaterialSetReader(const CAimsunMaterialSetReader& other);
    CAimsunMaterialSetReader& operator=(const CAimsunMaterialSetReader& other);
    ~CAimsunMaterialSetReader();

    const Orvane3D::Geometry::Mesh::Containers::CMeshMaterialSetArray& GetMaterialSetArray() const
    {
        return m_colourSets;
    }
    double GetRotationX() const { return m_rotationX; }
    double GetRotationY() const { return m_rotationY; }
    double GetRotationZ() const { return m_rotationZ; }

private:
    void ReadMaterialSetFile();
    void ReadMatNamesSection(TiXmlNode* root);
    void ReadColourSetSection(TiXmlNode* root);
    void ReadRotations(TiXmlNode* root);

    // The document is parsed and released inside ReadMaterialSetFile; only its name is kept.
    std::string m_path;
    boost::shared_ptr<std::vector<std::string>> m_materialNames;
    Orvane3D::Geometry::Mesh::Containers::CMeshMaterialSetArray m_colourSets;
    // A generator's seed, state and draw range, taken at construction and copied with the
    // reader; nothing draws from them yet.
    [[maybe_unused]] std::uint32_t m_seed;
    [[maybe_unused]] std::uint32_t m_generatorState;
    [[maybe_unused]] std::int32_t m_drawMinimum;
    [[maybe_unused]] std::int32_t m_drawMaximum;
    double m_rotationX;
    double m_rotationY;
    double m_rotationZ;
};
