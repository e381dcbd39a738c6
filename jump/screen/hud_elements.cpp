/*
 * Builds small framed boxes for the jump display: a value with a flag, a value alone, and a row of
 * three lamps with a countdown. They share one frame size and one kind of value label, whose text
 * ends near the right edge and grows to the left. Setters pass new text, colour or opacity on to
 * the child controls. The start light also owns the sprites its lamps draw, which fixes the order
 * of its destruction.
 */
#include "jump/screen/hud_elements.h"

#include <cmath>

#include "core/text_conversion.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/sprite_quad.h"
#include "engine/sprites/sprite_renderer.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"

namespace
{

constexpr char16_t kStartLightFile[] = u"Sprites\\startlight.png";

float HalfwayScale(CMWindowManager* windowManager)
{
    return DeviceOf(windowManager)->GetHalfwayUiScale();
}

// The anchor at 112 leaves 8 units to the right edge of the 120 wide frame. Both are divided by
// the same scale, so the margin keeps its proportion.
CMLabel* MakeValueLabel(CMWindowManager* windowManager, float size)
{
    return new CMLabel(windowManager, 112.0f / HalfwayScale(windowManager), 14.0f, std::u16string(), kDefaultFont,
                       size, 0xFFFFFFu, 1.0f, 1.0f, 2, 1, -1.0f, -1.0f);
}

uint32_t OpacityAlpha(float value)
{
    return static_cast<uint32_t>(value * 255.0f);
}

} // namespace

CMHudBox::CMHudBox(CMWindowManager* windowManager, float x, float y)
    : CMFramedPanel(windowManager, x, y, 120.0f / HalfwayScale(windowManager), 30.0f)
{
    m_label.Reset(MakeValueLabel(windowManager, 26.0f));
    AddChild(m_label.Get());
    m_flag.Reset(new CMFlagSprite(windowManager, 10.0f / HalfwayScale(windowManager), 6.0f, 18.0f));
    AddChild(m_flag.Get());
}

CMHudBox::~CMHudBox() = default;

void CMHudBox::SetNation(const std::u16string& code)
{
    m_flag->SetNation(code);
}

void CMHudBox::SetText(const std::u16string& text)
{
    m_label->SetText(text);
}

// Greys the text alone; the frame and the flag keep their look.
void CMHudBox::SetCounted(bool counted)
{
    m_label->SetColour(counted ? 0xFFFFFFu : 0x999999u);
}

void CMHudBox::SetOpacity(float value)
{
    const uint32_t alpha = OpacityAlpha(value);
    SetPanelAlpha(alpha);
    m_label->SetAlpha(alpha);
    m_flag->SetAlpha(alpha);
}

CMHudLabel::CMHudLabel(CMWindowManager* windowManager, float x, float y)
    : CMFramedPanel(windowManager, x, y, 120.0f / HalfwayScale(windowManager), 30.0f)
{
    m_label.Reset(MakeValueLabel(windowManager, 26.0f));
    AddChild(m_label.Get());
}

CMHudLabel::~CMHudLabel() = default;

void CMHudLabel::SetText(const std::u16string& text)
{
    // A long value ("184.6 km/h") is written smaller rather than spilling
    // out of the frame on the left.
    m_label->SetTextSize(m_label->GetSizeToFit(text, 26.0f, 106.0f / HalfwayScale(GetWindowManager())));
    m_label->SetText(text);
}

void CMHudLabel::SetOpacity(float value)
{
    const uint32_t alpha = OpacityAlpha(value);
    SetPanelAlpha(alpha);
    m_label->SetAlpha(alpha);
}

CMStartLight::CMStartLight(CMWindowManager* windowManager, float x, float y)
    : CMFramedPanel(windowManager, x, y, 120.0f / HalfwayScale(windowManager), 30.0f)
{
    CMRenderDevice* device = DeviceOf(windowManager);
    const float s = device->GetHalfwayUiScale();
    const float a = device->GetUiScale();
    CMSpriteRenderer* renderer = device->GetSpriteRenderer();
    // Lamp positions follow the halfway scale, while the lamp width below uses the full interface
    // scale. Update repeats both to find where the lamps end.
    const float lampX[3] = {5.0f / s, 27.0f / s, 49.0f / s};
    // Sprites 0 to 2 are the lit lamps and 3 to 5 the unlit ones in the same three places. Index 4
    // takes the image square from (19, 19) to (37, 37) and stands at lampX[1], right over lamp 1.
    for (uint32_t i = 0; i < 6; ++i)
    {
        const float left = 19.0f * static_cast<float>(i % 3);
        const float top = i < 3 ? 0.0f : 19.0f;
        m_sprites[i].Reset(
            renderer->CreateSprite(kStartLightFile, 0, left, top, left + 18.0f, top + 18.0f, -1.0f, -1.0f, 0.0f, 0.0f));
        m_lamps[i].Reset(new CMSpriteControl(windowManager, m_sprites[i].Get(), lampX[i % 3], 5.0f, 18.0f / a, 18.0f));
        AddChild(m_lamps[i].Get());
    }
    m_label.Reset(MakeValueLabel(windowManager, 24.0f));
    AddChild(m_label.Get());
}

CMStartLight::~CMStartLight()
{
    // The controls keep plain pointers to the sprites: they go first.
    for (CMCountedPtr<CMSpriteControl>& lamp : m_lamps)
    {
        lamp->SetDrawable(nullptr);
        lamp.Release();
    }
}

// A state of 0, 1 or 2 lights that lamp; with another value all three are unlit. Of each pair in
// one place, exactly one is visible.
void CMStartLight::Update(float remaining, int32_t state)
{
    for (int32_t k = 0; k < 3; ++k)
    {
        m_lamps[static_cast<size_t>(k)]->SetVisible(state == k);
        m_lamps[static_cast<size_t>(k) + 3]->SetVisible(state != k);
    }
    // The digits keep clear of the last lamp, however many there are.
    const std::u16string text = FloatToText(std::ceil(remaining * 10.0f) * 0.1f, 1);
    const float s = HalfwayScale(GetWindowManager());
    const float lampsEnd = 49.0f / s + 18.0f / DeviceOf(GetWindowManager())->GetUiScale();
    // With both scales at 1 the lamps end at 67, which leaves 112 - 67 - 5 = 40 for the digits.
    m_label->SetTextSize(m_label->GetSizeToFit(text, 24.0f, 112.0f / s - lampsEnd - 5.0f / s));
    m_label->SetText(text);
}

bool CMStartLight::IsLampLit(uint32_t lamp) const
{
    // The range check comes first: it guards the array and keeps indices 3 to 5, the unlit images,
    // from being reported as lit.
    return lamp < 3 && m_lamps[lamp]->IsVisible();
}
