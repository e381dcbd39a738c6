#include "records/hill_record_rows.h"

#include "core/language_table.h"
#include "core/search_filter.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "gui/buttons.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/widget_sheet.h"
#include "records/global_hill_records_screen.h"
#include "records/hill_record_history_screen.h"
#include "records/hill_records_query_panel.h"
#include "records/record_labels.h"

namespace
{

float RowWidth(CMWindowManager* windowManager)
{
    return 1164.0f + 16.0f - 16.0f / DeviceOf(windowManager)->GetUiScale();
}

CMCaptionButton* ReplayButton(CMWindowManager* windowManager)
{
    return new CMCaptionButton(windowManager, windowManager->GetLanguageTable()->GetText(u"RPLVIEW2"), 930.0f, 0.0f,
                               150.0f, 24.0f);
}

CMLabel* RowLabel(CMWindowManager* windowManager, float x, uint32_t alignment = 0)
{
    return MakeRecordLabel(windowManager, x, 0.0f, u"", 0xFFFF77u, alignment);
}

} // namespace

CMHillRecordHistoryRow::CMHillRecordHistoryRow(CMHillRecordHistoryScreen* screen, float x, float y,
                                               uint32_t replayId, int32_t rowIndex)
    : CMHighlightBox(screen->GetWindowManager(), x, y, RowWidth(screen->GetWindowManager()), 24.0f)
{
    CMWindowManager* windowManager = GetWindowManager();
    m_position.Reset(RowLabel(windowManager, 28.0f, 2));
    m_nameButton.Reset(new CMReplayListButton(windowManager, u"", u"", 50.0f, 0.0f, 360.0f, 24.0f));
    m_date.Reset(RowLabel(windowManager, 810.0f));
    m_length.Reset(RowLabel(windowManager, 1144.0f, 2));
    m_replay.Reset(ReplayButton(windowManager));
    m_nameButton->Connect(CMUiEvent::kClick, screen, &CMHillRecordHistoryScreen::OnRowNameClicked, rowIndex);
    m_replay->Connect(CMUiEvent::kClick, static_cast<CMHillRecordsQueryPanel*>(screen),
                      &CMHillRecordsQueryPanel::RequestReplay, static_cast<int32_t>(replayId));
    for (CMUiElement* child : {static_cast<CMUiElement*>(m_position.Get()), static_cast<CMUiElement*>(m_nameButton.Get()),
                               static_cast<CMUiElement*>(m_date.Get()), static_cast<CMUiElement*>(m_length.Get()),
                               static_cast<CMUiElement*>(m_replay.Get())})
        AddChild(child);
}

CMHillRecordHistoryRow::~CMHillRecordHistoryRow() = default;

void CMHillRecordHistoryRow::SetPositionText(const std::u16string& text)
{
    m_position->SetText(text);
}

const std::u16string& CMHillRecordHistoryRow::GetPositionText() const
{
    return m_position->GetText();
}

void CMHillRecordHistoryRow::SetPositionVisible(bool visible)
{
    m_position->SetVisible(visible);
}

void CMHillRecordHistoryRow::SetName(const std::u16string& text)
{
    m_name = text;
    m_nameButton->SetName(text);
}

void CMHillRecordHistoryRow::SetNationCode(const std::u16string& code)
{
    m_nameButton->SetNationCode(code);
}

void CMHillRecordHistoryRow::SetDate(const std::u16string& text)
{
    m_date->SetText(text);
}

void CMHillRecordHistoryRow::SetLength(const std::u16string& text)
{
    m_length->SetText(text);
}

void CMHillRecordHistoryRow::SetNormalLook()
{
    m_nameButton->SetMarked(false);
    m_replay->SetEmphasis(false);
    for (CMLabel* label : {m_position.Get(), m_date.Get(), m_length.Get()})
        label->SetColour(0xFFFF77u);
}

bool CMHillRecordHistoryRow::Matches(const CMSearchFilter& filter) const
{
    return filter.Matches(m_name.c_str(), m_position->GetText().c_str(), m_date->GetText().c_str());
}

CMGlobalHillRecordRow::CMGlobalHillRecordRow(CMGlobalHillRecordsScreen* screen, float x, float y, uint32_t hillId)
    : CMHighlightBox(screen->GetWindowManager(), x, y, RowWidth(screen->GetWindowManager()), 24.0f)
{
    CMWindowManager* windowManager = GetWindowManager();
    m_hillBox.Reset(new CMNameBox(windowManager, u"", u"", u"", 0.0f, 0.0f, 368.0f, 24.0f, false, false, false));
    m_holder.Reset(new CMReplayListButton(windowManager, u"", u"", 370.0f, 0.0f, 360.0f, 24.0f));
    m_date.Reset(RowLabel(windowManager, 810.0f));
    m_length.Reset(RowLabel(windowManager, 1144.0f, 2));
    m_replay.Reset(ReplayButton(windowManager));
    m_hillBox->Connect(CMUiEvent::kClick, static_cast<CMHillRecordsQueryPanel*>(screen),
                       &CMHillRecordsQueryPanel::RequestRecords, static_cast<int32_t>(hillId));
    AddChild(m_hillBox.Get());
}

CMGlobalHillRecordRow::~CMGlobalHillRecordRow() = default;

