#pragma once

#include <cstdint>

#include "engine/graphics/resource.h"
#include "gui/button_base.h"

class CMSound;

// The colours of a hill list's button in its three states.
struct CMHillButtonLook
{
    uint32_t normal;
    uint32_t highlighted;
    uint32_t pressed;
};

// A clickable hill of a list: it colours itself by state and sounds when
// highlighted or pressed. A row lays out its own parts and says how a colour
// and alpha reach them.
class CMHillListButton : public CMButtonBase
{
public:
    ~CMHillListButton() override;

    void ShowNormal() override;
    void ShowHighlighted() override;
    void ShowPressed() override;

protected:
    CMHillListButton(CMWindowManager* windowManager, float x, float y, float width, float height,
                     const CMHillButtonLook& look);

    // `alpha` is 204 at rest and 255 while highlighted or pressed.
    virtual void ApplyLook(uint32_t colour, uint32_t alpha) = 0;

private:
    CMHillButtonLook m_look;
    CMResourceRef<CMSound> m_highlightSound;
    CMResourceRef<CMSound> m_pressSound;
};
