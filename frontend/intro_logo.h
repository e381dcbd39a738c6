#pragma once

#include "core/counted_ptr.h"
#include "gui/sprite_control.h"

class CMSpriteQuad;

// A logo of the intro: texels (0, 0)-(511, bottom) of its sprite file, 512
// wide, its texel (255, 49) at the element's position, so that a scaling
// grows it about its middle.
class CMIntroLogo : public CMSpriteControl
{
public:
    CMIntroLogo(CMWindowManager* windowManager, float x, float y, const char16_t* file, float height,
                float bottom);
    ~CMIntroLogo() override;

private:
    CMCountedPtr<CMSpriteQuad> m_sprite;
};
