/*
 * Gives the press logic of CMButtonBase its concrete looks: a nine-slice frame for each state, a
 * caption that changes colour, or a tinted sprite. The constructors create the parts, add them as
 * children and show the normal look before any mouse input arrives. Later state changes reach the
 * Show overrides, which recolour the caption or sprite and play the sounds for highlight and
 * press. The last four classes only hand preset sheet cells, colours and margins to
 * CMSpriteButton.
 */
#include "gui/buttons.h"

#include "engine/graphics/render_device.h"
#include "engine/sound/sound.h"
#include "engine/sprites/nine_slice_frame.h"
#include "engine/sprites/sprite_quad.h"
#include "engine/sprites/sprite_renderer.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"

namespace
{

constexpr uint32_t kCaptionColour = 0xFFFF77u;
constexpr uint32_t kEmphasisColour = 0xDEB702u;

CMLabel* Caption(CMWindowManager* windowManager, const std::u16string& text, float x, float y)
{
    return new CMLabel(windowManager, x, y, text, kDefaultFont, 24.0f, kCaptionColour, 1.0f, 1.0f, 0, 1,
                       -1.0f, -1.0f);
}

// A text button's frame: borders 5 / A wide and 5 high; the three looks
// differ in their columns (first texel column given), the rows are shared.
CMCountedPtr<CMNineSliceFrame> ButtonFrame(CMWindowManager* windowManager, float width, float height,
                                           float left)
{
    // Only the horizontal borders are divided by the scale. At a scale of 1.25 a button 100 wide
    // gets columns of 4, 92 and 4, which add up to its width again. A width below 10 / A or a
    // height below 10 would make the middle part negative.
    const float a = DeviceOf(windowManager)->GetUiScale();
    CMCountedPtr<CMNineSliceFrame> frame(DeviceOf(windowManager)
                                             ->GetSpriteRenderer()
                                             ->CreateNineSliceFrame(5.0f / a, width - 10.0f / a, 5.0f / a,
                                                                    5.0f, height - 10.0f, 5.0f, 0.0f, 0.0f));
    // The looks stand 12 texels apart: look 1 has left = 12 and so the columns 12 to 16, 17 to 18
    // and 19 to 23, and look 2 starts at 24.
    const float columns[3][2] = {{left, left + 4}, {left + 5, left + 6}, {left + 7, left + 11}};
    const float rows[3][2] = {{200, 204}, {205, 206}, {207, 211}};
    CMSheetRect cells[3][3];
    // A cell is given as left, top, right, bottom; the middle one of look 0 is {5, 205, 6, 206}.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            cells[row][column] = {columns[column][0], rows[row][0], columns[column][1], rows[row][1]};
    SetSheetCells(*frame, cells);
    return frame;
}

} // namespace

CMTextButton::CMTextButton(CMWindowManager* windowManager, const std::u16string& caption, float x, float y,
                           float width, float height)
    : CMFramedButton(windowManager, x, y, width, height)
{
    // The lambda refers to the constructor's own parameters, so it may be called only until the
    // constructor returns.
    MakeFrames([&](uint32_t look) { return ButtonFrame(windowManager, width, height, 12.0f * look); });
    m_caption.Reset(
        Caption(windowManager, caption, 15.0f / DeviceOf(windowManager)->GetUiScale(), height / 2.0f - 1.0f));
    AddChild(m_caption.Get());
    ShowNormal();
}

CMTextButton::~CMTextButton() = default;

void CMTextButton::SetEmphasis(bool emphasised)
{
    // The colour can be set directly here, as this caption's colour depends on the emphasis alone
    // and not on the visual state.
    m_emphasised = emphasised;
    m_caption->SetColour(emphasised ? kEmphasisColour : kCaptionColour);
}

void CMTextButton::SetCaption(const std::u16string& caption)
{
    m_caption->SetText(caption);
}

// The last argument, a maximum width of 0, leaves the caption uncut.
CMCaptionButton::CMCaptionButton(CMWindowManager* windowManager, const std::u16string& caption, float x,
                                 float y, float width, float height)
    : CMCaptionButton(windowManager, caption, x, y, width, height,
                      15.0f / DeviceOf(windowManager)->GetUiScale(), height / 2.0f, 0.0f)
{
}

CMCaptionButton::CMCaptionButton(CMWindowManager* windowManager, const std::u16string& caption, float x,
                                 float y, float width, float height, float captionX, float captionY,
                                 float captionMaxWidth)
    : CMButtonBase(windowManager, x, y, width, height),
      m_caption(Caption(windowManager, caption, captionX, captionY)),
      m_highlightSound(GetWidgetSound(windowManager, kHighlightSound)),
      m_pressSound(GetWidgetSound(windowManager, kPressSound))
{
    if (captionMaxWidth > 0.0f)
        m_caption->SetMaxWidth(captionMaxWidth);
    AddChild(m_caption.Get());
    // Inside a constructor this runs CMCaptionButton's own ShowNormal, never a subclass's
    // override; a subclass with another normal look has to show it itself. The caption must exist
    // by now.
    ShowNormal();
}

