#include "gui/background_picture.h"

#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/sprite_quad.h"
#include "engine/sprites/sprite_renderer.h"

// Half a unit more than the screen, so that the shifted quad still covers the
// last row and column of pixels.
CMBackgroundPicture::CMBackgroundPicture(CMWindowManager* windowManager, const std::u16string& pictureFile)
    : CMSpriteControl(windowManager, nullptr, 0.0f, 0.0f, 1280.5f, 960.5f)
{
    SetPicture(pictureFile);
}

CMBackgroundPicture::~CMBackgroundPicture()
{
    SetDrawable(nullptr);
    m_picture.Release();
}

void CMBackgroundPicture::SetPicture(const std::u16string& pictureFile)
{
    SetDrawable(nullptr);
    CMSpriteRenderer* renderer = GetWindowManager()->GetRenderDevice()->GetSpriteRenderer();
    CMCountedPtr<CMSpriteQuad> picture(
        renderer->CreateSprite(pictureFile, 0, 0.0f, 0.0f, 1023.0f, 1023.0f, 1280.0f, 960.0f, 0.0f, 0.0f));
    m_picture = picture;
    SetDrawable(m_picture.Get());
}
