/*
 * Builds the replay view's control bar with its icon buttons and passes what the user does there
 * on to the jump screen. A click carries its Button value to OnButton, which calls the matching
 * handler of the target. A move of the slider runs OnSpeedChanged, which rewrites the speed text
 * before it tells the target. The slider's position is the only place where the speed is kept:
 * index and factor are both read from it.
 */
#include "jump/screen/replay_controls.h"

#include <cmath>

#include "core/text_conversion.h"
#include "engine/graphics/render_device.h"
#include "engine/sound/sound.h"
#include "engine/sprites/nine_slice_frame.h"
#include "engine/sprites/sprite_quad.h"
#include "engine/sprites/sprite_renderer.h"
#include "gui/label.h"
#include "gui/sliders.h"
#include "gui/widget_sheet.h"
#include "jump/screen/jump_screen.h"

namespace
{

// The width equals u1 - u0 in each row of the table, so an icon is not stretched before scaling. x
// places it in the 21 wide button: 6 + 9 + 6 for the second icon.
struct IconRect
{
    float u0;
    float u1;
    float x;
    float width;
};

// Texel columns of the icons on row 244-255 of the sheet and their place in
// the button (before the aspect factor).
constexpr IconRect kIcons[] = {
    {173, 184, 5, 11}, {185, 194, 6, 9},  {195, 206, 5, 11}, {207, 218, 5, 11},
    {219, 231, 5, 12}, {232, 243, 5, 11}, {244, 255, 5, 11},
};

} // namespace

CMReplayIconButton::CMReplayIconButton(CMWindowManager* windowManager, int32_t type, float x, float y)
    : CMFramedButton(windowManager, x, y, 21.0f / DeviceOf(windowManager)->GetUiScale(), 21.0f)
{
    // Only x positions and widths are divided by the UI scale; y positions and heights are used as
    // they are.
    const float a = DeviceOf(windowManager)->GetUiScale();
    MakeFrames([&](uint32_t look) { return ThinFrame(windowManager, 21.0f / a, 21.0f, look); });
    // Another type leaves m_icon null, which is why the Show methods and the destructor test it.
    if (type >= 0 && type < 7)
    {
        const IconRect& icon = kIcons[type];
        m_iconSprite.Reset(CreateSheetSprite(windowManager, {icon.u0, 244.0f, icon.u1, 255.0f}));
        m_icon.Reset(new CMSpriteControl(windowManager, m_iconSprite.Get(), icon.x / a, 5.0f, icon.width / a, 11.0f));
        AddChild(m_icon.Get());
    }
    ShowNormal();
}

CMReplayIconButton::~CMReplayIconButton()
{
    // The sprite is detached before the reference is given up, so a control that something else
    // still holds no longer refers to it.
    if (m_icon)
    {
        m_icon->SetDrawable(nullptr);
        m_icon.Release();
    }
}

void CMReplayIconButton::ShowHighlighted()
{
    CMFramedButton::ShowHighlighted();
    SetAlpha(255);
    if (m_icon)
        m_icon->SetColour(0xEEEEEEu);
}

void CMReplayIconButton::ShowPressed()
{
    CMFramedButton::ShowPressed();
    SetAlpha(255);
    if (m_icon)
        m_icon->SetColour(0xDDDDDDu);
}

void CMReplayIconButton::ShowNormal()
{
    CMFramedButton::ShowNormal();
    SetAlpha(0);
    if (m_icon)
        m_icon->SetColour(0xCCCCCCu);
}

