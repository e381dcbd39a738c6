#pragma once

#include "core/counted_ptr.h"
#include "gui/sprite_control.h"

class CMSpriteQuad;

// The maker's logo of the intro: "Sprites\quillaron.png" texels (0, 0)-(511,
// 96), 512 x 98, its texel (255, 49) at the element's position, so that a
// scaling grows it about its middle.
class CMMakerLogo : public CMSpriteControl
{
public:
    CMMakerLogo(CMWindowManager* windowManager, float x, float y);
    ~CMMakerLogo() override;

private:
    CMCountedPtr<CMSpriteQuad> m_sprite;
};

// The product logo of the intro: "Sprites\hvr.png" texels (0, 0)-(511, 127),
// 512 x 128, its texel (255, 49) at the element's position.
class CMProductLogo : public CMSpriteControl
{
public:
    CMProductLogo(CMWindowManager* windowManager, float x, float y);
    ~CMProductLogo() override;

private:
    CMCountedPtr<CMSpriteQuad> m_sprite;
};
