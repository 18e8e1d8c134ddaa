// CMeshMaterial: one material of a mesh: colours, shininess and drawing settings.
#pragma once

#include <cstdint>
#include <string>

namespace Orvane3D::Geometry::Mesh
{

/// A material: name, ambient, diffuse and specular colours (red, green, blue, alpha, each
/// nominally 0 to 1), shininess (0 to 1) and the drawing settings after them. Default-made: grey
/// ambient 0.2 and diffuse 0.8 with alpha 1, black specular with alpha 1, shininess 0.7, no
/// texture, no flags, every colour channel written, full opacity and texture scale, neither
/// two-sided nor wire-frame.
/// Thread-compatible.
struct CMeshMaterial
{
    std::string m_name;
    float m_ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    float m_diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    float m_specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_shininess = 0.7f;
    /// Texture number; 0 for none.
    std::uint32_t m_textureId = 0;
    /// Drawing flags; 0 for none.
    std::uint8_t m_flags = 0;
    /// Which colour channels are written; all ones for all.
    std::uint32_t m_writeMask = 0xFFFFFFFFu;
    double m_opacity = 1.0;
    double m_textureScale = 1.0;
    bool m_twoSided = false;
    bool m_wireFrame = false;
};

} // namespace Orvane3D::Geometry::Mesh
