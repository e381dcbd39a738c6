/*
 * Implements the table rows of the history, the global records and a player's records. Each
 * constructor creates all parts of its row, but the global and player rows add only the hill's
 * parts as children; their Connect adds the record's parts, so a hill without a record can stand
 * alone. History rows are complete once constructed. Clicks go back to the screen with one
 * integer, a row index, hill id or replay id. The names and nation codes that a row needs later
 * are kept beside the widgets showing them.
 */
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

// Gives 1164 at UI scale 1 and 1172 at scale 2.
float RowWidth(CMWindowManager* windowManager)
{
    return 1164.0f + 16.0f - 16.0f / DeviceOf(windowManager)->GetUiScale();
}

// Returns a new button with the same place and size for every row type; each caller hands it to a
// counted pointer at once.
CMCaptionButton* ReplayButton(CMWindowManager* windowManager)
{
    return new CMCaptionButton(windowManager, windowManager->GetLanguageTable()->GetText(u"RPLVIEW2"), 930.0f, 0.0f,
                               150.0f, 24.0f);
}

} // namespace

// `rowIndex` must be the row's index in the screen's m_rows, since OnRowNameClicked looks the name
// up with it.
CMHillRecordHistoryRow::CMHillRecordHistoryRow(CMHillRecordHistoryScreen* screen, float x, float y,
                                               uint32_t replayId, int32_t rowIndex)
    : CMHighlightBox(screen->GetWindowManager(), x, y, RowWidth(screen->GetWindowManager()), 24.0f)
{
    CMWindowManager* windowManager = GetWindowManager();
    // Date and length share their x positions, 810 and 1144, with the other row types here, so the
    // columns line up across the tables.
    MakeRecordCells(m_cells, windowManager,
                    {{kPosition, 28.0f, 2, 0.0f}, {kDate, 810.0f, 0, 0.0f}, {kLength, 1144.0f, 2, 0.0f}});
    m_nameButton.Reset(new CMReplayListButton(windowManager, u"", u"", 50.0f, 0.0f, 360.0f, 24.0f));
    m_replay.Reset(ReplayButton(windowManager));
    m_nameButton->Connect(CMUiEvent::kClick, screen, &CMHillRecordHistoryScreen::OnRowNameClicked, rowIndex);
    // RequestReplay belongs to the base panel, so the screen is passed as that type. The id
    // travels as int32_t, the form in which click arguments are given here.
    m_replay->Connect(CMUiEvent::kClick, static_cast<CMHillRecordsQueryPanel*>(screen),
                      &CMHillRecordsQueryPanel::RequestReplay, static_cast<int32_t>(replayId));
    AddChild(m_cells.Get(kPosition));
    AddChild(m_nameButton.Get());
    // Adds the cells from kDate on; kPosition comes before it in the enum and was added above.
    m_cells.AddTo(*this, kDate);
    AddChild(m_replay.Get());
}

CMHillRecordHistoryRow::~CMHillRecordHistoryRow() = default;

void CMHillRecordHistoryRow::SetPositionVisible(bool visible)
{
    // Only the label is hidden. Its text stays, so the screen can still compare positions and
    // Matches can still find it.
    m_cells.Get(kPosition)->SetVisible(visible);
}

void CMHillRecordHistoryRow::SetName(const std::u16string& text)
{
    // The row keeps its own copy for GetName and Matches; both must be set together or the shown
    // and the searched name would differ.
    m_name = text;
    m_nameButton->SetName(text);
}

void CMHillRecordHistoryRow::SetNationCode(const std::u16string& code)
{
    m_nameButton->SetNationCode(code);
}

void CMHillRecordHistoryRow::SetNormalLook()
{
    m_nameButton->SetMarked(false);
    m_replay->SetEmphasis(false);
    // kCellCount ends the enum, so the loop reaches every cell.
    for (uint32_t cell = 0; cell < kCellCount; ++cell)
        m_cells.SetColour(cell, 0xFFFF77u);
}

bool CMHillRecordHistoryRow::Matches(const CMSearchFilter& filter) const
{
    // The position is searched even on a row where it is hidden as a repeat.
    return filter.Matches(m_name.c_str(), m_cells.GetText(kPosition).c_str(), m_cells.GetText(kDate).c_str());
}

// The hill box is connected and added here, so a hill with no record can still be clicked to
// request its history. Holder, cells and replay button are created too but stay outside the row
// until Connect.
CMGlobalHillRecordRow::CMGlobalHillRecordRow(CMGlobalHillRecordsScreen* screen, float x, float y, uint32_t hillId)
    : CMHighlightBox(screen->GetWindowManager(), x, y, RowWidth(screen->GetWindowManager()), 24.0f)
{
    CMWindowManager* windowManager = GetWindowManager();
    m_hillBox.Reset(new CMNameBox(windowManager, u"", u"", u"", 0.0f, 0.0f, 368.0f, 24.0f, false, false, false));
    m_holder.Reset(new CMReplayListButton(windowManager, u"", u"", 370.0f, 0.0f, 360.0f, 24.0f));
    MakeRecordCells(m_cells, windowManager, {{kDate, 810.0f, 0, 0.0f}, {kLength, 1144.0f, 2, 0.0f}});
    m_replay.Reset(ReplayButton(windowManager));
    m_hillBox->Connect(CMUiEvent::kClick, static_cast<CMHillRecordsQueryPanel*>(screen),
                       &CMHillRecordsQueryPanel::RequestRecords, static_cast<int32_t>(hillId));
    AddChild(m_hillBox.Get());
}

CMGlobalHillRecordRow::~CMGlobalHillRecordRow() = default;

