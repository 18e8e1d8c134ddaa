// CAimsunMaterialSetReader: the material-set file read with TinyXML into colour sets.
#include "orvane/imported/AimsunMaterialSetReader.h"

#include "orvane/core/StandardException.h"

#include <boost/lexical_cast.hpp>
#include <boost/make_shared.hpp>
#include <tinyxml.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using Orvane3D::Geometry::Mesh::CMeshMaterial;
using Orvane3D::Geometry::Mesh::CMeshMaterialSet;

/// The text of the first child element of that name: its first child node when that is a text
/// node; null when there is none.
const char* ChildText(TiXmlNode* node, const char* name)
{
    // TiXmlHandle passes a null through each step, so a missing child, an empty element or a first
    // node that isn't text all end as null here. The returned text belongs to the document: copy
    // it before the document is cleared.
    const TiXmlText* text = TiXmlHandle(node).FirstChildElement(name).FirstChild().ToText();
    return text ? text->Value() : nullptr;
}

// The default stands in only for missing text. Text that is present but doesn't parse as T throws
// boost::bad_lexical_cast, which leaves through the constructor.
template <class T>
T ChildValue(TiXmlNode* node, const char* name, T absent)
{
    const char* text = ChildText(node, name);
    return text ? boost::lexical_cast<T>(text) : absent;
}

// Nothing is clamped: 51 gives 0.2, 255 gives 1.0 and 510 gives 2.0.
float Fraction(unsigned int value)
{
    return static_cast<float>(value) / 255.0f;
}

CMeshMaterial ReadMaterial(TiXmlNode* colour)
{
    CMeshMaterial material;
    // Row i of the names fills targets[i], so both tables must keep the same order; "greenDif"
    // (row 1, column 1) lands in m_diffuse[1].
    const char* const names[3][3] = {{"red", "green", "blue"},
                                     {"redDif", "greenDif", "blueDif"},
                                     {"redSpec", "greenSpec", "blueSpec"}};
    float* const targets[3] = {material.m_ambient, material.m_diffuse, material.m_specular};
    for (int i = 0; i < 3; ++i)
    {
        for (int c = 0; c < 3; ++c)
            targets[i][c] = Fraction(ChildValue<unsigned int>(colour, names[i][c], 0));
        // The name table supplies three components per colour; the fourth is fixed here.
        targets[i][3] = 1.0f;
    }
    // The default is on the file's scale too, so an absent shininess ends as 100 / 255, about
    // 0.39.
    material.m_shininess = Fraction(ChildValue<unsigned int>(colour, "shininess", 100));
    material.m_textureId = 0;
    material.m_flags = 0;
    material.m_writeMask = 0xFFFFFFFFu;
    material.m_opacity = 1.0;
    material.m_textureScale = 1.0;
    material.m_twoSided = false;
    material.m_wireFrame = false;
    return material;
}

} // namespace

// m_generatorState is computed from m_seed, so m_seed must stay declared before it in the class.
// The remainder keeps the state within 0 to 2147483646.
CAimsunMaterialSetReader::CAimsunMaterialSetReader(const std::string& path)
    : m_path(path), m_materialNames(boost::make_shared<std::vector<std::string>>()),
      m_seed(static_cast<std::uint32_t>(std::rand())), m_generatorState(m_seed % 2147483647u),
      m_drawMinimum(0), m_drawMaximum(65535), m_rotationX(0.0), m_rotationY(0.0), m_rotationZ(0.0)
{
    // Testing existence first is what separates code 0 from the code 2 that ReadMaterialSetFile
    // throws.
    if (::access(path.c_str(), F_OK) != 0)
        throw Orvane::Exception::FileException("", path, 0);
    ReadMaterialSetFile();
}

CAimsunMaterialSetReader::CAimsunMaterialSetReader(const CAimsunMaterialSetReader& other) = default;

CAimsunMaterialSetReader&
CAimsunMaterialSetReader::operator=(const CAimsunMaterialSetReader& other) = default;

CAimsunMaterialSetReader::~CAimsunMaterialSetReader() = default;

void CAimsunMaterialSetReader::ReadMaterialSetFile()
{
    // A folder exists too, and TinyXML would open it on Linux, where its size query can give
    // any number: only regular files are loaded.
    struct stat status = {};
    if (::stat(m_path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        throw Orvane::Exception::FileException("", m_path, 2);
    TiXmlDocument document(m_path);
    if (!document.LoadFile())
    {
        // Clear deletes the child nodes but keeps the document's own value, the file name, which
        // the next line still needs.
        document.Clear();
        throw Orvane::Exception::FileException("", document.ValueStr(), 2);
    }
    // A well-formed file without this root isn't an error: the reader keeps no colour sets and
    // zero rotations.
    TiXmlNode* root = document.FirstChild("info3ds");
    if (root)
    {
        ReadMatNamesSection(root);
        ReadColourSetSection(root);
        ReadRotations(root);
    }
    document.Clear();
}

void CAimsunMaterialSetReader::ReadMatNamesSection(TiXmlNode* root)
{
    TiXmlElement* names = TiXmlHandle(root).FirstChildElement("matNames").ToElement();
    if (!names)
        return;
    for (TiXmlElement* name = names->FirstChildElement("matName"); name;
         name = name->NextSiblingElement("matName"))
    {
        // A nameless entry is stored as an empty string, so the names after it keep their
        // positions.
        const char* text = ChildText(name, "name");
        m_materialNames->push_back(text ? text : "");
    }
}

void CAimsunMaterialSetReader::ReadColourSetSection(TiXmlNode* root)
{
    TiXmlElement* sets = TiXmlHandle(root).FirstChildElement("colorSets").ToElement();
    if (!sets)
        return;
    // 64 bits, so that no run of 32-bit shares overflows and no total wraps onto another key.
    long long total = 0;
    for (TiXmlElement* set = sets->FirstChildElement("colorSet"); set;
         set = set->NextSiblingElement("colorSet"))
    {
        // A set's colours are parsed before its key is tried, so a malformed number throws even in
        // a set that would be dropped.
        const int percentage = ChildValue<int>(set, "percentage", 0);
        const char* name = ChildText(set, "name");
        CMeshMaterialSet colourSet;
        colourSet.m_name = name ? name : "";
        colourSet.m_materialNames = m_materialNames;
        if (TiXmlElement* colours = TiXmlHandle(set).FirstChildElement("matColors").ToElement())
            for (TiXmlElement* colour = colours->FirstChildElement("matColor"); colour;
                 colour = colour->NextSiblingElement("matColor"))
                colourSet.m_materials.push_back(ReadMaterial(colour));
        // Shares 50, 30 and 20 give the keys 50, 80 and 100. With 50, 0 and 50 the second set
        // meets the taken key 50 and is dropped, and the third gets 100.
        total += percentage;
        // A key already taken keeps its first set.
        m_colourSets.emplace(static_cast<double>(total),
                             boost::make_shared<CMeshMaterialSet>(colourSet));
    }
}

void CAimsunMaterialSetReader::ReadRotations(TiXmlNode* root)
{
    // The rotations are direct children of the root and are stored as written, with no unit
    // conversion.
    m_rotationX = ChildValue<double>(root, "rotxnfo", 0.0);
    m_rotationY = ChildValue<double>(root, "rotynfo", 0.0);
    m_rotationZ = ChildValue<double>(root, "rotznfo", 0.0);
}
