/*
 * Gives a sprite control a picture of its own, made only after the base class has been built
 * without one.
 */
#include "frontend/intro_logo.h"

#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/sprite_quad.h"
#include "engine/sprites/sprite_renderer.h"

CMIntroLogo::CMIntroLogo(CMWindowManager* windowManager, float x, float y, const char16_t* file, float height,
                         float bottom)
    : CMSpriteControl(windowManager, nullptr, x, y, 512.0f, height)
{
    m_sprite.Reset(windowManager->GetRenderDevice()->GetSpriteRenderer()->CreateSprite(
        file, 0, 0.0f, 0.0f, 511.0f, bottom, -1.0f, -1.0f, 255.0f, 49.0f));
    SetDrawable(m_sprite.Get());
}

CMIntroLogo::~CMIntroLogo()
{
    // Members are destroyed before the base class, which would otherwise keep a pointer to a
    // released sprite.
    SetDrawable(nullptr);
}
