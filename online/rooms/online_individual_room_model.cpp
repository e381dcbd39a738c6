/*
 * Fills an individual cup from the server's lines and answers the questions that the shared cup
 * room leaves to the cup kind. The readers draw from one CMLobbyLines, so the order of their calls
 * is the order of the message. The line counts must change together with the readers they belong
 * to.
 */
#include "online/rooms/online_individual_room_model.h"

#include "core/text_conversion.h"
#include "online/lobby_screen.h"
#include "online/peer_number_bounds.h"

CMOnlineIndividualRoomModel::CMOnlineIndividualRoomModel(const CMLanguageTable& texts)
    : CMOnlineCupRoomModel(texts)
{
}

CMOnlineIndividualRoomModel::~CMOnlineIndividualRoomModel() = default;

bool CMOnlineIndividualRoomModel::IsLocalSlotEnabledForCup() const
{
    const CMOnlineIndividualPlayerSlot* slot = GetCup().FindPlayer(GetLoginName());
    // A login name without a slot counts as not in the cup.
    return slot != nullptr && slot->IsInCup();
}

void CMOnlineIndividualRoomModel::ReadSnapshotHeader(CMLobbyLines& lines)
{
    GetCup().SetQualification(lines.NextBoolean());
}

void CMOnlineIndividualRoomModel::ReadPlayerStandings(CMLobbyLines& lines, const std::u16string& name)
{
    // The slot is used without a null test, so the player must have been added to the cup before
    // his standings are read.
    CMOnlineIndividualPlayerSlot* slot = GetCup().FindPlayer(name);
    const PeerNumbers::CMCupStandingsFigures figures = PeerNumbers::ReadCupStandings(
        lines, kIndividualCupPoints, PeerNumbers::kIndividualJumpsEach, GetHeldCompetitions());
    // The bounds keep each within a signed number.
    slot->SetWins(static_cast<int32_t>(figures.wins));
    slot->SetSecondPlaces(static_cast<int32_t>(figures.seconds));
    slot->SetThirdPlaces(static_cast<int32_t>(figures.thirds));
    slot->SetCompetitions(static_cast<int32_t>(figures.competitions));
    slot->SetCupPoints(static_cast<int32_t>(figures.cupPoints));
    slot->SetJumpPoints(figures.jumpPoints);
    KeepStandingsFigures(figures);
}

uint32_t CMOnlineIndividualRoomModel::GetPlayerStandingsLines() const
{
    return 6;
}

void CMOnlineIndividualRoomModel::ReadSettingsAfterDay(CMLobbyLines& lines)
{
    CMOnlineIndividualCup& cup = GetCup();
    cup.SetFallExemptions(lines.NextNumber(PeerNumbers::kFallExemptions));
    cup.SetPrequalifiedCount(lines.NextNumber(PeerNumbers::kPrequalified));
    cup.SetReversedBibs(lines.NextBoolean());
    cup.SetOrderByQualification(lines.NextBoolean());
}

void CMOnlineIndividualRoomModel::ReadOrderEntry(CMLobbyLines& lines)
{
    // Read in a statement of its own: C++ leaves the order of call arguments open, so reading both
    // inside the call could take the flag before the index.
    const uint32_t index = lines.NextNumber(PeerNumbers::kHillIndex);
    GetCup().AddHillOrder(index, lines.NextBoolean());
}

uint32_t CMOnlineIndividualRoomModel::GetOrderEntryLines() const
{
    // The hill index and the flag after it.
    return 2;
}

bool CMOnlineIndividualRoomModel::PassesRound(const CMOnlineRoundResults& base, uint32_t round) const
{
    const auto& entry = static_cast<const CMOnlineIndividualResult&>(base);
    // The qualification is asked who fails, hence the negation; round 1 is asked who goes on. Both
    // need a running competition, and StaysIn comes here only for rounds below kFinalRound.
    return round == kQualificationRound ? !GetCompetition()->FailsQualification(entry)
                                        : GetCompetition()->GoesOnToRound2(entry);
}

bool CMOnlineIndividualRoomModel::ShowsStartListAtRoundStart() const
{
    const CMOnlineIndividualCompetition* competition = GetCompetition();
    // The null test comes first because the room may have no competition. Only round 1 of a
    // knock-out gives true, the qualification does not.
    return competition != nullptr && competition->GetRound() == 1 && competition->IsKnockOut();
}
