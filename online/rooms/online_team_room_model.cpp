#include "online/rooms/online_team_room_model.h"

#include "core/text_conversion.h"
#include "online/lobby_screen.h"

namespace
{

// A team standings entry has four member places.
constexpr uint32_t kMaxMembers = 4;

} // namespace

CMOnlineTeamRoomModel::CMOnlineTeamRoomModel(const CMLanguageTable& texts) : CMOnlineRoomModel(texts) {}

CMOnlineTeamRoomModel::~CMOnlineTeamRoomModel() = default;

void CMOnlineTeamRoomModel::ResetCup(const std::u16string& bibName, bool customBib)
{
    m_competition.reset();
    m_retired.reset();
    m_cup.Reset();
    m_cup.SetBib(bibName, customBib ? 1 : 0);
}

CMOnlinePlayer* CMOnlineTeamRoomModel::AddCupPlayer(const std::u16string& name, const std::u16string& nation,
                                                    const std::u16string& rating)
{
    return m_cup.AddPlayer(name, nation, rating)->GetPlayer().Get();
}

CMOnlinePlayer* CMOnlineTeamRoomModel::FindCupPlayer(const std::u16string& name) const
{
    CMOnlineTeamPlayerSlot* slot = m_cup.FindPlayer(name);
    return slot != nullptr ? slot->GetPlayer().Get() : nullptr;
}

void CMOnlineTeamRoomModel::ForEachPlayer(const std::function<void(CMOnlinePlayer&)>& each) const
{
    for (const auto& [name, slot] : m_cup.GetPlayers())
        each(*slot->GetPlayer());
}

void CMOnlineTeamRoomModel::SetSlotFlags(const std::u16string& name, bool inCompetition, bool inCup)
{
    if (CMOnlineTeamPlayerSlot* slot = m_cup.FindPlayer(name))
    {
        slot->SetInCompetition(inCompetition);
        slot->SetInCup(inCup);
    }
}

bool CMOnlineTeamRoomModel::IsLocalSlotEnabledForCup() const
{
    const CMOnlineTeamPlayerSlot* slot = m_cup.FindPlayer(GetLoginName());
    return slot != nullptr && slot->IsInCompetition();
}

void CMOnlineTeamRoomModel::ReadSnapshotHeader(CMLobbyLines&)
{
    // The team snapshot has no qualification line.
}

void CMOnlineTeamRoomModel::ReadPlayerStandings(CMLobbyLines&, const std::u16string&) {}

void CMOnlineTeamRoomModel::ReadTeamStandings(CMLobbyLines& lines)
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

void CMOnlineTeamRoomModel::ReadSettingsAfterDay(CMLobbyLines&) {}

void CMOnlineTeamRoomModel::ReadOrderEntry(CMLobbyLines& lines)
{
    m_cup.AddHillOrder(lines.NextNumber());
}

uint32_t CMOnlineTeamRoomModel::GetOrderEntryLines() const
{
    return 1;
}

bool CMOnlineTeamRoomModel::StartCompetition(uint32_t number, uint32_t seed, uint32_t weatherSeed,
                                             bool fromSnapshot)
{
    m_competition.reset(m_cup.StartCompetition(number, seed, weatherSeed, fromSnapshot));
    if (m_competition == nullptr)
        return false;
    // A competition restored from the snapshot holds a partly loaded hill, on
    // which no jump can be made; the player joined too late to jump in it.
    if (!fromSnapshot)
        View().CompetitionStarted();
    return true;
}

void CMOnlineTeamRoomModel::DropCompetition()
{
    if (m_competition == nullptr)
        return;
    // The jump scene borrows the competition's hill.
    View().CompetitionDropped();
    m_retired = std::move(m_competition);
}

CMOnlineRoundResults* CMOnlineTeamRoomModel::FindEntry(const std::u16string& name) const
{
    return m_competition != nullptr ? m_competition->FindParticipant(name) : nullptr;
}

void CMOnlineTeamRoomModel::ForEachEntry(
    const std::function<void(CMOnlineRoundResults&, CMOnlinePlayer&)>& each) const
{
    if (m_competition == nullptr)
        return;
    for (const auto& [name, entry] : m_competition->GetParticipants())
        each(*entry, *entry->GetSlot()->GetPlayer());
}

bool CMOnlineTeamRoomModel::StaysIn(const CMOnlineRoundResults& base) const
{
    const auto& entry = static_cast<const CMOnlineTeamResult&>(base);
    const uint32_t round = m_competition->GetRound();
    if (round == 0)
        return entry.GetTeam() != nullptr;
    if (round == 1)
        return entry.GetTeam() != nullptr && entry.GetTeam()->GetPlace() <= 8;
    return IsStillIn();
}
