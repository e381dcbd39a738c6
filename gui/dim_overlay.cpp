/*
 * Covers a 1280 x 960 area by stretching a single texel of the widget sheet over it.
 */
#include "gui/dim_overlay.h"

#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/sprite_quad.h"
#include "engine/sprites/sprite_renderer.h"

CMDimOverlay::CMDimOverlay(CMWindowManager* windowManager)
    : CMSpriteControl(windowManager, nullptr, 0.0f, 0.0f, 1280.5f, 960.5f)
{
    // A patch of flat white in the widget sheet.
    CMSpriteRenderer* renderer = GetWindowManager()->GetRenderDevice()->GetSpriteRenderer();
    m_sheet.Reset(renderer->CreateSprite(u"Sprites\\common-v2.png", 0, 2.0f, 212.0f, 3.0f, 213.0f, 1280.0f,
                                         960.0f, 0.0f, 0.0f));
    SetDrawable(m_sheet.Get());
}

CMDimOverlay::~CMDimOverlay()
{
    // Cleared first, so the control no longer refers to the sprite when m_sheet lets it go.
    SetDrawable(nullptr);
    m_sheet.Release();
}