void CMGlobalHillRecordRow::Connect(CMGlobalHillRecordsScreen* screen, uint32_t replayId, int32_t rowIndex)
{
    m_holder->Connect(CMUiEvent::kClick, screen, &CMGlobalHillRecordsScreen::OnRowNameClicked, rowIndex);
    m_replay->Connect(CMUiEvent::kClick, static_cast<CMHillRecordsQueryPanel*>(screen),
                      &CMHillRecordsQueryPanel::RequestReplay, static_cast<int32_t>(replayId));
    for (CMUiElement* child : {static_cast<CMUiElement*>(m_holder.Get()), static_cast<CMUiElement*>(m_date.Get()),
                               static_cast<CMUiElement*>(m_length.Get()), static_cast<CMUiElement*>(m_replay.Get())})
        AddChild(child);
}

void CMGlobalHillRecordRow::DetachRecord()
{
    for (CMUiElement* child : {static_cast<CMUiElement*>(m_holder.Get()), static_cast<CMUiElement*>(m_date.Get()),
                               static_cast<CMUiElement*>(m_length.Get()), static_cast<CMUiElement*>(m_replay.Get())})
    {
        if (child->GetParent() == this)
            RemoveChild(child);
    }
}

void CMGlobalHillRecordRow::SetHillName(const std::u16string& text)
{
    m_hillBox->SetName(text);
}

void CMGlobalHillRecordRow::SetHillNation(const std::u16string& code)
{
    m_hillBox->SetNationCode(code);
}

void CMGlobalHillRecordRow::SetHillSize(const std::u16string& text)
{
    m_hillBox->SetSecondText(text);
}

void CMGlobalHillRecordRow::SetName(const std::u16string& text)
{
    m_name = text;
    m_holder->SetName(text);
}

void CMGlobalHillRecordRow::SetNationCode(const std::u16string& code)
{
    m_holder->SetNationCode(code);
}

void CMGlobalHillRecordRow::SetDate(const std::u16string& text)
{
    m_date->SetText(text);
}

void CMGlobalHillRecordRow::SetLength(const std::u16string& text)
{
    m_length->SetText(text);
}

void CMGlobalHillRecordRow::SetNormalLook()
{
    m_holder->SetMarked(false);
    m_hillBox->SetColour(false);
    m_replay->SetEmphasis(false);
    m_date->SetColour(0xFFFF77u);
    m_length->SetColour(0xFFFF77u);
}

bool CMGlobalHillRecordRow::Matches(const CMSearchFilter& filter) const
{
    return filter.Matches(m_hillBox->GetText().c_str(), m_hillBox->GetNationCode().c_str(),
                          m_hillBox->GetSecondText().c_str(), m_name.c_str(), m_date->GetText().c_str());
}

CMPlayerHillRecordRow::CMPlayerHillRecordRow(CMHillRecordsQueryPanel* screen, float x, float y)
    : CMHighlightBox(screen->GetWindowManager(), x, y, RowWidth(screen->GetWindowManager()), 24.0f)
{
    CMWindowManager* windowManager = GetWindowManager();
    const float m = DeviceOf(windowManager)->GetHalfwayUiScale();
    m_hill.Reset(RowLabel(windowManager, 4.0f));
    m_flag.Reset(new CMFlagSprite(windowManager, 328.0f - 85.0f / m, 5.0f, 16.0f));
    m_size.Reset(RowLabel(windowManager, 328.0f, 2));
    m_date.Reset(RowLabel(windowManager, 810.0f));
    m_length.Reset(RowLabel(windowManager, 1144.0f, 2));
    m_replay.Reset(ReplayButton(windowManager));
    AddChild(m_hill.Get());
    AddChild(m_flag.Get());
    AddChild(m_size.Get());
}

CMPlayerHillRecordRow::~CMPlayerHillRecordRow() = default;

void CMPlayerHillRecordRow::Connect(CMHillRecordsQueryPanel* screen, uint32_t replayId)
{
    m_replay->Connect(CMUiEvent::kClick, screen, &CMHillRecordsQueryPanel::RequestReplay,
                      static_cast<int32_t>(replayId));
    AddChild(m_date.Get());
    AddChild(m_length.Get());
    AddChild(m_replay.Get());
}

void CMPlayerHillRecordRow::SetHill(const std::u16string& text)
{
    m_hill->SetText(text);
}

void CMPlayerHillRecordRow::SetSize(const std::u16string& text)
{
    m_size->SetText(text);
}

void CMPlayerHillRecordRow::SetDate(const std::u16string& text)
{
    m_date->SetText(text);
}

void CMPlayerHillRecordRow::SetLength(const std::u16string& text)
{
    m_length->SetText(text);
}

void CMPlayerHillRecordRow::SetNation(const std::u16string& code)
{
    m_nation = code;
    m_flag->SetNation(code);
}

void CMPlayerHillRecordRow::SetNormalLook()
{
    for (CMLabel* label : {m_hill.Get(), m_size.Get(), m_date.Get(), m_length.Get()})
        label->SetColour(0xFFFF77u);
    m_flag->SetAlpha(229);
    m_replay->SetEmphasis(false);
}

bool CMPlayerHillRecordRow::Matches(const CMSearchFilter& filter) const
{
    return filter.Matches(m_hill->GetText().c_str(), m_nation.c_str(), m_size->GetText().c_str(),
                          m_date->GetText().c_str());
}
