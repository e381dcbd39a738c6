#include "engine/sprites/sprite_group.h"

#include <algorithm>

#include "core/exception.h"

CMSpriteGroup::CMSpriteGroup(CMRenderDevice* device, float width, float height, float originX, float originY)
    : CMDrawable2D(device)
{
    m_width = width;
    m_height = height;
    m_originX = originX;
    m_originY = originY;
}

CMSpriteGroup::~CMSpriteGroup() = default;

void CMSpriteGroup::AddSprite(CMTexture* texture, float left, float top, float right, float bottom,
                              float width, float height, float x, float y)
{
    CMCountedPtr<CMSpriteQuad> quad(new CMSpriteQuad(m_device, texture, left, top, right, bottom, width,
                                                     height, x + m_originX, y + m_originY));
    // The quad's extent, measured from the point the transform places.
    const float minX = -quad->GetOriginX();
    const float maxX = quad->GetWidth() - quad->GetOriginX();
    const float minY = -quad->GetOriginY();
    const float maxY = quad->GetHeight() - quad->GetOriginY();
    if (m_quads.empty())
    {
        m_minX = minX;
        m_maxX = maxX;
        m_minY = minY;
        m_maxY = maxY;
    }
    else
    {
        m_minX = std::min(m_minX, minX);
        m_maxX = std::max(m_maxX, maxX);
        m_minY = std::min(m_minY, minY);
        m_maxY = std::max(m_maxY, maxY);
    }
    quad->SetSubLayer(static_cast<uint32_t>(m_quads.size()));
    m_quads.push_back(quad);
    SetSize(m_width, m_height);
}

void CMSpriteGroup::SetSize(float width, float height)
{
    m_width = width;
    m_height = height;
    const float naturalWidth = m_maxX - m_minX;
    const float naturalHeight = m_maxY - m_minY;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    if (naturalWidth != 0.0f && naturalHeight != 0.0f)
    {
        scaleX = (width == -1.0f ? naturalWidth : width) / naturalWidth;
        scaleY = (height == -1.0f ? naturalHeight : height) / naturalHeight;
    }
    for (const CMCountedPtr<CMSpriteQuad>& quad : m_quads)
        quad->SetScale(scaleX, scaleY);
}

void CMSpriteGroup::SetOrigin(float x, float y)
{
    const float dx = x - m_originX;
    const float dy = y - m_originY;
    for (const CMCountedPtr<CMSpriteQuad>& quad : m_quads)
        quad->SetOrigin(quad->GetOriginX() + dx, quad->GetOriginY() + dy);
    // The bounds are measured from the placed point, which the quads' new
    // origins move: quads added later then join the same frame of reference.
    m_minX -= dx;
    m_maxX -= dx;
    m_minY -= dy;
    m_maxY -= dy;
    m_originX = x;
    m_originY = y;
}

void CMSpriteGroup::SetLayer(uint32_t layer)
{
    for (const CMCountedPtr<CMSpriteQuad>& quad : m_quads)
        quad->SetLayer(layer);
}

void CMSpriteGroup::SetColour(uint32_t rgb)
{
    for (const CMCountedPtr<CMSpriteQuad>& quad : m_quads)
        quad->SetColour(rgb);
}

void CMSpriteGroup::SetAlpha(uint32_t alpha)
{
    for (const CMCountedPtr<CMSpriteQuad>& quad : m_quads)
        quad->SetAlpha(alpha);
}

void CMSpriteGroup::SetVisible(bool visible)
{
    m_visible = visible;
    for (const CMCountedPtr<CMSpriteQuad>& quad : m_quads)
        quad->SetVisible(visible);
}

void CMSpriteGroup::Translate(float dx, float dy)
{
    for (const CMCountedPtr<CMSpriteQuad>& quad : m_quads)
        quad->Translate(dx, dy);
}

void CMSpriteGroup::Rotate(float angle)
{
    for (const CMCountedPtr<CMSpriteQuad>& quad : m_quads)
        quad->Rotate(angle);
}

void CMSpriteGroup::Scale(float sx, float sy)
{
    for (const CMCountedPtr<CMSpriteQuad>& quad : m_quads)
        quad->Scale(sx, sy);
}

void CMSpriteGroup::MultiplyTransform(const CMMatrix4& matrix)
{
    for (const CMCountedPtr<CMSpriteQuad>& quad : m_quads)
        quad->MultiplyTransform(matrix);
}

void CMSpriteGroup::ResetTransform()
{
    for (const CMCountedPtr<CMSpriteQuad>& quad : m_quads)
        quad->ResetTransform();
}

void CMSpriteGroup::SetTransform(const CMMatrix4& matrix)
{
    for (const CMCountedPtr<CMSpriteQuad>& quad : m_quads)
        quad->SetTransform(matrix);
}
