#pragma once

#include <cstdint>

#include "engine/graphics/resource.h"
#include "gui/button_base.h"

class CMSound;

// A list row that can be marked: its texts and icons take gold looks while
// marked and the usual yellow, cyan and white ones otherwise, and it sounds
// like every button when highlighted or pressed.
class CMMarkableRowButton : public CMButtonBase
{
public:
    ~CMMarkableRowButton() override;

    // Shows the normal look of the new state at once.
    void SetMarked(bool marked);
    bool IsMarked() const { return m_marked; }

    void ShowNormal() override;
    void ShowHighlighted() override;
    void ShowPressed() override;

protected:
    CMMarkableRowButton(CMWindowManager* windowManager, float x, float y, float width, float height);

    // The texts take the colour; the flag and icons fade with the alpha.
    virtual void ApplyLook(uint32_t colour, uint32_t alpha) = 0;

private:
    void ApplyStateLook(uint32_t state);

    CMResourceRef<CMSound> m_highlightSound;
    CMResourceRef<CMSound> m_pressSound;
    bool m_marked = false;
};
