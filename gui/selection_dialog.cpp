/*
 * Lets the player choose one entry by typing or clicking, with the edit field's text as the only
 * record of the choice. AddItem gathers the entries in a map, Show builds a row for each, and
 * FilterPass then decides which rows the list holds. A click writes the row's text into the field;
 * Accept and GetSelectedKey look that text up in the map again. CMSelectionListItem is a separate
 * button that displays a text, its key and a flag.
 */
#include "gui/selection_dialog.h"

#include <algorithm>

#include "core/language_table.h"
#include "core/search_filter.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sound/sound.h"
#include "engine/sprites/nine_slice_frame.h"
#include "gui/buttons.h"
#include "gui/create_row_marker.h"
#include "gui/dialog_rows.h"
#include "gui/edit_box.h"
#include "gui/flag_sprite.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/modal_box.h"
#include "gui/panels.h"
#include "gui/row_at.h"
#include "gui/scroll_bars.h"
#include "gui/show_matching_rows.h"
#include "gui/widget_sheet.h"

namespace
{

} // namespace

CMTwoLineListItem::CMTwoLineListItem(CMWindowManager* windowManager, const std::u16string& key,
                                     const std::u16string& text, float x, float y, float width, float height)
    : CMUiElement(windowManager, x, y, width, height), m_text(text), m_key(key)
{
    m_marker.Reset(CreateRowMarker(windowManager, width, height));
    AddChild(m_marker.Get());
    m_button.Reset(
        new CMFlagListButton(windowManager, text, key, key, 0.0f, 0.0f, width - 10.0f, height, true, 0.0f));
    AddChild(m_button.Get());
}

CMTwoLineListItem::~CMTwoLineListItem() = default;

void CMTwoLineListItem::SetMarked(bool marked)
{
    m_marker->SetVisible(marked);
}

bool CMTwoLineListItem::IsMarked() const
{
    return m_marker->IsVisible();
}

CMSelectionDialog::CMSelectionDialog(CMWindowManager* windowManager, const std::u16string& title, float width,
                                     uint32_t visibleRows, const CMDialogHandler& handler)
    : CMPanelDialog(windowManager, 640.0f - width / 2.0f, 480.0f - DialogListPanelHeight(visibleRows) / 2.0f,
                    width, DialogListPanelHeight(visibleRows), title,
                    20.0f / DeviceOf(windowManager)->GetUiScale()),
      m_handler(handler)
{
    const float a = DeviceOf(windowManager)->GetUiScale();
    const float margin = 20.0f / a;
    const float listHeight = static_cast<float>(visibleRows) * kDialogRowHeight;
    // The list and its bar fill the space between two equal margins: with width 600 and UI scale 1
    // the list starts at 20 and is 600 - 40 - 16 = 544 wide, and the bar takes 564 to 580.
    const float listWidth = width - 40.0f / a - 16.0f / a;
    m_list.Reset(new CMListView(windowManager, margin, 60.0f, listWidth, listHeight, 0.0f, kDialogRowHeight));
    GetPanel()->AddChild(m_list.Get());
    m_bar.Reset(new CMVerticalScrollBar(windowManager, margin + listWidth, 60.0f, listHeight));
    m_bar->SetTarget(m_list.Get());
    GetPanel()->AddChild(m_bar.Get());
    m_edit.Reset(new CMEditBox(windowManager, 100, margin, listHeight + 80.0f, width - 40.0f / a, 30.0f));
    m_edit->SetNotifyEachChange(true);
    m_edit->SetTypeAhead(true);
    m_edit->Connect(CMUiEvent::kChange, this, &CMSelectionDialog::FilterPass, 0);
    AddField(*m_edit);
    AddButtons(margin, listHeight + 120.0f, DeviceOf(windowManager)->GetHalfwayUiScale());
}

CMSelectionDialog::~CMSelectionDialog()
{
    // m_rows is declared after m_list and so is destroyed before it; the list drops the rows while
    // they still exist.
    m_list->RemoveAllChildren();
}

void CMSelectionDialog::AddItem(const std::u16string& key, const std::u16string& text)
{
    // Only the map changes. If the dialog is already open, Accept knows the new text at once, but
    // its row appears at the next Show.
    m_entries.emplace(text, key);
}

void CMSelectionDialog::Show()
{
    OpenModal(m_edit.Get());
    m_list->RemoveAllChildren();
    m_rows.clear();
    for (const auto& [text, key] : m_entries)
    {
        CMCountedPtr<CMTwoLineListItem> row(new CMTwoLineListItem(GetWindowManager(), key, text, 0.0f, 0.0f,
                                                                  m_list->GetWidth(), kDialogRowHeight));
        // size() is read before push_back, so the first row is bound to 0. Filtering changes the
        // list but not m_rows, so the number fits its row until the next Show.
        row->GetButton()->Connect(CMUiEvent::kClick, this, &CMSelectionDialog::OnRowClick,
                                  static_cast<int32_t>(m_rows.size()));
        m_rows.push_back(row);
    }
    FilterPass();
}

