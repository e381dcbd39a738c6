#pragma once

#include <cstdint>

#include "gui/sprite_control.h"

// The press-and-release logic of every clickable widget: the left and right
// buttons with mouse capture, a visual state (0 normal, 1 pressed, 2
// highlighted) shown by the subclass, and the events kClick, kRightClick, kHeld
// (every frame while pressed with the pointer on it), kPress and kRelease
// (left), kRightPress and kRightRelease. A left press blocks
// the right button until its release, and the other way round.
class CMButtonBase : public CMSpriteControl
{
public:
    enum VisualState : uint32_t
    {
        kNormal = 0,
        kPressed = 1,
        kHighlighted = 2
    };

    CMButtonBase(CMWindowManager* windowManager, float x, float y, float width, float height);
    ~CMButtonBase() override;

    // Shows 0, 1 or 2; another value is stored and shows nothing.
    void SetVisualState(uint32_t state);
    uint32_t GetVisualState() const { return m_visualState; }
    bool IsLeftPressed() const { return m_leftPressed; }
    bool IsRightPressed() const { return m_rightPressed; }

    bool OnLeftDown(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnLeftUp(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnRightDown(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnRightUp(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnMouseEnter(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnMouseLeave(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    void OnCancel() override;
    void Update() override;

    // The click hook, before kClick; nothing in the base.
    virtual void OnClick();
    virtual void ShowHighlighted();
    virtual void ShowPressed();
    virtual void ShowNormal();

private:
    uint32_t m_visualState = kNormal;
    bool m_leftPressed = false;
    bool m_rightPressed = false;
};
