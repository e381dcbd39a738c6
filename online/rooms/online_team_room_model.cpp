/*
 * Supplies what a team cup does its own way on top of the shared cup room model: it reads the team
 * block and the hill order entries from the server's lines, and judges which teams go on after a
 * round. The team block names its members by player name, so the players must be in the cup before
 * it is read.
 */
#include "online/rooms/online_team_room_model.h"

#include "core/text_conversion.h"
#include "online/lobby_screen.h"
#include "online/peer_number_bounds.h"

CMOnlineTeamRoomModel::CMOnlineTeamRoomModel(const CMLanguageTable& texts) : CMOnlineCupRoomModel(texts) {}

CMOnlineTeamRoomModel::~CMOnlineTeamRoomModel() = default;

bool CMOnlineTeamRoomModel::IsLocalSlotEnabledForCup() const
{
    // A player without a slot in the cup counts as not enabled.
    const CMOnlineTeamPlayerSlot* slot = GetCup().FindPlayer(GetLoginName());
    return slot != nullptr && slot->IsInCompetition();
}

void CMOnlineTeamRoomModel::ReadTeamStandings(CMLobbyLines& lines)
{
    CMOnlineTeamCup& cup = GetCup();
    const uint32_t teams = lines.NextCount(7);
    for (uint32_t i = 0; i < teams; ++i)
    {
        const std::u16string name = lines.Next();
        // A team is listed under its name as a player is; one left out is
        // read all the same.
        const bool listed = AcceptsPlayerName(name);
        // A second entry would silently take the first one's place.
        if (listed && cup.FindTeamStanding(name) != nullptr)
            lines.Refuse(u"a second entry of the team \"" + name.substr(0, kMaxPeerNameLength) + u"\"");
        CMOnlineTeamStanding* standing = listed ? cup.AddTeamStanding(name) : nullptr;
        const PeerNumbers::CMCupStandingsFigures figures = PeerNumbers::ReadCupStandings(
            lines, kTeamCupPoints, PeerNumbers::kTeamJumpsEach, GetHeldCompetitions());
        // The figures of a team left out are kept as well, so the joint check covers each team the
        // server sent.
        KeepStandingsFigures(figures);
        if (standing != nullptr)
        {
            standing->SetWins(figures.wins);
            standing->SetSecondPlaces(figures.seconds);
            standing->SetThirdPlaces(figures.thirds);
            standing->SetCompetitions(figures.competitions);
            standing->SetCupPoints(figures.cupPoints);
            standing->SetJumpPoints(figures.jumpPoints);
        }
        const uint32_t members = lines.NextCount(1);
        for (uint32_t k = 0; k < members; ++k)
        {
            // The line is read even for a team left out or a member beyond kOnlineTeamMembers,
            // else the next team would start at the wrong line. A name the cup does not know gives
            // an empty slot, not a refusal.
            const auto found = cup.GetPlayers().find(lines.Next());
            if (standing != nullptr && k < kOnlineTeamMembers)
                standing->SetMember(k, found != cup.GetPlayers().end()
                                           ? found->second
                                           : CMCountedPtr<CMOnlineTeamPlayerSlot>());
        }
    }
}

void CMOnlineTeamRoomModel::ReadOrderEntry(CMLobbyLines& lines)
{
    GetCup().AddHillOrder(lines.NextNumber(PeerNumbers::kHillIndex));
}

// Must match the number of lines ReadOrderEntry takes.
uint32_t CMOnlineTeamRoomModel::GetOrderEntryLines() const
{
    return 1;
}

bool CMOnlineTeamRoomModel::PassesRound(const CMOnlineRoundResults& base, uint32_t round) const
{
    const auto& entry = static_cast<const CMOnlineTeamResult&>(base);
    // Qualification asks only that the entry belongs to a team; after a later round the team's
    // place decides as well: place 8 goes on, place 9 is out.
    if (round == kQualificationRound)
        return entry.GetTeam() != nullptr;
    return entry.GetTeam() != nullptr && entry.GetTeam()->GetPlace() <= 8;
}
