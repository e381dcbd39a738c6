#include "frontend/intro_logos.h"

#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/sprite_quad.h"
#include "engine/sprites/sprite_renderer.h"

namespace
{

CMSpriteQuad* MakeLogo(CMWindowManager* windowManager, const char16_t* file, float bottom)
{
    return windowManager->GetRenderDevice()->GetSpriteRenderer()->CreateSprite(
        file, 0, 0.0f, 0.0f, 511.0f, bottom, -1.0f, -1.0f, 255.0f, 49.0f);
}

} // namespace

CMMakerLogo::CMMakerLogo(CMWindowManager* windowManager, float x, float y)
    : CMSpriteControl(windowManager, nullptr, x, y, 512.0f, 98.0f)
{
    m_sprite.Reset(MakeLogo(windowManager, u"Sprites\\quillaron.png", 96.0f));
    SetDrawable(m_sprite.Get());
}

CMMakerLogo::~CMMakerLogo()
{
    SetDrawable(nullptr);
}

CMProductLogo::CMProductLogo(CMWindowManager* windowManager, float x, float y)
    : CMSpriteControl(windowManager, nullptr, x, y, 512.0f, 128.0f)
{
    m_sprite.Reset(MakeLogo(windowManager, u"Sprites\\hvr.png", 127.0f));
    SetDrawable(m_sprite.Get());
}

CMProductLogo::~CMProductLogo()
{
    SetDrawable(nullptr);
}
