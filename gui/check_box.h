#pragma once

#include <cstdint>

#include "core/counted_ptr.h"
#include "engine/graphics/resource.h"
#include "gui/sprite_control.h"

class CMNineSliceFrame;
class CMSound;
class CMSpriteQuad;

// The checked state and click logic of a check box: a release inside the box
// toggles it (wherever the press began) and fires kChange, then kChecked or
// kUnchecked. The look comes from the subclass.
class CMCheckBoxBase : public CMSpriteControl
{
public:
    CMCheckBoxBase(CMWindowManager* windowManager, bool checked, float x, float y, float width, float height);
    ~CMCheckBoxBase() override;

    // Fires kChange and kChecked or kUnchecked even when the value does not change.
    void SetChecked(bool checked);
    bool IsChecked() const { return m_checked; }
    bool IsPressed() const { return m_pressed; }

    bool OnLeftDown(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnLeftUp(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnMouseEnter(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnMouseLeave(float x, float y, uint32_t keyState, uint8_t modifiers) override;

    virtual void OnPressFeedback();
    virtual void ShowHighlight(bool on);
    virtual void ShowChecked(bool checked);

private:
    void FireChanged();

    bool m_checked;
    bool m_pressed = false;
};

// The framed square with a tick; the frame is 0xCCCCCC, 0xFFFFFF while the
// pointer is over it. The element is width / A wide.
class CMCheckBox : public CMCheckBoxBase
{
public:
    CMCheckBox(CMWindowManager* windowManager, float x, float y, float width, float height);
    ~CMCheckBox() override;

    void OnPressFeedback() override;
    void ShowHighlight(bool on) override;
    void ShowChecked(bool checked) override;

    CMSpriteControl* GetTick() const { return m_tickControl.Get(); }

private:
    CMCountedPtr<CMNineSliceFrame> m_frame;
    CMCountedPtr<CMSpriteQuad> m_tickSprite;
    CMCountedPtr<CMSpriteControl> m_tickControl;
    CMResourceRef<CMSound> m_highlightSound;
    CMResourceRef<CMSound> m_pressSound;
};