std::u16string CMSelectionDialog::GetSelectedKey() const
{
    // Texts count as equal when CMWStringLess puts neither before the other. An entry with an
    // empty key gives the same result as no match.
    const auto found = m_entries.find(m_edit->GetRawText());
    return found != m_entries.end() ? found->second : std::u16string();
}

void CMSelectionDialog::FilterPass(int32_t)
{
    const std::u16string& text = m_edit->GetRawText();
    const bool found = m_entries.count(text) != 0;
    // The emphasis is on while the text names no entry, unless it is a permitted empty one: with
    // the single entry Berlin it is on at Ber and off at Berlin.
    GetOkButton()->SetEmphasis(!found && !(m_allowEmpty && text.empty()));
    const CMSearchFilter filter(text);
    // The rows outlive each pass, so the last function has to clear old marks as well as set a new
    // one.
    ShowMatchingRows(
        *m_list, *m_bar, false, m_rows, kDialogRowHeight,
        [&](const CMTwoLineListItem& row)
        { return filter.Matches(row.GetText().c_str()) || filter.Matches(row.GetKey().c_str()); },
        [&](CMTwoLineListItem& row) { row.SetMarked(row.GetText() == text); });
}

void CMSelectionDialog::OnRowClick(int32_t index)
{
    if (const CMTwoLineListItem* row = RowAt(m_rows, index))
        m_edit->SetText(row->GetText(), true);
}

void CMSelectionDialog::Close(bool cancelled)
{
    // The copy lives on the stack and no member is used after CloseModalDialog, so the call still
    // works if the dialog is destroyed while closing.
    const CMDialogHandler handler = m_handler;
    CloseModalDialog(this);
    if (handler.IsSet())
        handler(cancelled);
}

void CMSelectionDialog::Accept(int32_t)
{
    const std::u16string& text = m_edit->GetRawText();
    // This comes before the lookup, so even an entry with an empty text is refused unless empty is
    // allowed.
    if (text.empty() && !m_allowEmpty)
        return;
    if (m_entries.count(text) != 0 || (text.empty() && m_allowEmpty))
        Close(false);
}

void CMSelectionDialog::Cancel(int32_t)
{
    Close(true);
}

CMSelectionListItem::CMSelectionListItem(CMWindowManager* windowManager, const std::u16string& key,
                                         const std::u16string& text, float x, float y, float width,
                                         float height)
    : CMButtonBase(windowManager, x, y, width, height),
      m_highlightSound(GetWidgetSound(windowManager, kHighlightSound)),
      m_pressSound(GetWidgetSound(windowManager, kPressSound)), m_key(key)
{
    const float a = DeviceOf(windowManager)->GetUiScale();
    m_frame = CreatePixelFrame(windowManager, width, height, 2.0f, FieldPatch().cells);
    SetDrawable(m_frame.Get());
    m_text.Reset(new CMLabel(windowManager, 5.0f, height / 2.0f - 2.0f, text, kDefaultFont, 24.0f, 0xFFFF77u,
                             1.0f, 1.0f, 0, 1, width - 60.0f - 24.0f / a, -1.0f));
    AddChild(m_text.Get());
    m_keyLabel.Reset(new CMLabel(windowManager, width - 5.0f - 24.0f / a - kNationCodeGap, height / 2.0f - 2.0f,
                                 key, kDefaultFont, 24.0f, 0xFFFF77u, 1.0f, 1.0f, 2, 1, -1.0f, -1.0f));
    AddChild(m_keyLabel.Get());
    m_flag.Reset(new CMFlagSprite(windowManager, width - 5.0f - 24.0f / a, 6.0f, 16.0f));
    m_flag->SetNation(key);
    AddChild(m_flag.Get());
    // Colours the labels and the flag, so it must follow their creation. It plays no sound.
    ShowNormal();
}

CMSelectionListItem::~CMSelectionListItem()
{
    SetDrawable(nullptr);
}

void CMSelectionListItem::SetTexts(const std::u16string& key, const std::u16string& text)
{
    m_text->SetText(text);
    m_keyLabel->SetText(key);
    m_flag->SetNation(key);
    m_key = key;
}

void CMSelectionListItem::SetTextLook(uint32_t colour, uint32_t alpha)
{
    m_text->SetColour(colour);
    m_keyLabel->SetColour(colour);
    // Integer half way to 255: alpha 0 gives 127 and 255 stays 255, so the flag fades less than
    // asked.
    m_flag->SetAlpha((alpha + 255u) / 2u);
}

void CMSelectionListItem::ShowNormal()
{
    SetColour(0xCCCCCCu);
    SetTextLook(0xFFFF77u, 255);
}

void CMSelectionListItem::ShowHighlighted()
{
    SetColour(0xFFFFFFu);
    SetTextLook(0x77FFFFu, 255);
    PlayWidgetSound(m_highlightSound);
}

void CMSelectionListItem::ShowPressed()
{
    // The frame colour is not set here and stays as the previous state left it.
    SetTextLook(0xEEFFFFu, 255);
    PlayWidgetSound(m_pressSound);
}
