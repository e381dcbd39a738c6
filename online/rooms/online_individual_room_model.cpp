#include "online/rooms/online_individual_room_model.h"

#include "core/text_conversion.h"
#include "online/lobby_screen.h"

CMOnlineIndividualRoomModel::CMOnlineIndividualRoomModel(const CMLanguageTable& texts)
    : CMOnlineRoomModel(texts)
{
}

CMOnlineIndividualRoomModel::~CMOnlineIndividualRoomModel() = default;

void CMOnlineIndividualRoomModel::ResetCup(const std::u16string& bibName, bool customBib)
{
    m_competition.reset();
    m_retired.reset();
    m_cup.Reset();
    m_cup.SetBib(bibName, customBib);
}

CMOnlinePlayer* CMOnlineIndividualRoomModel::AddCupPlayer(const std::u16string& name,
                                                          const std::u16string& nation,
                                                          const std::u16string& rating)
{
    return m_cup.AddPlayer(name, nation, rating)->GetPlayer().Get();
}

CMOnlinePlayer* CMOnlineIndividualRoomModel::FindCupPlayer(const std::u16string& name) const
{
    CMOnlineIndividualPlayerSlot* slot = m_cup.FindPlayer(name);
    return slot != nullptr ? slot->GetPlayer().Get() : nullptr;
}

void CMOnlineIndividualRoomModel::ForEachPlayer(const std::function<void(CMOnlinePlayer&)>& each) const
{
    for (const auto& [name, slot] : m_cup.GetPlayers())
        each(*slot->GetPlayer());
}

void CMOnlineIndividualRoomModel::SetSlotFlags(const std::u16string& name, bool inCompetition, bool inCup)
{
    if (CMOnlineIndividualPlayerSlot* slot = m_cup.FindPlayer(name))
    {
        slot->SetInCompetition(inCompetition);
        slot->SetInCup(inCup);
    }
}

bool CMOnlineIndividualRoomModel::IsLocalSlotEnabledForCup() const
{
    const CMOnlineIndividualPlayerSlot* slot = m_cup.FindPlayer(GetLoginName());
    return slot != nullptr && slot->IsInCup();
}

void CMOnlineIndividualRoomModel::ReadSnapshotHeader(CMLobbyLines& lines)
{
    m_cup.SetQualification(lines.NextBoolean());
}

void CMOnlineIndividualRoomModel::ReadPlayerStandings(CMLobbyLines& lines, const std::u16string& name)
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

void CMOnlineIndividualRoomModel::ReadTeamStandings(CMLobbyLines&) {}

void CMOnlineIndividualRoomModel::ReadSettingsAfterDay(CMLobbyLines& lines)
{
    m_cup.SetFallExemptions(lines.NextNumber());
    m_cup.SetPrequalifiedCount(lines.NextNumber());
    m_cup.SetReversedBibs(lines.NextBoolean());
    m_cup.SetOrderByQualification(lines.NextBoolean());
}

void CMOnlineIndividualRoomModel::ReadOrderEntry(CMLobbyLines& lines)
{
    const uint32_t index = lines.NextNumber();
    m_cup.AddHillOrder(index, lines.NextBoolean());
}

uint32_t CMOnlineIndividualRoomModel::GetOrderEntryLines() const
{
    return 2;
}

bool CMOnlineIndividualRoomModel::StartCompetition(uint32_t number, uint32_t seed, uint32_t weatherSeed,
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

void CMOnlineIndividualRoomModel::DropCompetition()
{
    if (m_competition == nullptr)
        return;
    // The jump scene borrows the competition's hill.
    View().CompetitionDropped();
    m_retired = std::move(m_competition);
}

CMOnlineRoundResults* CMOnlineIndividualRoomModel::FindEntry(const std::u16string& name) const
{
    return m_competition != nullptr ? m_competition->FindParticipant(name) : nullptr;
}

void CMOnlineIndividualRoomModel::ForEachEntry(
    const std::function<void(CMOnlineRoundResults&, CMOnlinePlayer&)>& each) const
{
    if (m_competition == nullptr)
        return;
    for (const auto& [name, entry] : m_competition->GetParticipants())
        each(*entry, *entry->GetSlot()->GetPlayer());
}

bool CMOnlineIndividualRoomModel::StaysIn(const CMOnlineRoundResults& base) const
{
    const auto& entry = static_cast<const CMOnlineIndividualResult&>(base);
    const uint32_t round = m_competition->GetRound();
    if (round == 0)
        return !m_competition->FailsQualification(entry);
    if (round == 1)
        return m_competition->GoesOnToRound2(entry);
    return IsStillIn();
}

bool CMOnlineIndividualRoomModel::ShowsStartListAtRoundStart() const
{
    return m_competition != nullptr && m_competition->GetRound() == 1 && m_competition->IsKnockOut();
}
