/*
 * The common part of a room's standings screens: headers, the switch between standings and hill
 * info, the record lists, replay requests and the export. ShowCompetition stores the competition
 * and the local player, and the other methods work from these, reaching the cup through the
 * competition. The two mode buttons only fire events; SetInfoMode does the switching.
 */
#include "online/screens/online_standings_screen_base.h"

#include "core/text_conversion.h"
#include "gui/buttons.h"
#include "hill/hill.h"
#include "hill/online_hill_records.h"
#include "jump/screen/hill_panels.h"
#include "online/rooms/online_competition.h"
#include "online/rooms/online_cup.h"
#include "online/rooms/online_record_list.h"
#include "online/screens/online_player_row.h"
#include "online/screens/standings_export.h"

CMOnlineStandingsScreenBase::CMOnlineStandingsScreenBase(CMWindowManager* windowManager,
                                                         const HeaderKeys& keys, const Header& own)
    : CMRoomScreenFrame(windowManager, true)
{
    // The keys are unpacked by position, so their order must match these names. The screen's own
    // column goes in between the second score and the status.
    const auto& [place, name, nation, rating, firstScore, secondScore, status] = keys;
    for (const Header& header : {Header{place, kRoomListX + kRoomPlaceRight, true},
                                 {u"BIB", kRoomListX + kRoomBibRight, true},
                                 {name, 150.0f, false},
                                 {nation, 400.0f, false},
                                 {rating, 580.0f, true},
                                 {firstScore, 750.0f, true},
                                 {secondScore, 880.0f, true},
                                 own,
                                 {status, 1194.0f, true}})
        AddHeader(Text(header.key), header.x, header.right);
    m_info.Reset(new CMTextButton(windowManager, Text(u"INFO"), 550.0f, 892.0f, 220.0f, 35.0f));
    m_info->Connect(CMUiEvent::kClick, this, &CMOnlineStandingsScreenBase::OnInfo, 0);
    AddChild(m_info.Get());
    // STATS lies exactly over INFO, so only one of them may be visible at a time; the screen
    // starts with INFO.
    m_stats.Reset(new CMTextButton(windowManager, Text(u"STATS"), 550.0f, 892.0f, 220.0f, 35.0f));
    m_stats->Connect(CMUiEvent::kClick, this, &CMOnlineStandingsScreenBase::OnStats, 0);
    m_stats->SetVisible(false);
    AddChild(m_stats.Get());
    m_hillInfo.Reset(new CMHillInfoPanel(windowManager));
    m_hillInfo->SetVisible(false);
    AddChild(m_hillInfo.Get());
    m_records.Reset(new CMOnlineRecordList(windowManager));
    AddChild(m_records.Get());
}

CMOnlineStandingsScreenBase::~CMOnlineStandingsScreenBase() = default;

void CMOnlineStandingsScreenBase::OnInfo(int32_t)
{
    FireEvent(kHillInfoEvent);
}

void CMOnlineStandingsScreenBase::OnStats(int32_t)
{
    FireEvent(kStandingsEvent);
}

// Everything belonging to the standings gets the opposite of `on`, so the hill panel and the
// standings are not shown together.
void CMOnlineStandingsScreenBase::SetInfoMode(bool on)
{
    m_infoMode = on;
    m_stats->SetVisible(on);
    m_info->SetVisible(!on);
    m_hillInfo->SetVisible(on);
    SetStandingsVisible(!on);
    SetStandingsPartsVisible(!on);
}

// Shows the last competition again, with the local name and nation kept from ShowCompetition.
void CMOnlineStandingsScreenBase::ShowForRoom(bool buttonsOn)
{
    Show(m_competition, buttonsOn, m_localName, m_localNation);
}

// Null as long as no competition is set; callers that can run in that state have to test for it.
const CMOnlineCupBase* CMOnlineStandingsScreenBase::GetCupBase() const
{
    return m_competition != nullptr ? &m_competition->GetCupBase() : nullptr;
}

void CMOnlineStandingsScreenBase::ShowCompetition(CMOnlineCompetitionBase* competition, bool buttonsOn,
                                                  const std::u16string& localName,
                                                  const std::u16string& localNation, bool clearRows)
{
    m_competition = competition;
    ShowFrame(buttonsOn);
    if (clearRows)
        ClearRows();
    // With no competition or no hill the panel keeps its earlier contents.
    if (competition != nullptr && competition->GetHill().Get() != nullptr)
        m_hillInfo->Fill(*competition->GetHill());
    // Each showing allows one successful export again.
    m_exported = false;
    m_localName = localName;
    m_localNation = localNation;
}

void CMOnlineStandingsScreenBase::FillRecords(const std::u16string& hillId)
{
    // Needs a competition, as the cup is used without a test. Only the personal list gets the
    // local name and nation; the national and world lists get empty ones. The period is chosen
    // after all three lists are filled.
    const CMOnlineCupBase& cup = *GetCupBase();
    m_records->Fill(*cup.GetPersonalRecords(), 0, hillId, m_localName, m_localNation);
    m_records->Fill(*cup.GetNationalRecords(), 1, hillId, std::u16string(), std::u16string());
    m_records->Fill(*cup.GetWorldRecords(), 2, hillId, std::u16string(), std::u16string());
    m_records->ShowCurrentPeriod();
}

void CMOnlineStandingsScreenBase::RequestReplay(const std::u16string& name, uint32_t round)
{
    if (GetCupBase() == nullptr)
        return;
    // Four lines, each ended by "\n": for Ann, competition 2 and round 1 they are DOWNLOAD REPLAY,
    // Ann, 2 and 1. The event follows the sending, and without a cup neither happens.
    Send(u"DOWNLOAD REPLAY\n" + name + u"\n" + UnsignedToText(GetCupBase()->GetCurrentCompetition()) + u"\n" +
         UnsignedToText(round) + u"\n");
    FireEventNow(kReplayRequestedEvent);
}

void CMOnlineStandingsScreenBase::OnExport(int32_t)
{
    if (GetExportButton()->IsEmphasised() || m_exported || m_competition == nullptr ||
        GetCupBase() == nullptr)
        return;
    // Keeps the result of the export: after a failure the flag stays false and another click tries
    // again, after a success further clicks do nothing until the next ShowCompetition.
    m_exported = ExportStandings(*GetCupBase(), MakeExport());
}
