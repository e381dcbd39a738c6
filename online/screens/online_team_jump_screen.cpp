/*
 * Adapts the online jump screen to team events: it casts the base's competition and entry to the
 * team kinds and draws the bib, the start number and the info bar's texts from them. The numbers
 * hang on InTeamRound: in a team round the team gives the start number and the member index the
 * second number, otherwise the jumper's own start number stands alone. Except for ShowJumperInfo,
 * which tests first, the overrides that use the entry or the competition dereference them
 * directly, so both must be set before they run.
 */
#include "online/screens/online_team_jump_screen.h"

#include "core/text_conversion.h"
#include "jump/screen/jumper_panels.h"
#include "online/rooms/online_competition.h"
#include "online/rooms/online_cup.h"
#include "online/rooms/online_player.h"

CMOnlineTeamJumpScreen::CMOnlineTeamJumpScreen(CMWindowManager* windowManager)
    : CMOnlineJumpScreen(windowManager)
{
}

CMOnlineTeamJumpScreen::~CMOnlineTeamJumpScreen() = default;

CMOnlineTeamCompetition* CMOnlineTeamJumpScreen::Competition() const
{
    return static_cast<CMOnlineTeamCompetition*>(GetCompetitionBase());
}

CMOnlineTeamResult* CMOnlineTeamJumpScreen::Entry() const
{
    return static_cast<CMOnlineTeamResult*>(GetEntry());
}

CMOnlinePlayer* CMOnlineTeamJumpScreen::GetEntryPlayer() const
{
    return Entry()->GetSlot()->GetPlayer().Get();
}

uint32_t CMOnlineTeamJumpScreen::RankAmongStartList(float total) const
{
    return CountProvisionalRank(*Competition(), Entry(), total);
}

bool CMOnlineTeamJumpScreen::InTeamRound() const
{
    // Rounds 1 and 2 are jumped by teams; a member without a team jumps
    // alone.
    return Competition()->GetRound() != kQualificationRound && Entry()->GetTeam() != nullptr;
}

CMBibChain CMOnlineTeamJumpScreen::BibChain(const CMOnlineTeamResult& entry, uint32_t round,
                                            const std::u16string& design, bool custom)
{
    // The order of the tests matters: GetPlace is reached only once the entry is known to have a
    // team.
    if (round == kQualificationRound || entry.GetTeam() == nullptr)
        return VariantBibChain(design, custom, u"Default");
    if (entry.GetTeam()->GetPlace() == 1)
        return TeamLeaderBibChain(design, custom, entry.GetMemberIndex());
    return TeamBibChain(design, custom, entry.GetMemberIndex());
}

void CMOnlineTeamJumpScreen::ChooseBib()
{
    const CMOnlineTeamCup& cup = *Competition()->GetCup();
    LoadFirstBib(m_bib, BibChain(*Entry(), Competition()->GetRound(), cup.GetBibName(), cup.IsCustomBib()));
}

uint32_t CMOnlineTeamJumpScreen::GetBibNumber() const
{
    return InTeamRound() ? Entry()->GetTeam()->GetStartNumber() : Entry()->GetStartNumber();
}

uint32_t CMOnlineTeamJumpScreen::GetMemberNumber() const
{
    // Member indexes count from 0, so index 1 gives 2, and 0 stays free for "no member number".
    return InTeamRound() ? Entry()->GetMemberIndex() + 1 : 0;
}

void CMOnlineTeamJumpScreen::ShowJumperInfo()
{
    if (GetEntry() == nullptr || GetCompetitionBase() == nullptr)
        return;
    const CMOnlinePlayer& player = *GetEntryPlayer();
    std::u16string bib = UnsignedToText(GetBibNumber());
    std::u16string name = player.GetName();
    if (InTeamRound())
    {
        bib += u"-" + UnsignedToText(Entry()->GetMemberIndex() + 1);
        const CMOnlineTeamStanding& standing = *Entry()->GetTeam()->GetStanding();
        // Only the name gains the team, as in "FIN I: " before it; the nation passed below stays
        // the player's own.
        name = standing.GetNation() + u" " + standing.GetNumeral() + u": " + name;
    }
    FillInfoBar(bib, name, player.GetNation(), Entry()->GetShownPlace());
}

void CMOnlineTeamJumpScreen::ShowJumperPanels(bool show)
{
    if (GetInfoBar() == nullptr)
        return;
    GetInfoBar()->SetVisible(show);
    // Hiding takes the chat away too, but showing brings it back only while a message is raised.
    SetChatVisible(show && IsMessageRaised());
}
