#include "gui/selection_dialog.h"

#include <algorithm>

#include "core/language_table.h"
#include "core/search_filter.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sound/sound.h"
#include "engine/sprites/nine_slice_frame.h"
#include "gui/buttons.h"
#include "gui/dialog_rows.h"
#include "gui/dim_overlay.h"
#include "gui/edit_box.h"
#include "gui/flag_sprite.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/modal_box.h"
#include "gui/panels.h"
#include "gui/scroll_bars.h"
#include "gui/widget_sheet.h"
#include "platform/input_messages.h"

namespace
{

} // namespace

CMTwoLineListItem::CMTwoLineListItem(CMWindowManager* windowManager, const std::u16string& key,
                                     const std::u16string& text, float x, float y, float width, float height)
    : CMUiElement(windowManager, x, y, width, height), m_text(text), m_key(key)
{
    m_marker.Reset(new CMNineSlicePanel(windowManager, 0.0f, 0.0f, width, height));
    m_marker->SetAlpha(96);
    m_marker->SetColour(0x222255u);
    m_marker->SetVisible(false);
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
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f), m_handler(handler)
{
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    const float a = DeviceOf(windowManager)->GetUiScale();
    const float u = DeviceOf(windowManager)->GetHalfwayUiScale();
    const float margin = 20.0f / a;
    const float listHeight = static_cast<float>(visibleRows) * kDialogRowHeight;
    const float listWidth = width - 40.0f / a - 16.0f / a;
    m_overlay.Reset(new CMDimOverlay(windowManager));
    m_overlay->SetColour(0x000000u);
    m_overlay->SetAlpha(85);
    AddChild(m_overlay.Get());
    m_panel.Reset(new CMNineSlicePanel(windowManager, 640.0f - width / 2.0f,
                                       480.0f - (listHeight + 180.0f) / 2.0f, width, listHeight + 180.0f));
    m_panel->SetAlpha(kDialogPanelAlpha);
    AddChild(m_panel.Get());
    m_title.Reset(new CMLabel(windowManager, margin, 20.0f, title, kDefaultFont, 28.0f, 0xFFFF77u, 1.0f, 1.0f,
                              0, 0, -1.0f, -1.0f));
    m_panel->AddChild(m_title.Get());
    m_list.Reset(new CMListView(windowManager, margin, 60.0f, listWidth, listHeight, 0.0f, kDialogRowHeight));
    m_panel->AddChild(m_list.Get());
    m_bar.Reset(new CMVerticalScrollBar(windowManager, margin + listWidth, 60.0f, listHeight));
    m_bar->SetTarget(m_list.Get());
    m_panel->AddChild(m_bar.Get());
    m_edit.Reset(new CMEditBox(windowManager, 100, margin, listHeight + 80.0f, width - 40.0f / a, 30.0f));
    m_edit->SetNotifyEachChange(true);
    m_edit->SetTypeAhead(true);
    m_edit->Connect(CMUiEvent::kEnter, this, &CMSelectionDialog::Accept, 0);
    m_edit->Connect(CMUiEvent::kEscape, this, &CMSelectionDialog::Cancel, 0);
    m_edit->Connect(CMUiEvent::kChange, this, &CMSelectionDialog::FilterPass, 0);
    m_panel->AddChild(m_edit.Get());
    const std::u16string& okText = texts.GetText(u"OK");
    const float okWidth = std::max(110.0f / u, MeasureCaption(windowManager, okText) + 50.0f / u);
    m_ok.Reset(new CMTextButton(windowManager, okText, margin, listHeight + 120.0f, okWidth, 35.0f));
    m_ok->Connect(CMUiEvent::kClick, this, &CMSelectionDialog::Accept, 0);
    m_panel->AddChild(m_ok.Get());
    const std::u16string& cancelText = texts.GetText(u"CANCEL");
    const float cancelWidth = std::max(110.0f / u, MeasureCaption(windowManager, cancelText) + 50.0f / u);
    m_cancel.Reset(new CMTextButton(windowManager, cancelText, margin + okWidth + 10.0f, listHeight + 120.0f,
                                    cancelWidth, 35.0f));
    m_cancel->Connect(CMUiEvent::kClick, this, &CMSelectionDialog::Cancel, 0);
    m_panel->AddChild(m_cancel.Get());
}

CMSelectionDialog::~CMSelectionDialog()
{
    m_list->RemoveAllChildren();
}

void CMSelectionDialog::AddItem(const std::u16string& key, const std::u16string& text)
{
    m_entries.emplace(text, key);
}

void CMSelectionDialog::Show()
{
    CMWindowManager* windowManager = GetWindowManager();
    windowManager->ClearInputTargets();
    windowManager->SetModal(this);
    m_edit->SetText(std::u16string(), true);
    m_edit->SetKeyboardFocus(true);
    m_list->RemoveAllChildren();
    m_rows.clear();
    for (const auto& [text, key] : m_entries)
    {
        CMCountedPtr<CMTwoLineListItem> row(new CMTwoLineListItem(windowManager, key, text, 0.0f, 0.0f,
                                                                  m_list->GetWidth(), kDialogRowHeight));
        row->GetButton()->Connect(CMUiEvent::kClick, this, &CMSelectionDialog::OnRowClick,
                                  static_cast<int32_t>(m_rows.size()));
        m_rows.push_back(row);
    }
    FilterPass();
}

std::u16string CMSelectionDialog::GetSelectedKey() const
{
    const auto found = m_entries.find(m_edit->GetRawText());
    return found != m_entries.end() ? found->second : std::u16string();
}

void CMSelectionDialog::FilterPass(int32_t)
{
    const std::u16string& text = m_edit->GetRawText();
    const bool found = m_entries.count(text) != 0;
    m_ok->SetEmphasis(!found && !(m_allowEmpty && text.empty()));
    const CMSearchFilter filter(text);
    m_list->RemoveAllChildren();
    m_bar->ScrollTo(0);
    const uint32_t shown = PlaceMatchingRows(
        *m_list, m_rows, kDialogRowHeight,
        [&](const CMTwoLineListItem& row)
        { return filter.Matches(row.GetText().c_str()) || filter.Matches(row.GetKey().c_str()); },
        [&](CMTwoLineListItem& row) { row.SetMarked(row.GetText() == text); });
    m_bar->SetItemCount(shown);
}

void CMSelectionDialog::OnRowClick(int32_t index)
{
    // A click queued before the rows were rebuilt may name none of them.
    if (index < 0 || static_cast<size_t>(index) >= m_rows.size())
        return;
    m_edit->SetText(m_rows[static_cast<size_t>(index)]->GetText(), true);
}

void CMSelectionDialog::Close(bool cancelled)
{
    const CMDialogHandler handler = m_handler;
    CloseModalDialog(this);
    if (handler.IsSet())
        handler(cancelled);
}

void CMSelectionDialog::Accept(int32_t)
{
    const std::u16string& text = m_edit->GetRawText();
    if (text.empty() && !m_allowEmpty)
        return;
    if (m_entries.count(text) != 0 || (text.empty() && m_allowEmpty))
        Close(false);
}

void CMSelectionDialog::Cancel(int32_t)
{
    Close(true);
}

bool CMSelectionDialog::OnKeyDown(uint32_t key, uint16_t, uint16_t, uint8_t)
{
    if (key == kKeyEscape)
        Cancel();
    else if (key == kKeyReturn)
        Accept();
    else
        return false;
    return true;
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
    SetTextLook(0xEEFFFFu, 255);
    PlayWidgetSound(m_pressSound);
}
