/*
 * Passes each logo's sprite file, height and last texel row to CMIntroLogo, which does the rest.
 */
#include "frontend/intro_logos.h"

CMMakerLogo::CMMakerLogo(CMWindowManager* windowManager, float x, float y)
    : CMIntroLogo(windowManager, x, y, u"Sprites\\quillaron.png", 98.0f, 96.0f)
{
}

CMProductLogo::CMProductLogo(CMWindowManager* windowManager, float x, float y)
    : CMIntroLogo(windowManager, x, y, u"Sprites\\hvr.png", 128.0f, 127.0f)
{
}
