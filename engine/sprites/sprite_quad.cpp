/*
 * Keeps one textured rectangle as four vertices and rebuilds them lazily. Most setters only store
 * a value and raise one of two dirty flags; UpdateVertices, called by the renderer before it reads
 * the vertices, does the work and clears them. Texture coordinates are the exception and go
 * straight into the vertices. Layer, sub-layer and visibility instead decide the quad's place in
 * the renderer's ordered set, so their setters call AddQuad and RemoveQuad.
 */
#include "engine/sprites/sprite_quad.h"

#include <algorithm>

#include "core/exception.h"
#include "core/vector.h"
#include "engine/graphics/creation_number.h"
#include "engine/sprites/sprite_renderer.h"
#include "engine/graphics/texture.h"

CMSpriteQuad::CMSpriteQuad(CMRenderDevice* device, CMTexture* texture, float left, float top, float right,
                           float bottom, float width, float height, float originX, float originY)
    : CMDrawable2D(device), m_texture(CMResourceRef<CMTexture>::Share(texture)),
      m_sequence(NextCreationNumber())
{
    // Must come before SetTextureRect, which reads the texture's size.
    if (texture == nullptr)
        throw CMExceptionNullPointer();
    // The rectangle is inclusive, so texels 0 to 63 give a width of 64. Only exactly -1 is
    // replaced; other values are kept as given.
    m_width = width == -1.0f ? right - left + 1.0f : width;
    m_height = height == -1.0f ? bottom - top + 1.0f : height;
    m_originX = originX;
    m_originY = originY;
    SetTextureRect(left, top, right, bottom);
}

CMSpriteQuad::~CMSpriteQuad()
{
    // The renderer's set holds plain pointers. The quad leaves it in the destructor body, while
    // the texture that the set's ordering reads is still held.
    if (m_visible && m_renderer != nullptr)
        m_renderer->RemoveQuad(this);
}

void CMSpriteQuad::SetLayer(uint32_t layer)
{
    SetSortKeys(layer, m_subLayer);
}

void CMSpriteQuad::SetSubLayer(uint32_t subLayer)
{
    SetSortKeys(m_layer, subLayer);
}

void CMSpriteQuad::SetSortKeys(uint32_t layer, uint32_t subLayer)
{
    if (layer == m_layer && subLayer == m_subLayer)
        return;
    // The set finds a quad by its current keys, so removal comes before the assignments and
    // insertion after them.
    if (m_visible)
        m_renderer->RemoveQuad(this);
    m_layer = layer;
    m_subLayer = subLayer;
    if (m_visible)
        m_renderer->AddQuad(this);
}

void CMSpriteQuad::SetVisible(bool visible)
{
    // Keeps registration in step with the flag: one AddQuad per showing, one RemoveQuad per
    // hiding.
    if (visible == m_visible)
        return;
    m_visible = visible;
    if (visible)
        m_renderer->AddQuad(this);
    else
        m_renderer->RemoveQuad(this);
}

void CMSpriteQuad::SetOrigin(float x, float y)
{
    m_originX = x;
    m_originY = y;
    m_geometryDirty = true;
}

void CMSpriteQuad::SetColour(uint32_t rgb)
{
    m_colour = (m_colour & 0xFF000000u) | (rgb & 0x00FFFFFFu);
    m_colourDirty = true;
}

void CMSpriteQuad::SetAlpha(uint32_t alpha)
{
    // Only the low eight bits of alpha survive the shift: 0x180 gives 0x80.
    m_colour = (m_colour & 0x00FFFFFFu) | (alpha << 24);
    m_colourDirty = true;
}

void CMSpriteQuad::Translate(float dx, float dy)
{
    // Appended after the transform so far, so order matters: Translate(10, 0) and then Scale(2, 2)
    // puts the origin at 20, not 10.
    m_transform *= CMMatrix4::Translation(dx, dy, 0.0f);
    m_geometryDirty = true;
}

void CMSpriteQuad::Rotate(float angle)
{
    m_transform *= CMMatrix4::RotationZ(angle);
    m_geometryDirty = true;
}

void CMSpriteQuad::Scale(float sx, float sy)
{
    m_transform *= CMMatrix4::Scaling(sx, sy, 1.0f);
    m_geometryDirty = true;
}

void CMSpriteQuad::MultiplyTransform(const CMMatrix4& matrix)
{
    m_transform *= matrix;
    m_geometryDirty = true;
}

void CMSpriteQuad::ResetTransform()
{
    m_transform = CMMatrix4::Identity();
    m_geometryDirty = true;
}

void CMSpriteQuad::SetTransform(const CMMatrix4& matrix)
{
    m_transform = matrix;
    m_geometryDirty = true;
}

void CMSpriteQuad::SetSize(float width, float height)
{
    m_width = width;
    m_height = height;
    m_geometryDirty = true;
}

void CMSpriteQuad::SetScale(float sx, float sy)
{
    m_scaleX = sx;
    m_scaleY = sy;
    m_geometryDirty = true;
}

void CMSpriteQuad::SetTextureRect(float left, float top, float right, float bottom)
{
    // An empty texture slot has no size; 1 keeps the coordinates finite.
    const float width = static_cast<float>(std::max(1u, m_texture->GetWidth()));
    const float height = static_cast<float>(std::max(1u, m_texture->GetHeight()));
    // For a texture 64 wide, texels 0 to 63 give 0.5 / 64 and 63.5 / 64. No dirty flag is needed,
    // since UpdateVertices leaves u and v alone.
    const float u0 = (left + 0.5f) / width;
    const float u1 = (right + 0.5f) / width;
    const float v0 = (top + 0.5f) / height;
    const float v1 = (bottom + 0.5f) / height;
    m_vertices[0].u = u0;
    m_vertices[0].v = v0;
    m_vertices[1].u = u1;
    m_vertices[1].v = v0;
    m_vertices[2].u = u0;
    m_vertices[2].v = v1;
    m_vertices[3].u = u1;
    m_vertices[3].v = v1;
}

void CMSpriteQuad::UpdateVertices(const CMMatrix4& screenScale)
{
    if (m_colourDirty)
    {
        for (CMSpriteVertex& vertex : m_vertices)
            vertex.diffuse = m_colour;
        m_colourDirty = false;
    }
    // The flag doesn't track screenScale: a quad that is otherwise unchanged keeps corners made
    // with the earlier scale.
    if (m_geometryDirty)
    {
        // The half-unit shift puts texel centres on pixel centres; it is
        // taken in virtual units, before the screen scale.
        const float left = -m_originX * m_scaleX - 0.5f;
        // With size 64 x 32, origin (10, 5) and scale 1, the corners run from (-10.5, -5.5) to
        // (53.5, 26.5).
        const float top = -m_originY * m_scaleY - 0.5f;
        const float right = (m_width - m_originX) * m_scaleX - 0.5f;
        const float bottom = (m_height - m_originY) * m_scaleY - 0.5f;
        const CMVector4 corners[4] = {{left, top, 0.0f, 1.0f},
                                      {right, top, 0.0f, 1.0f},
                                      {left, bottom, 0.0f, 1.0f},
                                      {right, bottom, 0.0f, 1.0f}};
        const CMMatrix4 matrix = m_transform * screenScale;
        for (int i = 0; i < 4; ++i)
        {
            const CMVector4 position = corners[i].Transform(matrix);
            m_vertices[i].x = position.x;
            m_vertices[i].y = position.y;
            m_vertices[i].z = position.z;
            m_vertices[i].rhw = position.w;
        }
        m_geometryDirty = false;
    }
}
