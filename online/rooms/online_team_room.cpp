#include "online/rooms/online_team_room.h"

#include "core/text_conversion.h"
#include "online/lobby_screen.h"
#include "online/screens/competition_screen.h"
#include "online/screens/cup_standings_screen.h"
#include "online/screens/online_team_jump_screen.h"
#include "online/screens/online_players_screen.h"
#include "online/screens/qualification_screen.h"

namespace
{

// A team standings entry has four member places.
constexpr uint32_t kMaxMembers = 4;

} // namespace

CMOnlineTeamRoom::CMOnlineTeamRoom(CMWindowManager* windowManager) : CMOnlineRoomBase(windowManager)
{
    auto* players = new CMOnlineTeamPlayersScreen(windowManager);
    players->SetCup(&m_cup);
    auto* cupStandings = new CMOnlineTeamCupStandingsScreen(windowManager);
    cupStandings->SetCup(&m_cup);
    auto* qualification = new CMOnlineTeamQualificationScreen(windowManager);
    qualification->SetCompetitionSource([this] { return m_competition.get(); });
    InstallListScreens(players, cupStandings, qualification);
    auto* competition = new CMOnlineTeamCompetitionScreen(windowManager);
    competition->SetCompetitionSource([this] { return m_competition.get(); });
    InstallCompetitionScreen(competition);
    m_typedJumpScreen = new CMOnlineTeamJumpScreen(windowManager);
    InstallJumpScreen(m_typedJumpScreen);
}

CMOnlineTeamRoom::~CMOnlineTeamRoom() = default;

void CMOnlineTeamRoom::ResetCup(const std::u16string& bibName, bool customBib)
{
    m_competition.reset();
    m_retired.reset();
    m_cup.Reset();
    m_cup.SetBib(bibName, customBib ? 1 : 0);
}

CMOnlinePlayer* CMOnlineTeamRoom::AddCupPlayer(const std::u16string& name, const std::u16string& nation,
                                               const std::u16string& rating)
{
    return m_cup.AddPlayer(name, nation, rating)->GetPlayer().Get();
}

CMOnlinePlayer* CMOnlineTeamRoom::FindCupPlayer(const std::u16string& name) const
{
    CMOnlineTeamPlayerSlot* slot = m_cup.FindPlayer(name);
    return slot != nullptr ? slot->GetPlayer().Get() : nullptr;
}

void CMOnlineTeamRoom::ForEachPlayer(const std::function<void(CMOnlinePlayer&)>& each) const
{
    for (const auto& [name, slot] : m_cup.GetPlayers())
        each(*slot->GetPlayer());
}

void CMOnlineTeamRoom::SetSlotFlags(const std::u16string& name, bool inCompetition, bool inCup)
{
    if (CMOnlineTeamPlayerSlot* slot = m_cup.FindPlayer(name))
    {
        slot->SetInCompetition(inCompetition);
        slot->SetInCup(inCup);
    }
}

bool CMOnlineTeamRoom::IsLocalSlotEnabledForCup() const
{
    const CMOnlineTeamPlayerSlot* slot = m_cup.FindPlayer(GetLoginName());
    return slot != nullptr && slot->IsInCompetition();
}

void CMOnlineTeamRoom::ReadSnapshotHeader(CMLobbyLines&)
{
    // The team snapshot has no qualification line.
}

void CMOnlineTeamRoom::ReadPlayerStandings(CMLobbyLines&, const std::u16string&) {}

void CMOnlineTeamRoom::ReadTeamStandings(CMLobbyLines& lines)
{
    const uint32_t teams = lines.NextCount(7);
    for (uint32_t i = 0; i < teams; ++i)
    {
        const std::u16string name = lines.Next();
        CMOnlineTeamStanding* standing = m_cup.FindTeamStanding(name);
        if (standing == nullptr)
            standing = m_cup.AddTeamStanding(name);
        standing->SetWins(lines.NextNumber());
        standing->SetSecondPlaces(lines.NextNumber());
        standing->SetThirdPlaces(lines.NextNumber());
        standing->SetCompetitions(lines.NextNumber());
        standing->SetCupPoints(lines.NextNumber());
        standing->SetJumpPoints(TextToFloat(lines.Next()));
        const uint32_t members = lines.NextCount(1);
        for (uint32_t k = 0; k < members; ++k)
        {
            const auto found = m_cup.GetPlayers().find(lines.Next());
            if (k < kMaxMembers)
                standing->SetMember(k, found != m_cup.GetPlayers().end()
                                           ? found->second
                                           : CMCountedPtr<CMOnlineTeamPlayerSlot>());
        }
    }
}

void CMOnlineTeamRoom::ReadSettingsAfterDay(CMLobbyLines&) {}

void CMOnlineTeamRoom::ReadOrderEntry(CMLobbyLines& lines)
{
    m_cup.AddHillOrder(lines.NextNumber());
}

uint32_t CMOnlineTeamRoom::GetOrderEntryLines() const
{
    return 1;
}

bool CMOnlineTeamRoom::StartCompetition(uint32_t number, uint32_t seed, uint32_t weatherSeed, bool fromSnapshot)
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

void CMOnlineTeamRoom::DropCompetition()
{
    if (m_competition == nullptr)
        return;
    // The jump scene borrows the competition's hill.
    m_typedJumpScreen->ClearScene();
    m_retired = std::move(m_competition);
}

CMOnlineRoundResults* CMOnlineTeamRoom::FindEntry(const std::u16string& name) const
{
    return m_competition != nullptr ? m_competition->FindParticipant(name) : nullptr;
}

void CMOnlineTeamRoom::ForEachEntry(const std::function<void(CMOnlineRoundResults&, CMOnlinePlayer&)>& each) const
{
    if (m_competition == nullptr)
        return;
    for (const auto& [name, entry] : m_competition->GetParticipants())
        each(*entry, *entry->GetSlot()->GetPlayer());
}

bool CMOnlineTeamRoom::StaysIn(const CMOnlineRoundResults& base) const
{
    const auto& entry = static_cast<const CMOnlineTeamResult&>(base);
    const uint32_t round = m_competition->GetRound();
    if (round == 0)
        return entry.GetTeam() != nullptr;
    if (round == 1)
        return entry.GetTeam() != nullptr && entry.GetTeam()->GetPlace() <= 8;
    return IsStillIn();
}
