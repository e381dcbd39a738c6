/*
 * Builds one row of a player's personal records and fills its parts. The constructor creates every
 * part but adds only place, flag and size as children; Connect wires the replay button and adds it
 * with the date and length. The setters work on the parts whether or not these have been added,
 * and Matches searches the texts they stored.
 */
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

// The width grows slightly with the UI scale: 1164 at scale 1, 1172 at scale 2.
CMHillRecordRow::CMHillRecordRow(CMOnlineHillRecordsScreen* screen, float x, float y, bool custom)
    : CMHighlightBox(screen->GetWindowManager(), x, y,
                     1164.0f + 16.0f - 16.0f / DeviceOf(screen->GetWindowManager())->GetUiScale(), 24.0f),
      m_custom(custom)
{
    CMWindowManager* windowManager = GetWindowManager();
    const float b = DeviceOf(windowManager)->GetHalfwayUiScale();
    // The flag has to exist before the cells, because the room for the place text is worked out
    // from it. Its x is 235 at a halfway scale of 1 and 277.5 at 2.
    m_flag.Reset(new CMFlagSprite(windowManager, 320.0f - 85.0f / b, 4.0f, 16.0f));
    MakeRecordCells(m_cells, windowManager,
                    {{kPlace, 4.0f, 0, GetRoomBeforeHillSize(4.0f, 320.0f, *m_flag)},
                     {kSize, 320.0f, 2, kHillSizeRoom},
                     {kDate, 810.0f, 0, 0.0f},
                     {kLength, 1144.0f, 2, 0.0f}});
    m_replay.Reset(new CMCaptionButton(windowManager, windowManager->GetLanguageTable()->GetText(u"RPLVIEW2"), 930.0f,
                                       0.0f, 150.0f, 24.0f));
    AddChild(m_cells.Get(kPlace));
    AddChild(m_flag.Get());
    AddChild(m_cells.Get(kSize));
}

CMHillRecordRow::~CMHillRecordRow() = default;

void CMHillRecordRow::Connect(CMOnlineHillRecordsScreen* screen, int32_t argument)
{
    m_replay->Connect(CMUiEvent::kClick, screen, &CMOnlineHillRecordsScreen::OnReplayClicked, argument);
    // Adds the cells from kDate on, so kPlace and kSize, already added by the constructor, must
    // stay ahead of it in the enum.
    m_cells.AddTo(*this, kDate);
    AddChild(m_replay.Get());
}

void CMHillRecordRow::SetPlace(const std::u16string& text)
{
    // The mark becomes part of the cell's text, so Matches is given "Name*" for a custom hill.
    m_cells.SetText(kPlace, m_custom ? text + u"*" : text);
}

void CMHillRecordRow::SetNation(const std::u16string& code)
{
    // Kept beside the flag because Matches reads the code from here.
    m_nation = code;
    m_flag->SetNation(code);
}

void CMHillRecordRow::SetNormalLook()
{
    for (uint32_t cell = 0; cell < kCellCount; ++cell)
        m_cells.SetColour(cell, 0xFFFF77u);
    m_flag->SetAlpha(255);
    m_replay->SetEmphasis(false);
}

void CMHillRecordRow::SetReplay(const std::u16string& replayName, const std::u16string& replayAuth)
{
    // Name and auth count only as a pair: if one is empty, the button is hidden and both are
    // stored empty, so no half pair can be read back.
    const bool present = !replayName.empty() && !replayAuth.empty();
    m_replay->SetVisible(present);
    m_replayName = present ? replayName : std::u16string();
    m_replayAuth = present ? replayAuth : std::u16string();
}

bool CMHillRecordRow::Matches(const CMSearchFilter& filter) const
{
    return filter.Matches(m_cells.GetText(kPlace).c_str(), m_nation.c_str(), m_cells.GetText(kSize).c_str(),
                          m_cells.GetText(kDate).c_str());
}
