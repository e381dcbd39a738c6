#include "online/rooms/online_individual_room.h"

#include "core/text_conversion.h"
#include "online/lobby_screen.h"
#include "online/screens/competition_screen.h"
#include "online/screens/cup_standings_screen.h"
#include "online/screens/online_individual_jump_screen.h"
#include "online/screens/online_players_screen.h"
#include "online/screens/qualification_screen.h"

CMOnlineIndividualRoom::CMOnlineIndividualRoom(CMWindowManager* windowManager) : CMOnlineRoomBase(windowManager)
{
    auto* players = new CMOnlineIndividualPlayersScreen(windowManager);
    players->SetCup(&m_cup);
    auto* cupStandings = new CMOnlineIndividualCupStandingsScreen(windowManager);
    cupStandings->SetCup(&m_cup);
    auto* qualification = new CMOnlineIndividualQualificationScreen(windowManager);
    qualification->SetCompetitionSource([this] { return m_competition.get(); });
    InstallListScreens(players, cupStandings, qualification);
    auto* competition = new CMOnlineIndividualCompetitionScreen(windowManager);
    competition->SetCompetitionSource([this] { return m_competition.get(); });
    InstallCompetitionScreen(competition);
    m_typedJumpScreen = new CMOnlineIndividualJumpScreen(windowManager);
    InstallJumpScreen(m_typedJumpScreen);
}

CMOnlineIndividualRoom::~CMOnlineIndividualRoom() = default;

void CMOnlineIndividualRoom::ResetCup(const std::u16string& bibName, bool customBib)
{
    m_competition.reset();
    m_retired.reset();
    m_cup.Reset();
    m_cup.SetBib(bibName, customBib);
}

CMOnlinePlayer* CMOnlineIndividualRoom::AddCupPlayer(const std::u16string& name, const std::u16string& nation,
                                                     const std::u16string& rating)
{
    return m_cup.AddPlayer(name, nation, rating)->GetPlayer().Get();
}

CMOnlinePlayer* CMOnlineIndividualRoom::FindCupPlayer(const std::u16string& name) const
{
    CMOnlineIndividualPlayerSlot* slot = m_cup.FindPlayer(name);
    return slot != nullptr ? slot->GetPlayer().Get() : nullptr;
}

void CMOnlineIndividualRoom::ForEachPlayer(const std::function<void(CMOnlinePlayer&)>& each) const
{
    for (const auto& [name, slot] : m_cup.GetPlayers())
        each(*slot->GetPlayer());
}

void CMOnlineIndividualRoom::SetSlotFlags(const std::u16string& name, bool inCompetition, bool inCup)
{
    if (CMOnlineIndividualPlayerSlot* slot = m_cup.FindPlayer(name))
    {
        slot->SetInCompetition(inCompetition);
        slot->SetInCup(inCup);
    }
}

bool CMOnlineIndividualRoom::IsLocalSlotEnabledForCup() const
{
    const CMOnlineIndividualPlayerSlot* slot = m_cup.FindPlayer(GetLoginName());
    return slot != nullptr && slot->IsInCup();
}

void CMOnlineIndividualRoom::ReadSnapshotHeader(CMLobbyLines& lines)
{
    m_cup.SetQualification(lines.NextBoolean());
}

void CMOnlineIndividualRoom::ReadPlayerStandings(CMLobbyLines& lines, const std::u16string& name)
{
    CMOnlineIndividualPlayerSlot* slot = m_cup.FindPlayer(name);
    const int32_t wins = static_cast<int32_t>(lines.NextNumber());
    const int32_t seconds = static_cast<int32_t>(lines.NextNumber());
    const int32_t thirds = static_cast<int32_t>(lines.NextNumber());
    const int32_t competitions = static_cast<int32_t>(lines.NextNumber());
    const int32_t cupPoints = static_cast<int32_t>(lines.NextNumber());
    const float jumpPoints = TextToFloat(lines.Next());
    slot->SetWins(wins);
    slot->SetSecondPlaces(seconds);
    slot->SetThirdPlaces(thirds);
    slot->SetCompetitions(competitions);
    slot->SetCupPoints(cupPoints);
    slot->SetJumpPoints(jumpPoints);
}

void CMOnlineIndividualRoom::ReadTeamStandings(CMLobbyLines&) {}

void CMOnlineIndividualRoom::ReadSettingsAfterDay(CMLobbyLines& lines)
{
    m_cup.SetFallExemptions(lines.NextNumber());
    m_cup.SetPrequalifiedCount(lines.NextNumber());
    m_cup.SetReversedBibs(lines.NextBoolean());
    m_cup.SetOrderByQualification(lines.NextBoolean());
}

void CMOnlineIndividualRoom::ReadOrderEntry(CMLobbyLines& lines)
{
    const uint32_t index = lines.NextNumber();
    m_cup.AddHillOrder(index, lines.NextBoolean());
}

uint32_t CMOnlineIndividualRoom::GetOrderEntryLines() const
{
    return 2;
}

bool CMOnlineIndividualRoom::StartCompetition(uint32_t number, uint32_t seed, uint32_t weatherSeed,
                                              bool fromSnapshot)
{
    m_competition.reset(m_cup.StartCompetition(number, seed, weatherSeed, fromSnapshot));
    if (m_competition == nullptr)
        return false;
    // A competition restored from the snapshot holds a partly loaded hill, on
    // which no jump can be made; the player joined too late to jump in it.
    if (!fromSnapshot)
        m_typedJumpScreen->SetCompetition(m_competition.get(), m_cup.GetStartTimeLimit());
    return true;
}

void CMOnlineIndividualRoom::DropCompetition()
{
    if (m_competition == nullptr)
        return;
    // The jump scene borrows the competition's hill.
    m_typedJumpScreen->ClearScene();
    m_retired = std::move(m_competition);
}

CMOnlineRoundResults* CMOnlineIndividualRoom::FindEntry(const std::u16string& name) const
{
    return m_competition != nullptr ? m_competition->FindParticipant(name) : nullptr;
}

void CMOnlineIndividualRoom::ForEachEntry(
    const std::function<void(CMOnlineRoundResults&, CMOnlinePlayer&)>& each) const
{
    if (m_competition == nullptr)
        return;
    for (const auto& [name, entry] : m_competition->GetParticipants())
        each(*entry, *entry->GetSlot()->GetPlayer());
}

bool CMOnlineIndividualRoom::StaysIn(const CMOnlineRoundResults& base) const
{
    const auto& entry = static_cast<const CMOnlineIndividualResult&>(base);
    const uint32_t round = m_competition->GetRound();
    if (round == 0)
        return !m_competition->FailsQualification(entry);
    if (round == 1)
        return m_competition->GoesOnToRound2(entry);
    return IsStillIn();
}

bool CMOnlineIndividualRoom::ShowsStartListAtRoundStart() const
{
    return m_competition != nullptr && m_competition->GetRound() == 1 && m_competition->IsKnockOut();
}
