#pragma once

#include "core/counted_ptr.h"
#include "gui/sprite_control.h"

class CMSpriteQuad;

// The small product logo of the menu pages: "Sprites\hvr-logo.png" texels
// (0, 0)-(255, 48) in 0xFFFF00, 256 / A x 49 units from its position.
class CMProductLogoSmall : public CMSpriteControl
{
public:
    CMProductLogoSmall(CMWindowManager* windowManager, float x, float y);
    ~CMProductLogoSmall() override;

private:
    CMCountedPtr<CMSpriteQuad> m_sprite;
};
