/*
 * Supplies the pieces from which list rows and record lines are put together. The file button
 * passes its caption and unread cause to an inner list entry button, while the info panel places
 * three labels through a shared cell table. The two boxes create their own drawable, hand it to
 * the sprite control base and set how strongly it shows by alpha alone. Their destructors clear
 * the drawable first, because the counted pointer that holds it goes before the base class does.
 */
#include "gui/row_bands.h"

#include "engine/graphics/render_device.h"
#include "engine/sprites/nine_slice_frame.h"
#include "engine/sprites/sprite_quad.h"
#include "engine/sprites/sprite_renderer.h"
#include "gui/buttons.h"
#include "gui/label.h"
#include "gui/unread_entry.h"
#include "gui/widget_sheet.h"

CMPlayerFileButton::CMPlayerFileButton(CMUiElement* owner, float x, float y, int32_t index,
                                       const CMBoundMethod<void(int32_t)>& chosen)
    : CMUiElement(owner->GetWindowManager(), x, y, 270.0f, 25.0f),
      m_button(new CMListEntryButton(owner->GetWindowManager(), std::u16string(), 0.0f, 0.0f, 270.0f, 25.0f))
{
    // The index is bound to the connection, so one handler can serve a whole grid of cells.
    m_button->Connect(CMUiEvent::kClick, chosen, index);
    AddChild(m_button.Get());
}

CMPlayerFileButton::~CMPlayerFileButton() = default;

void CMPlayerFileButton::SetCaption(const std::u16string& text)
{
    // Kept here as well, so that GetCaption returns the bare name whatever the button shows.
    m_caption = text;
    // The cast holds because the constructor puts nothing but a CMListEntryButton into m_button.
    static_cast<CMListEntryButton*>(m_button.Get())->SetName(text);
}

void CMPlayerFileButton::SetUnreadCause(const std::u16string& cause)
{
    static_cast<CMListEntryButton*>(m_button.Get())->SetUnreadCause(cause);
}

const std::u16string& CMPlayerFileButton::GetUnreadCause() const
{
    return static_cast<const CMListEntryButton*>(m_button.Get())->GetUnreadCause();
}

namespace
{

CMLabel* PanelLabel(CMWindowManager* windowManager, float x, uint32_t alignment)
{
    return new CMLabel(windowManager, x, 0.0f, std::u16string(), kDefaultFont, 24.0f, 0xFFFF77u, 1.0f, 1.0f,
                       alignment, 0, -1.0f, -1.0f);
}

} // namespace

CMInfoPanel::CMInfoPanel(CMWindowManager* windowManager, float x, float y)
    : CMUiElement(windowManager, x, y, 430.0f, 20.0f)
{
    // A holder's name ends before the widest length ("999.99 m").
    m_cells.Set(kCaption, PanelLabel(windowManager, 0.0f, 0), 0.0f);
    // The width keeps 110 units free at the right for the value, plus the gap: the text runs from
    // 45 to 320 - kColumnGap.
    m_cells.Set(kText, PanelLabel(windowManager, 45.0f, 0), 430.0f - 110.0f - kColumnGap - 45.0f);
    m_cells.Set(kValue, PanelLabel(windowManager, 430.0f, 2), 0.0f);
    m_cells.AddTo(*this);
}

CMInfoPanel::~CMInfoPanel() = default;

CMHighlightBox::CMHighlightBox(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMSpriteControl(windowManager, nullptr, x, y, width, height),
      m_band(CreatePixelFrame(windowManager, width, height, 1.0f, ThinPatch(8.0f, 218.0f).cells))
{
    SetDrawable(m_band.Get());
}

CMHighlightBox::~CMHighlightBox()
{
    SetDrawable(nullptr);
}

void CMHighlightBox::SetHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    SetAlpha(highlighted ? 24 : 0);
}

void CMHighlightBox::ShowStrong()
{
    // Leaves m_highlighted alone, so IsHighlighted does not report this state, and a later
    // SetHighlighted replaces the alpha.
    SetAlpha(64);
}

// Both source corners are (8, 218), so a single spot of the sheet colours the whole rectangle.
CMShadeBox::CMShadeBox(CMWindowManager* windowManager, float x, float y, float width, float height)
    : CMSpriteControl(windowManager, nullptr, x, y, width, height),
      m_sprite(DeviceOf(windowManager)
                   ->GetSpriteRenderer()
                   ->CreateSprite(kWidgetSheet, 0, 8.0f, 218.0f, 8.0f, 218.0f, width, height, 0.0f, 0.0f))
{
    SetDrawable(m_sprite.Get());
    SetAlpha(32);
}

CMShadeBox::~CMShadeBox()
{
    SetDrawable(nullptr);
}