CMReplayControlBar::CMReplayControlBar(CMWindowManager* windowManager, CMJumpScreen* target)
    : CMFramedPanel(windowManager, 12.0f, 12.0f, 350.0f / DeviceOf(windowManager)->GetUiScale(), 30.0f),
      m_target(target)
{
    const float a = DeviceOf(windowManager)->GetUiScale();
    struct Place
    {
        Button button;
        int32_t icon;
        float x;
        float y;
    };
    // The icon number is not the Button value: kPlay is 1 but shows icon 3, and kPause is 2 but
    // shows icon 1.
    const Place first[] = {{kRestart, 0, 5, 4}, {kPlay, 3, 30, 4}, {kPause, 1, 55, 4}, {kSlow, 2, 80, 4},
                           {kFast, 4, 105, 4}};
    for (const Place& place : first)
    {
        m_buttons[place.button].Reset(new CMReplayIconButton(windowManager, place.icon, place.x / a, place.y));
        // The last argument is what OnButton receives, so one method serves all the buttons.
        m_buttons[place.button]->Connect(CMUiEvent::kClick, this, &CMReplayControlBar::OnButton,
                                         place.button);
        AddChild(m_buttons[place.button].Get());
    }
    // The label is made before the slider is connected, because OnSpeedChanged writes to it
    // without a null test.
    m_speedText.Reset(new CMLabel(windowManager, 243.0f / a, 5.0f, u"1x", kDefaultFont, 18.0f, 0xDDFFFFu, 1.0f,
                                  1.0f, 0, 0, -1.0f, -1.0f));
    AddChild(m_speedText.Get());
    m_slider.Reset(new CMSlider(windowManager, 135.0f / a, 6.0f, 100.0f / a, 0.0f, 1.0f, 9));
    m_slider->Connect(CMUiEvent::kChanging, this, &CMReplayControlBar::OnSpeedChanged, 0);
    m_slider->SetValue(1.0f);
    AddChild(m_slider.Get());
    // The gap before this group holds the slider and the text: the fast button ends at 105 + 21 =
    // 126, the slider runs from 135 to 235 and the text starts at 243.
    const Place last[] = {{kSave, 5, 299, 5}, {kLeave, 6, 324, 5}};
    for (const Place& place : last)
    {
        m_buttons[place.button].Reset(new CMReplayIconButton(windowManager, place.icon, place.x / a, place.y));
        m_buttons[place.button]->Connect(CMUiEvent::kClick, this, &CMReplayControlBar::OnButton,
                                         place.button);
        AddChild(m_buttons[place.button].Get());
    }
}

CMReplayControlBar::~CMReplayControlBar() = default;

uint32_t CMReplayControlBar::GetSpeedIndex() const
{
    return m_slider->GetPosition();
}

void CMReplayControlBar::SetSpeedIndex(uint32_t index)
{
    m_slider->SetPosition(index);
}

float CMReplayControlBar::GetSpeed() const
{
    // Index 7 gives 2^0 = 1, index 5 gives 2^-2 = 0.25 and index 8 gives 2.
    return std::ldexp(1.0f, static_cast<int>(GetSpeedIndex()) - 7);
}

void CMReplayControlBar::OnSpeedChanged(int32_t)
{
    const uint32_t index = GetSpeedIndex();
    // Indices from 8 up must be caught before the fraction, as the unsigned 7 - index would wrap
    // around there. Index 5 gives 1u << 2 and so the text "1/4x".
    if (index == 7)
        m_speedText->SetText(u"1x");
    else if (index >= 8)
        m_speedText->SetText(u"2x");
    else
        m_speedText->SetText(u"1/" + UnsignedToText(1u << (7 - index)) + u"x");
    // Without a target the text still follows the slider.
    if (m_target != nullptr)
        m_target->OnReplaySpeedChanged();
}

void CMReplayControlBar::OnButton(int32_t button)
{
    if (m_target == nullptr)
        return;
    switch (button)
    {
    case kRestart:
        m_target->OnRestartPressed();
        break;
    case kPlay:
        m_target->OnPlayPressed();
        break;
    case kPause:
        m_target->OnPausePressed();
        break;
    case kSlow:
        m_target->OnSlowPressed();
        break;
    case kFast:
        m_target->OnFastPressed();
        break;
    case kSave:
        m_target->OnSavePressed();
        break;
    case kLeave:
        m_target->OnLeavePressed();
        break;
    default:
        break;
    }
}

CMSaveReplayDialog::CMSaveReplayDialog(CMWindowManager* windowManager, const CMResultHandler& handler)
    : CMTextInputDialog(windowManager, handler, Layout{u"RPLSAVE", 700.0f, 36, 445.0f, true})
{
}

CMSaveReplayDialog::~CMSaveReplayDialog() = default;
