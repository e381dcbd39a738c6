#include "records/hill_record_row.h"

#include "core/language_table.h"
#include "core/search_filter.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "gui/buttons.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"
#include "records/online_hill_records_screen.h"
#include "records/record_labels.h"

CMHillRecordRow::CMHillRecordRow(CMOnlineHillRecordsScreen* screen, float x, float y, bool custom)
    : CMHighlightBox(screen->GetWindowManager(), x, y,
                     1164.0f + 16.0f - 16.0f / DeviceOf(screen->GetWindowManager())->GetUiScale(), 24.0f),
      m_custom(custom)
{
    CMWindowManager* windowManager = GetWindowManager();
    const float b = DeviceOf(windowManager)->GetHalfwayUiScale();
    m_place.Reset(MakeRecordLabel(windowManager, 4.0f, 0.0f, u"", 0xFFFF77u));
    m_flag.Reset(new CMFlagSprite(windowManager, 320.0f - 85.0f / b, 4.0f, 16.0f));
    m_size.Reset(MakeRecordLabel(windowManager, 320.0f, 0.0f, u"", 0xFFFF77u, 2));
    m_date.Reset(MakeRecordLabel(windowManager, 810.0f, 0.0f, u"", 0xFFFF77u));
    m_length.Reset(MakeRecordLabel(windowManager, 1144.0f, 0.0f, u"", 0xFFFF77u, 2));
    m_replay.Reset(new CMCaptionButton(windowManager, windowManager->GetLanguageTable()->GetText(u"RPLVIEW2"), 930.0f,
                                       0.0f, 150.0f, 24.0f));
    AddChild(m_place.Get());
    AddChild(m_flag.Get());
    AddChild(m_size.Get());
}

CMHillRecordRow::~CMHillRecordRow() = default;

void CMHillRecordRow::Connect(CMOnlineHillRecordsScreen* screen, int32_t argument)
{
    m_replay->Connect(CMUiEvent::kClick, screen, &CMOnlineHillRecordsScreen::OnReplayClicked, argument);
    AddChild(m_date.Get());
    AddChild(m_length.Get());
    AddChild(m_replay.Get());
}

void CMHillRecordRow::SetPlace(const std::u16string& text)
{
    m_place->SetText(m_custom ? text + u"*" : text);
}

void CMHillRecordRow::SetNation(const std::u16string& code)
{
    m_nation = code;
    m_flag->SetNation(code);
}

void CMHillRecordRow::SetSize(const std::u16string& text)
{
    m_size->SetText(text);
}

void CMHillRecordRow::SetDate(const std::u16string& text)
{
    m_date->SetText(text);
}

void CMHillRecordRow::SetLength(const std::u16string& text)
{
    m_length->SetText(text);
}

void CMHillRecordRow::SetNormalLook()
{
    for (CMLabel* label : {m_place.Get(), m_size.Get(), m_date.Get(), m_length.Get()})
        label->SetColour(0xFFFF77u);
    m_flag->SetAlpha(255);
    m_replay->SetEmphasis(false);
}

void CMHillRecordRow::SetReplay(const std::u16string& replayName, const std::u16string& replayAuth)
{
    const bool present = !replayName.empty() && !replayAuth.empty();
    m_replay->SetVisible(present);
    m_replayName = present ? replayName : std::u16string();
    m_replayAuth = present ? replayAuth : std::u16string();
}

bool CMHillRecordRow::Matches(const CMSearchFilter& filter) const
{
    return filter.Matches(m_place->GetText().c_str(), m_nation.c_str(), m_size->GetText().c_str(),
                          m_date->GetText().c_str());
}
