#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"
#include "engine/graphics/resource.h"
#include "gui/framed_button.h"

class CMCaptionButton;
class CMNineSlicePanel;
class CMNineSliceFrame;
class CMSound;
class CMSpriteControl;
class CMSpriteQuad;
class CMVerticalSlider;

// A small framed button showing a colour swatch.
class CMFramedIconButton : public CMFramedButton
{
public:
    CMFramedIconButton(CMWindowManager* windowManager, float x, float y, float width, float height);
    ~CMFramedIconButton() override;

    // The swatch's colour (0xRRGGBB), not the frame's.
    void SetIconColour(uint32_t colour);
    uint32_t GetIconColour() const;

    void ShowNormal() override;
    void ShowHighlighted() override;
    void ShowPressed() override;

private:
    CMCountedPtr<CMSpriteControl> m_icon;
    CMCountedPtr<CMSpriteQuad> m_iconSprite;
};

// One colour slot of the outfit editor: a caption button, a swatch button and
// a marker panel shown while the slot is selected (a click on the caption
// selects it).
class CMColourField : public CMUiElement
{
public:
    CMColourField(CMWindowManager* windowManager, const std::u16string& caption, float x, float y,
                  float width, float height);
    ~CMColourField() override;

    void Select(int32_t unused = 0);
    void Deselect();
    bool IsSelected() const;
    void SetEmphasis(bool emphasised);
    CMCaptionButton* GetCaptionButton() const { return m_caption.Get(); }
    CMFramedIconButton* GetSwatchButton() const { return m_swatch.Get(); }

private:
    CMCountedPtr<CMNineSlicePanel> m_marker;
    CMCountedPtr<CMCaptionButton> m_caption;
    CMCountedPtr<CMFramedIconButton> m_swatch;
};

// A hue-and-lightness palette in which a colour is picked by a click or a drag: hue
// across, white at the top, the pure hues in the middle and black at the
// bottom; a grey layer in front fades it towards grey by (1 - saturation).
// kChanging on the press, every frame while dragging and on the release,
// kChange on the release.
class CMPalettePicker : public CMUiElement
{
public:
    CMPalettePicker(CMWindowManager* windowManager, float x, float y, float width, float height);
    ~CMPalettePicker() override;

    // Fades the grey layer in by (1 - saturation); the picked colour follows
    // at the next drag.
    void SetSaturation(float saturation);
    float GetSaturation() const { return m_saturation; }
    // 0xAARRGGBB, alpha 0xFF once picked.
    uint32_t GetColour() const { return m_colour; }
    void SetLinkedSlider(CMVerticalSlider* slider) { m_slider = slider; }
    bool IsDragging() const { return m_dragging; }
    CMSpriteControl* GetGreyLayer() const { return m_greyElement.Get(); }

    bool OnLeftDown(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnLeftUp(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnMouseMove(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnWheel(float x, float y, float notches, int16_t keyState, uint8_t modifiers) override;
    void OnCancel() override;
    void Update() override;

private:
    // The colour under the pointer becomes the picked one (kChanging).
    void PickAtPointer();

    float m_pointerX = 0.0f;
    float m_pointerY = 0.0f;
    bool m_dragging = false;
    uint32_t m_colour = 0;
    float m_saturation = 1.0f;
    CMVerticalSlider* m_slider = nullptr;
    float m_wheel = 0.0f;
    CMCountedPtr<CMSpriteQuad> m_colourSprite;
    CMCountedPtr<CMSpriteControl> m_colourElement;
    CMCountedPtr<CMSpriteQuad> m_greySprite;
    CMCountedPtr<CMSpriteControl> m_greyElement;
};

// The palette with a vertical slider beside it that fades it towards grey
// (top full colour, bottom grey). kChange carries the picked colour each
// time the palette fires kChanging.
class CMColourPicker : public CMUiElement
{
public:
    CMColourPicker(CMWindowManager* windowManager, float x, float y, float width, float height);
    ~CMColourPicker() override;

    void SetSaturation(float saturation);
    CMPalettePicker* GetPalette() const { return m_palette.Get(); }
    CMVerticalSlider* GetSlider() const { return m_slider.Get(); }

private:
    void OnSliderChanging(int32_t unused);
    void OnPaletteChanging(int32_t unused);

    CMCountedPtr<CMPalettePicker> m_palette;
    CMCountedPtr<CMVerticalSlider> m_slider;
};
