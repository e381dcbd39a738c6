#pragma once

#include <array>
#include <cstdint>

#include "core/counted_ptr.h"
#include "engine/graphics/resource.h"
#include "gui/framed_button.h"
#include "gui/panels.h"
#include "gui/text_input_dialog.h"

class CMJumpScreen;
class CMLabel;
class CMNineSliceFrame;
class CMSlider;
class CMSound;
class CMSpriteQuad;

// A small square button of the replay bar with one white icon of the widget
// sheet (types 0 restart, 1 pause and step, 2 slow motion, 3 play, 4 fast,
// 5 save, 6 leave; another type has no icon). Its frame is invisible until
// the pointer is over it.
class CMReplayIconButton : public CMFramedButton
{
public:
    CMReplayIconButton(CMWindowManager* windowManager, int32_t type, float x, float y);
    ~CMReplayIconButton() override;

    void ShowHighlighted() override;
    void ShowPressed() override;
    void ShowNormal() override;

    CMSpriteControl* GetIcon() const { return m_icon.Get(); }

private:
    CMCountedPtr<CMSpriteQuad> m_iconSprite;
    CMCountedPtr<CMSpriteControl> m_icon;
};

// The replay view's bar in the top left corner: seven buttons wired to the
// jump screen's replay handlers and a speed slider of nine steps (index 7 is
// normal speed, 8 double, 0 1/128) with its text.
class CMReplayControlBar : public CMFramedPanel
{
public:
    enum Button
    {
        kRestart,
        kPlay,
        kPause,
        kSlow,
        kFast,
        kSave,
        kLeave,
        kButtonCount
    };

    CMReplayControlBar(CMWindowManager* windowManager, CMJumpScreen* target);
    ~CMReplayControlBar() override;

    uint32_t GetSpeedIndex() const;
    // Moves the knob; the slider's events run OnSpeedChanged.
    void SetSpeedIndex(uint32_t index);
    // 2 ^ (index - 7).
    float GetSpeed() const;
    // The slider's kChanging.
    void OnSpeedChanged(int32_t);

    CMReplayIconButton* GetButton(Button button) const { return m_buttons[button].Get(); }
    CMSlider* GetSlider() const { return m_slider.Get(); }
    CMLabel* GetSpeedText() const { return m_speedText.Get(); }

private:
    // The button events.
    void OnButton(int32_t button);

    std::array<CMCountedPtr<CMReplayIconButton>, kButtonCount> m_buttons;
    CMCountedPtr<CMSlider> m_slider;
    CMCountedPtr<CMLabel> m_speedText;
    CMJumpScreen* m_target;
};

// The save-replay dialog: the text-input dialog under "RPLSAVE", keeping its
// proportions on wide displays.
class CMSaveReplayDialog : public CMTextInputDialog
{
public:
    CMSaveReplayDialog(CMWindowManager* windowManager, const CMResultHandler& handler);
    template <typename Target, typename Class>
    CMSaveReplayDialog(CMWindowManager* windowManager, Target* target, void (Class::*method)(int32_t))
        : CMSaveReplayDialog(windowManager, CMResultHandler(target, method))
    {
    }
    ~CMSaveReplayDialog() override;
};
