#pragma once

#include "frontend/intro_logo.h"

// The maker's logo of the intro: "Sprites\quillaron.png" texels (0, 0)-(511,
// 96), 512 x 98.
class CMMakerLogo : public CMIntroLogo
{
public:
    CMMakerLogo(CMWindowManager* windowManager, float x, float y);
};

// The product logo of the intro: "Sprites\hvr.png" texels (0, 0)-(511, 127),
// 512 x 128.
class CMProductLogo : public CMIntroLogo
{
public:
    CMProductLogo(CMWindowManager* windowManager, float x, float y);
};
