/*
 * Creates a sprite and lends it to the sprite control base as its drawable.
 */
#include "gui/product_logo.h"

#include "engine/graphics/render_device.h"
#include "engine/sprites/sprite_quad.h"
#include "engine/sprites/sprite_renderer.h"
#include "gui/widget_sheet.h"

CMProductLogoSmall::CMProductLogoSmall(CMWindowManager* windowManager, float x, float y)
    : CMSpriteControl(windowManager, nullptr, x, y, 256.0f / DeviceOf(windowManager)->GetUiScale(), 49.0f)
{
    m_sprite.Reset(
        DeviceOf(windowManager)
            ->GetSpriteRenderer()
            ->CreateSprite(u"Sprites\\hvr-logo.png", 0, 0.0f, 0.0f, 255.0f, 48.0f, -1.0f, -1.0f, 0.0f, 0.0f));
    SetDrawable(m_sprite.Get());
    SetColour(0xFFFF00u);
}

CMProductLogoSmall::~CMProductLogoSmall()
{
    // Members are destroyed before the base class, so the drawable is cleared while m_sprite still
    // holds the sprite.
    SetDrawable(nullptr);
}
