/*
 * Keeps one sprite in step with the mouse and with two separate requests to show it. Load makes
 * the sprite; position and requests are stored even before that.
 */
#include "engine/sprites/cursor.h"

#include "core/exception.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/sprite_quad.h"
#include "engine/sprites/sprite_renderer.h"

CMCursor::CMCursor(CMRenderDevice* device) : m_device(device) {}

CMCursor::~CMCursor() = default;

void CMCursor::Load(const std::u16string& textureFile, float left, float top, float right, float bottom,
                    float width, float height)
{
    CMSpriteRenderer* renderer = m_device->GetSpriteRenderer();
    if (renderer == nullptr)
        throw CMExceptionNullPointer();
    // Held in a local first: if CreateSprite throws, the previous sprite stays in place.
    CMCountedPtr<CMSpriteQuad> sprite(
        renderer->CreateSprite(textureFile, 0, left, top, right, bottom, width, height, 0.0f, 0.0f));
    m_sprite = sprite;
    // Layer 0 is drawn after every element, whose layers count down from -1.
    m_sprite->SetLayer(0);
    m_sprite->SetVisible(false);
}

void CMCursor::SetPosition(uint32_t x, uint32_t y)
{
    // With a virtual width of 1280 and a back buffer 1920 wide, pixel 960 becomes 960 x 1280 /
    // 1920 = 640.
    m_x = static_cast<float>(x) * static_cast<float>(m_device->GetVirtualWidth()) /
          static_cast<float>(m_device->GetBackBufferWidth());
    m_y = static_cast<float>(y) * static_cast<float>(m_device->GetVirtualHeight()) /
          static_cast<float>(m_device->GetBackBufferHeight());
    if (m_sprite)
    {
        // Translate adds to the current transform, so without the reset each move would pile onto
        // the last.
        m_sprite->ResetTransform();
        m_sprite->Translate(m_x, m_y);
    }
}

void CMCursor::SetVisible(bool show)
{
    m_screenRequest = show;
    ApplyVisibility();
}

void CMCursor::SetModalOverride(bool on)
{
    m_modalOverride = on;
    ApplyVisibility();
}

bool CMCursor::IsVisible() const
{
    if (m_sprite)
        return m_sprite->IsVisible();
    return m_screenRequest || m_modalOverride;
}

void CMCursor::ApplyVisibility()
{
    // Either request is enough: dropping the modal one leaves the pointer shown if the screen
    // still asks for it.
    if (m_sprite)
        m_sprite->SetVisible(m_screenRequest || m_modalOverride);
}