CMCaptionButton::~CMCaptionButton() = default;

void CMCaptionButton::SetEmphasis(bool emphasised)
{
    m_emphasised = emphasised;
    ShowNormal();
}

void CMCaptionButton::ShowNormal()
{
    m_caption->SetColour(m_emphasised ? kEmphasisColour : kCaptionColour);
}

void CMCaptionButton::ShowHighlighted()
{
    // The sound belongs to showing the look, so SetVisualState(kHighlighted) called from code
    // plays it as well.
    m_caption->SetColour(m_emphasised ? 0x56B78Au : 0x77FFFFu);
    PlayWidgetSound(m_highlightSound);
}

void CMCaptionButton::ShowPressed()
{
    m_caption->SetColour(m_emphasised ? 0xCDB78Au : 0xEEFFFFu);
    PlayWidgetSound(m_pressSound);
}

// The maximum width leaves the same gap on both sides. At a scale of 1.25 and a width of 200 the
// text starts at 3.2 and may be 193.6 wide, so it ends at 196.8.
CMMenuItemButton::CMMenuItemButton(CMWindowManager* windowManager, const std::u16string& caption, float x,
                                   float y, float width, float height)
    : CMCaptionButton(windowManager, caption, x, y, width, height,
                      4.0f / DeviceOf(windowManager)->GetUiScale(), height / 2.0f - 2.0f,
                      width - 8.0f / DeviceOf(windowManager)->GetUiScale())
{
}

CMSpriteButton::CMSpriteButton(CMWindowManager* windowManager, float x, float y, float width, float height,
                               CMDrawable2D* sprite, uint32_t normalColour, uint32_t pressedColour,
                               uint32_t highlightColour, float marginX, float marginY)
    : CMButtonBase(windowManager, x, y, width / DeviceOf(windowManager)->GetUiScale(), height),
      m_sprite(sprite), m_highlightSound(GetWidgetSound(windowManager, kHighlightSound)),
      m_pressSound(GetWidgetSound(windowManager, kPressSound)), m_normalColour(normalColour),
      m_pressedColour(pressedColour), m_highlightColour(highlightColour)
{
    // The width is divided by the scale but the margins are not: at 1.25 a width of 50 makes an
    // element 40 wide, and margins of 2 leave 36 for the image.
    const float a = DeviceOf(windowManager)->GetUiScale();
    m_image.Reset(new CMSpriteControl(windowManager, sprite, marginX, marginY, width / a - 2.0f * marginX,
                                      height - 2.0f * marginY));
    AddChild(m_image.Get());
    ShowNormal();
}

CMSpriteButton::~CMSpriteButton()
{
    // Members are destroyed in reverse order of declaration, which would let m_sprite go before
    // m_image. Releasing the image here gives up this button's hold on it while the sprite it
    // draws is still held.
    m_image.Release();
}

void CMSpriteButton::ShowNormal()
{
    m_image->SetColour(m_normalColour);
}

void CMSpriteButton::ShowPressed()
{
    m_image->SetColour(m_pressedColour);
    PlayWidgetSound(m_pressSound);
}

void CMSpriteButton::ShowHighlighted()
{
    m_image->SetColour(m_highlightColour);
    PlayWidgetSound(m_highlightSound);
}

CMImageButton::CMImageButton(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMSpriteButton(windowManager, x, y, width, height, CreateSheetSprite(windowManager, {0, 152, 41, 183}),
                     0xFFFFFFu, 0xCCCCCCu, 0x999999u, 2.0f, 2.0f)
{
}

// The cell is 41 by 31 texels like that of CMImageButton, 43 texels further right in the same
// rows.
CMSheetButton::CMSheetButton(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMSpriteButton(windowManager, x, y, width, height, CreateSheetSprite(windowManager, {43, 152, 84, 183}),
                     0xFFFFFFu, 0xCCCCCCu, 0x999999u, 2.0f, 2.0f)
{
}

CMSquareSheetButton::CMSquareSheetButton(CMWindowManager* windowManager, float x, float y, float width,
                                         float height)
    : CMSpriteButton(windowManager, x, y, width, height,
                     CreateSheetSprite(windowManager, {150, 208, 182, 240}), 0xFFFFFFu, 0xCCCCCCu, 0x999999u,
                     2.0f, 2.0f)
{
}

// Here the highlight is the brightest of the three tints, while the presets above darken for it;
// only the red part changes between the states.
CMIconButton::CMIconButton(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMSpriteButton(windowManager, x, y, width, height,
                     CreateSheetSprite(windowManager, {119, 219, 147, 254}), 0xAA4444u, 0x884444u, 0xCC4444u,
                     4.0f, 4.0f)
{
}
