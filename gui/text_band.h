#pragma once

#include <string>

#include "core/counted_ptr.h"
#include "gui/sprite_control.h"

class CMLabel;
class CMSpriteQuad;
class CMWindowManager;

// A dark translucent band behind a label of the heads-up display, so that a
// white text stays readable over bright snow and sky. The owner adds it
// before the label (it is drawn first) and calls Follow once a frame, after
// the frame's changes to the label: the band takes the label's text size and
// visibility, and fades with it.
class CMTextBand : public CMSpriteControl
{
public:
    // The label is borrowed and must outlive the band.
    CMTextBand(CMWindowManager* windowManager, CMLabel* label);
    ~CMTextBand() override;

    void Follow();

private:
    CMLabel* m_label;
    CMCountedPtr<CMSpriteQuad> m_sprite;
    std::u16string m_sizedFor;
    float m_sizedAt = -1.0f;
};
