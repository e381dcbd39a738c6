#pragma once

#include "core/counted_ptr.h"
#include "gui/sprite_control.h"

class CMSpriteQuad;

// A flat full-screen sheet that dims what lies behind a dialog; the owner
// tints it with SetColour and SetAlpha (white and opaque until then).
class CMDimOverlay : public CMSpriteControl
{
public:
    // Lets the texture cache's errors through.
    explicit CMDimOverlay(CMWindowManager* windowManager);
    ~CMDimOverlay() override;

private:
    CMCountedPtr<CMSpriteQuad> m_sheet;
};
