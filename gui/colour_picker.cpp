/*
 * Builds the widgets for choosing a colour: a swatch button, a selectable slot, and a palette with
 * a saturation slider. Pointer input in the palette becomes a clamped local position, which
 * PickAtPointer turns into hue and lightness, then into a colour announced by kChanging; the
 * enclosing picker passes it on as kChange. Saturation flows the other way, from the slider to the
 * palette, where it fades the grey layer and affects the next pick. The wheel over the palette
 * moves the linked slider and does not touch the saturation directly.
 */
#include "gui/colour_picker.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/hue_colour.h"
#include "engine/graphics/render_device.h"
#include "engine/sound/sound.h"
#include "engine/sprites/nine_slice_frame.h"
#include "engine/sprites/sprite_quad.h"
#include "engine/sprites/sprite_renderer.h"
#include "gui/buttons.h"
#include "gui/label.h"
#include "gui/panels.h"
#include "gui/sliders.h"
#include "gui/sprite_control.h"
#include "gui/widget_sheet.h"

CMFramedIconButton::CMFramedIconButton(CMWindowManager* windowManager, float x, float y, float width,
                                       float height)
    : CMFramedButton(windowManager, x, y, width, height)
{
    MakeFrames([&](uint32_t look) { return ThinFrame(windowManager, width, height, look, false); });
    CMRenderDevice* device = DeviceOf(windowManager);
    // The icon is inset by one pixel on each side, so its width and height each lose two.
    const float p = device->GetUnitsPerPixelX() / device->GetUiScale();
    const float q = device->GetUnitsPerPixelY();
    m_iconSprite.Reset(CreateSheetSprite(windowManager, {8, 218, 11, 221}));
    m_icon.Reset(
        new CMSpriteControl(windowManager, m_iconSprite.Get(), p, q, width - 2.0f * p, height - 2.0f * q));
    AddChild(m_icon.Get());
    // Called here because a virtual call from the base constructor would not reach this class's
    // faded version.
    ShowNormal();
}

CMFramedIconButton::~CMFramedIconButton()
{
    // m_iconSprite is declared after m_icon and would be destroyed first; this drops the control's
    // reference before the sprite's.
    m_icon.Release();
}

void CMFramedIconButton::SetIconColour(uint32_t colour)
{
    m_icon->SetColour(colour);
}

uint32_t CMFramedIconButton::GetIconColour() const
{
    return m_icon->GetColour();
}

// The normal look is faded; the others are opaque.
void CMFramedIconButton::ShowNormal()
{
    CMFramedButton::ShowNormal();
    SetAlpha(153);
}

void CMFramedIconButton::ShowHighlighted()
{
    CMFramedButton::ShowHighlighted();
    SetAlpha(255);
}

void CMFramedIconButton::ShowPressed()
{
    CMFramedButton::ShowPressed();
    SetAlpha(255);
}

CMColourField::CMColourField(CMWindowManager* windowManager, const std::u16string& caption, float x, float y,
                             float width, float height)
    : CMUiElement(windowManager, x, y, width, height)
{
    const float a = DeviceOf(windowManager)->GetUiScale();
    m_marker.Reset(new CMNineSlicePanel(windowManager, 0.0f, 0.0f, width, height));
    m_marker->SetAlpha(96);
    m_marker->SetVisible(false);
    AddChild(m_marker.Get());
    m_caption.Reset(new CMCaptionButton(windowManager, caption, 0.0f, 0.0f, width - 35.0f, height));
    m_caption->Connect(CMUiEvent::kClick, this, &CMColourField::Select, 0);
    AddChild(m_caption.Get());
    // With a scale of 1 and a width of 200, the swatch spans 176 to 196 and the caption text must
    // end before 172. The height term centres it vertically.
    m_swatch.Reset(
        new CMFramedIconButton(windowManager, width - 24.0f / a, (height - 20.0f) / 2.0f, 20.0f / a, 20.0f));
    AddChild(m_swatch.Get());
    // The caption button starts at the field's left, so its caption's room
    // ends a little before the swatch in the field's units too.
    m_caption->GetCaption()->FitTextBefore(m_swatch->GetX() - 4.0f / a);
}

CMColourField::~CMColourField() = default;

// Affects this field alone; whoever wants a single selected slot must deselect the others.
void CMColourField::Select(int32_t)
{
    m_marker->SetVisible(true);
}

void CMColourField::Deselect()
{
    m_marker->SetVisible(false);
}

bool CMColourField::IsSelected() const
{
    // The marker's visibility is the selected state; no separate flag is kept.
    return m_marker->IsVisible();
}

void CMColourField::SetEmphasis(bool emphasised)
{
    m_caption->SetEmphasis(emphasised);
}