void CMGlobalHillRecordRow::Connect(CMGlobalHillRecordsScreen* screen, uint32_t replayId, int32_t rowIndex)
{
    // The holder's click carries the row index, while the replay button's carries the replay id;
    // swapping them would still compile.
    m_holder->Connect(CMUiEvent::kClick, screen, &CMGlobalHillRecordsScreen::OnRowNameClicked, rowIndex);
    m_replay->Connect(CMUiEvent::kClick, static_cast<CMHillRecordsQueryPanel*>(screen),
                      &CMHillRecordsQueryPanel::RequestReplay, static_cast<int32_t>(replayId));
    // The casts give the list a single element type, without which the loop could not deduce it.
    // DetachRecord walks the same four parts, so a part added here must be added there too.
    for (CMUiElement* child :
         {static_cast<CMUiElement*>(m_holder.Get()), static_cast<CMUiElement*>(m_cells.Get(kDate)),
          static_cast<CMUiElement*>(m_cells.Get(kLength)), static_cast<CMUiElement*>(m_replay.Get())})
        AddChild(child);
}

// Undoes the adding done by Connect and leaves the hill box in place. The counted pointers keep
// the removed parts alive, so their setters still work and Connect can add them again.
void CMGlobalHillRecordRow::DetachRecord()
{
    for (CMUiElement* child :
         {static_cast<CMUiElement*>(m_holder.Get()), static_cast<CMUiElement*>(m_cells.Get(kDate)),
          static_cast<CMUiElement*>(m_cells.Get(kLength)), static_cast<CMUiElement*>(m_replay.Get())})
    {
        // The parent test skips parts that are not in the row, as when it was never connected or
        // is detached twice.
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
    // The box's second text serves as the hill size, and Matches reads it back from there.
    m_hillBox->SetSecondText(text);
}

void CMGlobalHillRecordRow::SetName(const std::u16string& text)
{
    // Copied for GetName and Matches, while the button shows it.
    m_name = text;
    m_holder->SetName(text);
}

void CMGlobalHillRecordRow::SetNationCode(const std::u16string& code)
{
    m_holder->SetNationCode(code);
}

void CMGlobalHillRecordRow::SetNormalLook()
{
    // Touches the record's parts even while they are detached, so the look is right whenever they
    // are added.
    m_holder->SetMarked(false);
    m_hillBox->SetColour(false);
    m_replay->SetEmphasis(false);
    m_cells.SetColour(kDate, 0xFFFF77u);
    m_cells.SetColour(kLength, 0xFFFF77u);
}

bool CMGlobalHillRecordRow::Matches(const CMSearchFilter& filter) const
{
    // Hill name, hill nation, size, holder and date are searched. The holder's nation and the
    // length are not.
    return filter.Matches(m_hillBox->GetText().c_str(), m_hillBox->GetNationCode().c_str(),
                          m_hillBox->GetSecondText().c_str(), m_name.c_str(), m_cells.GetText(kDate).c_str());
}

// Takes the base panel type, so any query panel can own such rows.
CMPlayerHillRecordRow::CMPlayerHillRecordRow(CMHillRecordsQueryPanel* screen, float x, float y)
    : CMHighlightBox(screen->GetWindowManager(), x, y, RowWidth(screen->GetWindowManager()), 24.0f)
{
    CMWindowManager* windowManager = GetWindowManager();
    const float m = DeviceOf(windowManager)->GetHalfwayUiScale();
    // The flag comes first because the hill cell's room is worked out from it. Its x is 243 at a
    // halfway scale of 1 and 285.5 at 2.
    m_flag.Reset(new CMFlagSprite(windowManager, 328.0f - 85.0f / m, 5.0f, 16.0f));
    MakeRecordCells(m_cells, windowManager,
                    {{kHill, 4.0f, 0, GetRoomBeforeHillSize(4.0f, 328.0f, *m_flag)},
                     {kSize, 328.0f, 2, kHillSizeRoom},
                     {kDate, 810.0f, 0, 0.0f},
                     {kLength, 1144.0f, 2, 0.0f}});
    m_replay.Reset(ReplayButton(windowManager));
    AddChild(m_cells.Get(kHill));
    AddChild(m_flag.Get());
    AddChild(m_cells.Get(kSize));
}

CMPlayerHillRecordRow::~CMPlayerHillRecordRow() = default;

void CMPlayerHillRecordRow::Connect(CMHillRecordsQueryPanel* screen, uint32_t replayId)
{
    // No cast of the panel is needed here, since it already has the handler's class.
    m_replay->Connect(CMUiEvent::kClick, screen, &CMHillRecordsQueryPanel::RequestReplay,
                      static_cast<int32_t>(replayId));
    // Adds date and length; kHill and kSize stand before kDate and were added by the constructor.
    m_cells.AddTo(*this, kDate);
    AddChild(m_replay.Get());
}

void CMPlayerHillRecordRow::SetNation(const std::u16string& code)
{
    // The flag shows the nation, while this copy is what Matches searches.
    m_nation = code;
    m_flag->SetNation(code);
}

void CMPlayerHillRecordRow::SetNormalLook()
{
    for (uint32_t cell = 0; cell < kCellCount; ++cell)
        m_cells.SetColour(cell, 0xFFFF77u);
    // 229 of 255 is about 90 % alpha, so the flag is slightly faint at rest.
    m_flag->SetAlpha(229);
    m_replay->SetEmphasis(false);
}

bool CMPlayerHillRecordRow::Matches(const CMSearchFilter& filter) const
{
    // The length is left out of the search.
    return filter.Matches(m_cells.GetText(kHill).c_str(), m_nation.c_str(), m_cells.GetText(kSize).c_str(),
                          m_cells.GetText(kDate).c_str());
}
