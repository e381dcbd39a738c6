#include "engine/sprites/sprite_group.h"

#include <algorithm>

#include "core/exception.h"

CMSpriteGroup::CMSpriteGroup(CMRenderDevice* device, float width, float height, float originX, float originY)
    : CMCompositeDrawable(device)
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
    // A group of natural size keeps scale 1 however it grows: only the new
    // quad takes the scale. Rescaling every quad at each add made a text's
    // layout cost the square of its length.
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    ScaleFor(m_width, m_height, scaleX, scaleY);
    if (scaleX == m_scaleX && scaleY == m_scaleY)
        quad->SetScale(scaleX, scaleY);
    else
        SetSize(m_width, m_height);
}

void CMSpriteGroup::ScaleFor(float width, float height, float& scaleX, float& scaleY) const
{
    const float naturalWidth = m_maxX - m_minX;
    const float naturalHeight = m_maxY - m_minY;
    scaleX = 1.0f;
    scaleY = 1.0f;
    if (naturalWidth != 0.0f && naturalHeight != 0.0f)
    {
        scaleX = (width == -1.0f ? naturalWidth : width) / naturalWidth;
        scaleY = (height == -1.0f ? naturalHeight : height) / naturalHeight;
    }
}

void CMSpriteGroup::SetSize(float width, float height)
{
    m_width = width;
    m_height = height;
    ScaleFor(width, height, m_scaleX, m_scaleY);
    for (const CMCountedPtr<CMSpriteQuad>& quad : m_quads)
        quad->SetScale(m_scaleX, m_scaleY);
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

void CMSpriteGroup::ForEachQuad(const std::function<void(CMSpriteQuad&)>& action) const
{
    for (const CMCountedPtr<CMSpriteQuad>& quad : m_quads)
        action(*quad);
}