CMPalettePicker::CMPalettePicker(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMUiElement(windowManager, x, y, width, height)
{
    CMSpriteRenderer* renderer = DeviceOf(windowManager)->GetSpriteRenderer();
    m_colourSprite.Reset(renderer->CreateSprite(u"Sprites\\palette.png", 0, 0.0f, 0.0f, 255.0f, 63.0f, -1.0f,
                                                -1.0f, 0.0f, 0.0f));
    m_colourElement.Reset(
        new CMSpriteControl(windowManager, m_colourSprite.Get(), 0.0f, 0.0f, width, height));
    AddChild(m_colourElement.Get());
    m_greySprite.Reset(renderer->CreateSprite(u"Sprites\\palette2.png", 0, 0.0f, 0.0f, 255.0f, 63.0f, -1.0f,
                                              -1.0f, 0.0f, 0.0f));
    m_greyElement.Reset(new CMSpriteControl(windowManager, m_greySprite.Get(), 0.0f, 0.0f, width, height));
    // Fully transparent to match the initial saturation of 1.
    m_greyElement->SetAlpha(0);
    AddChild(m_greyElement.Get());
}

CMPalettePicker::~CMPalettePicker()
{
    m_greyElement.Release();
    m_colourElement.Release();
}

void CMPalettePicker::SetSaturation(float saturation)
{
    m_saturation = saturation;
    const float alpha = (1.0f - saturation) * 255.0f;
    // A saturation of 0.25 gives 191.25, cut to 191. Values above 1 make alpha negative, which is
    // caught before the unsigned cast; values below 0 are capped at 255.
    m_greyElement->SetAlpha(alpha > 0.0f ? static_cast<uint32_t>(std::min(alpha, 255.0f)) : 0u);
}

bool CMPalettePicker::OnMouseMove(float x, float y, uint32_t, uint8_t)
{
    // Made relative to the palette and clamped, so dragging past an edge keeps picking the colour
    // on that edge.
    m_pointerX = std::clamp(x - GetParentOriginX() - GetX(), 0.0f, GetWidth());
    m_pointerY = std::clamp(y - GetParentOriginY() - GetY(), 0.0f, GetHeight());
    return true;
}

bool CMPalettePicker::OnLeftDown(float x, float y, uint32_t buttons, uint8_t modifiers)
{
    SetMouseCapture(true);
    m_dragging = true;
    // A click alone picks too: the press and release may fall into one frame.
    OnMouseMove(x, y, buttons, modifiers);
    PickAtPointer();
    return true;
}

bool CMPalettePicker::OnLeftUp(float x, float y, uint32_t buttons, uint8_t modifiers)
{
    if (m_dragging)
    {
        // The final pick comes before kChange, so its handlers read the colour at the release
        // point.
        OnMouseMove(x, y, buttons, modifiers);
        PickAtPointer();
    }
    SetMouseCapture(false);
    m_dragging = false;
    FireEvent(CMUiEvent::kChange);
    return true;
}

void CMPalettePicker::Update()
{
    // Picks again each frame even if the pointer rests, so a saturation change during a drag
    // reaches the colour.
    if (m_dragging)
        PickAtPointer();
}

void CMPalettePicker::PickAtPointer()
{
    // In a 200 x 100 palette the point (50, 25) gives hue 0.25 and lightness 0.75. The size tests
    // avoid dividing by zero.
    const float hue = GetWidth() > 0.0f ? m_pointerX / GetWidth() : 0.0f;
    const float lightness = GetHeight() > 0.0f ? 1.0f - m_pointerY / GetHeight() : 0.0f;
    m_colour = 0xFF000000u | HueToColour(hue, m_saturation, lightness);
    FireEvent(CMUiEvent::kChanging);
}

bool CMPalettePicker::OnWheel(float x, float y, float notches, int16_t, uint8_t)
{
    if (!HitTest(x, y))
        return false;
    m_wheel += notches;
    if (m_slider == nullptr)
        return false;
    // Whole notches move the slider by 0.1 and the fraction is kept: 2.5 notches make two steps
    // and leave 0.5 for the next event. Positive notches lower the slider, towards full colour.
    while (m_wheel >= 1.0f)
    {
        m_slider->SetValue(m_slider->GetValue() - 0.1f);
        m_wheel -= 1.0f;
    }
    while (m_wheel <= -1.0f)
    {
        m_slider->SetValue(m_slider->GetValue() + 0.1f);
        m_wheel += 1.0f;
    }
    return true;
}

void CMPalettePicker::OnCancel()
{
    ClearMouseInside();
    // Ends the drag without a last pick or a kChange.
    m_dragging = false;
}

CMColourPicker::CMColourPicker(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMUiElement(windowManager, x, y, width, height)
{
    m_palette.Reset(new CMPalettePicker(windowManager, 0.0f, 0.0f, width - 16.0f, height));
    AddChild(m_palette.Get());
    m_slider.Reset(new CMVerticalSlider(windowManager, width - 16.0f, 0.0f, height, 0.0f, 1.0f, 256));
    // Set before the handlers are connected; the palette already starts at saturation 1, which is
    // what slider value 0 stands for.
    m_slider->SetValue(0.0f);
    AddChild(m_slider.Get());
    m_palette->SetLinkedSlider(m_slider.Get());
    m_slider->Connect(CMUiEvent::kChanging, this, &CMColourPicker::OnSliderChanging, 0);
    m_palette->Connect(CMUiEvent::kChanging, this, &CMColourPicker::OnPaletteChanging, 0);
}

CMColourPicker::~CMColourPicker()
{
    // The palette keeps a plain pointer to the slider, so it is cleared in case something else
    // still holds the palette afterwards.
    m_palette->SetLinkedSlider(nullptr);
}

void CMColourPicker::SetSaturation(float saturation)
{
    // The slider runs opposite to saturation: 0.75 puts it at 0.25. The palette gets the value
    // through OnSliderChanging.
    m_slider->SetValue(1.0f - saturation);
}

void CMColourPicker::OnSliderChanging(int32_t)
{
    m_palette->SetSaturation(1.0f - m_slider->GetValue());
}

void CMColourPicker::OnPaletteChanging(int32_t)
{
    // The alpha byte makes the signed value negative: 0xFFFF0000 arrives as -65536, so receivers
    // must cast back to unsigned.
    FireEventWithValue(CMUiEvent::kChange, static_cast<int32_t>(m_palette->GetColour()));
}
