/*
 * Takes a team member through one jump: PrepareJump picks the entry and member, chooses a bib,
 * fills the start data and begins the jump, and OnJumpScored later records the result and
 * refreshes the info bar. m_entry and m_member carry the jumper from the one to the other.
 * SetCompetition must come first, because it loads the bibs that m_jumpBib points into and clears
 * m_entry, whose null value means that nobody is prepared yet.
 */
#include "competition/screens/team_jump_screen.h"

#include <algorithm>

#include "competition/screens/individual_jump_screen.h"
#include "competition/screens/jump_screen_texts.h"
#include "competition/team_competition.h"
#include "competition/team_result.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/screen_log.h"
#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
#include "jump/screen/jumper_panels.h"
#include "jump/wind.h"
#include "jumpers/personal_hill_record.h"
#include "jumpers/player.h"
#include "jumpers/season/team.h"
#include "jumpers/ski_jumper.h"

namespace
{

// Members count from 0 and bib variants from 1, so member 0 with "Team-Leader-X-" gives
// "Team-Leader-X-1".
std::u16string Numbered(const char16_t* variant, uint32_t member)
{
    return variant + UnsignedToText(member + 1);
}

} // namespace

CMTeamJumpScreen::CMTeamJumpScreen(CMWindowManager* windowManager) : CMCompetitionJumpScreen(windowManager)
{
    // Points at a bib from the start, so m_jumpBib is valid before the first jump is prepared.
    m_jumpBib = &m_teamBibs[0];
}

CMTeamJumpScreen::~CMTeamJumpScreen() = default;

std::vector<CMTeamJumpScreen::BibTry> CMTeamJumpScreen::TeamBibChain(const std::u16string& design, bool custom,
                                                                     uint32_t member)
{
    // The leading :: selects the free function of the same name; without it the method would call
    // itself without end.
    return ::TeamBibChain(design, custom, member);
}

std::vector<CMTeamJumpScreen::BibTry> CMTeamJumpScreen::LeaderBibChain(const std::u16string& design, bool custom,
                                                                       uint32_t member)
{
    return TeamLeaderBibChain(design, custom, member);
}

// Lists the bibs to try, from the most specific to the most general. For member 1 with a named
// leader bib these are variant "Team-Leader-X-2" and then "Team-Leader-X", both with that bib, the
// same two without it, and last "Team-Leader-X-2" of the "Default" design, which is never custom.
// The name ":Default" skips the first two.
std::vector<CMTeamJumpScreen::BibTry> CMTeamJumpScreen::CustomLeaderBibChain(const std::u16string& design,
                                                                             bool custom, uint32_t member,
                                                                             const std::u16string& leaderBib)
{
    const std::u16string variant = Numbered(u"Team-Leader-X-", member);
    std::vector<BibTry> chain;
    if (leaderBib != u":Default")
    {
        chain.push_back({design, variant, custom, leaderBib});
        chain.push_back({design, u"Team-Leader-X", custom, leaderBib});
    }
    chain.push_back({design, variant, custom, {}});
    chain.push_back({design, u"Team-Leader-X", custom, {}});
    chain.push_back({u"Default", variant, false, {}});
    return chain;
}

bool CMTeamJumpScreen::LoadFirst(CMBib& bib, const std::vector<BibTry>& chain)
{
    return LoadFirstBib(bib, chain);
}

// The cast holds as long as the competition was set through this class's SetCompetition, which
// accepts nothing but team competitions.
CMTeamCompetition* CMTeamJumpScreen::GetCompetition() const
{
    return static_cast<CMTeamCompetition*>(m_competition);
}

void CMTeamJumpScreen::SetCompetition(CMTeamCompetition* competition)
{
    // The old entry belongs to the previous competition, so it is dropped before the new day is
    // set up.
    m_entry = nullptr;
    SetUpDay(competition);

    const std::u16string& design = competition->GetBibName();
    const bool custom = competition->IsBibCustom();
    // Both sets are loaded for the largest team size, whatever this event uses, so choosing a bib
    // for a jump is mostly just setting a pointer.
    for (uint32_t i = 0; i < CMTeam::kMaxMembers; ++i)
    {
        LoadFirst(m_teamBibs[i], TeamBibChain(design, custom, i));
        LoadFirst(m_leaderBibs[i], LeaderBibChain(design, custom, i));
    }
    LogScreen("jump screen " + WideToUtf8(competition->GetHill()->GetFileName()));
}

// Null when nobody is prepared, the member has no ski jumper or the jumper has no player.
CMPlayer* CMTeamJumpScreen::GetPlayer() const
{
    if (m_entry == nullptr)
        return nullptr;
    const CMSkiJumper* jumper = m_entry->GetTeam()->GetMemberJumper(m_member);
    return jumper != nullptr ? jumper->GetPlayer() : nullptr;
}

// Sets up the jump of one member of the team at this position of the start order. The position
// must hold an entry and the member must have a ski jumper, as both are used without a test.
void CMTeamJumpScreen::PrepareJump(uint32_t position, uint32_t member)
{
    CMTeamCompetition& competition = *GetCompetition();
    m_entry = competition.GetStartOrderEntry(position);
    // A member past the end becomes the last one, which keeps the index inside the bib arrays.
    m_member = std::min<uint32_t>(member, CMTeam::kMaxMembers - 1);
    const CMTeam& team = *m_entry->GetTeam();
    CMSkiJumper& jumper = *team.GetMemberJumper(m_member);
    CMPlayer* player = jumper.GetPlayer();
    CMHill& hill = *competition.GetHill();

    const float localBest = PreparePlayer(player);
    const float behindLeader = competition.GetPointsBehindLeader(m_entry);
    const float toAdvance = competition.GetPointsToAdvance(m_entry);

    ChooseJumpBib();

    const uint32_t round = competition.GetRound();
    // The jury gives each jump the gate of its wind.
    m_juryGate = std::max(1, hill.ComputeStartGate(competition.GetWind()->GetMeanWind().x));
    // The requested gate starts out equal to the jury's for each jump, so a request from the jump
    // before does not carry over.
    m_requestedGate = m_juryGate;
    // Both gates are raised to at least 1 before they are converted to unsigned below, where a
    // negative gate would turn into a huge one.
    const int32_t baseGate = std::max(1, competition.GetGroupGate(round, competition.GetCurrentGroup()));
    CMJumpStart start = MakeJumpStart(jumper, localBest);
    start.gate = static_cast<uint32_t>(m_juryGate);
    start.baseGate = static_cast<uint32_t>(baseGate);
    start.country = team.GetName();
    // The trial round has start numbers of its own; the same choice is made in ShowJumperInfo.
    start.bibNumber = round == 0 ? m_entry->GetQualificationStartNumber() : m_entry->GetStartNumber();
    start.member = m_member + 1;
    start.bibCup = m_entry->GetLeaderBibCup();
    start.targetLead = behindLeader;
    start.targetSecondLead = kNoTarget;
    start.targetQualify = toAdvance;
    BeginJump(start);
    ShowResult(0, 0.0f, 0.0f, 0.0f, 0.0f);
    ShowJumperInfo();
}

// Relies on m_entry and m_member being set already. The custom cup leader's bib is loaded here,
// jump by jump, because its name comes from the entry; the other kinds were loaded by
// SetCompetition.
void CMTeamJumpScreen::ChooseJumpBib()
{
    const CMTeamCompetition& competition = *GetCompetition();
    switch (m_entry->GetLeaderBibKind())
    {
    case CMCompetitionEntry::kNationsLeader:
        m_jumpBib = &m_leaderBibs[m_member];
        break;
    case CMCompetitionEntry::kCustomCupLeader:
        LoadFirst(m_customLeaderBib, CustomLeaderBibChain(competition.GetBibName(), competition.IsBibCustom(),
                                                          m_member, m_entry->GetLeaderBibName()));
        m_jumpBib = &m_customLeaderBib;
        break;
    default:
        m_jumpBib = &m_teamBibs[m_member];
        break;
    }
}

// Shows the state before the jump, with the previous rank where there is one; OnJumpScored
// replaces these values afterwards.
void CMTeamJumpScreen::ShowJumperInfo()
{
    // No member prepared in this competition yet: nothing to show.
    if (m_entry == nullptr)
        return;
    const uint32_t round = GetCompetition()->GetRound();
    const CMTeam& team = *m_entry->GetTeam();
    const CMSkiJumper* jumper = team.GetMemberJumper(m_member);
    m_infoBar->SetColumnCount(round == 0 ? 1 : GetCompetition()->GetSettings().GetShownRoundCount());
    const uint32_t number = round == 0 ? m_entry->GetQualificationStartNumber() : m_entry->GetStartNumber();
    m_infoBar->SetText(CMJumperInfoBar::kBib, UnsignedToText(number) + u"-" + UnsignedToText(m_member + 1));
    m_infoBar->SetText(CMJumperInfoBar::kName,
                       team.GetName() + u": " + (jumper != nullptr ? jumper->GetName() : std::u16string()));
    m_infoBar->SetNation(team.GetName());
    // Fills only the rounds already over. In round 3, columns 0 and 1 show rounds 1 and 2, and
    // column 2 stays empty until this jump is scored. In the trial and in round 1 all are empty.
    for (uint32_t c = 0; c < CMCompetitionSettings::kMaxRounds; ++c)
        m_infoBar->SetColumnText(c, c + 1 < round ? FormatDistance(m_entry->GetDistance(c + 1, m_member))
                                                  : std::u16string());
    // The first member of the trial has no team points before him, so he falls through to the
    // empty texts.
    if (round == 0 && m_member > 0)
    {
        m_infoBar->SetText(CMJumperInfoBar::kPoints, FormatJumpPoints(m_entry->GetTrialPoints()));
        m_infoBar->SetText(CMJumperInfoBar::kRank, FormatJumpRank(m_entry->GetPreviousRank()));
    }
    else if (round >= 1 && (m_member > 0 || round >= 2))
    {
        // In round 1 the team has points from its second member on; from round 2 on the first
        // member also finds the total of the rounds before.
        m_infoBar->SetText(CMJumperInfoBar::kPoints, FormatJumpPoints(m_entry->GetTotalPoints()));
        m_infoBar->SetText(CMJumperInfoBar::kRank, FormatJumpRank(m_entry->GetPreviousRank()));
    }
    else
    {
        m_infoBar->SetText(CMJumperInfoBar::kPoints, std::u16string());
        m_infoBar->SetText(CMJumperInfoBar::kRank, std::u16string());
    }
}

void CMTeamJumpScreen::OnJumpScored()
{
    if (m_entry == nullptr)
        return;
    CMJumpSimulation& simulation = *GetSimulation();
    const float distance = simulation.GetDistance();
    const uint32_t round = GetCompetition()->GetRound();
    // The trial and round 1 both use column 0. The trial needs its own case because 0 - 1 would
    // wrap around in unsigned arithmetic.
    m_infoBar->SetColumnText(round == 0 ? 0 : round - 1, FormatDistance(distance));
    // A replay shows the same jump again, so it must not be entered in the profile or the
    // competition a second time.
    if (!IsReplayView())
    {
        const bool fallen = simulation.HasFallen();
        if (CMPlayer* player = GetPlayer())
        {
            // The best on the hill as the player's profile holds it now.
            const CMPersonalHillRecord* record = player->FindHillRecord(GetCompetition()->GetHill()->GetId());
            // Without a record on this hill the length to beat is 0.
            RecordPlayerJump(*player, distance, fallen, record != nullptr ? record->GetLength() : 0.0f);
        }
        // Comes before the points and ranks are read below, so that they take this jump into
        // account.
        GetCompetition()->RecordJump(m_entry, m_member, distance, simulation.GetPoints(), fallen);
        const CMSkiJumper* jumper = m_entry->GetTeam()->GetMemberJumper(m_member);
        LogScreen("jump recorded round " + std::to_string(round) + " " +
                  WideToUtf8(jumper != nullptr ? jumper->GetName() : std::u16string()) + " " +
                  WideToUtf8(FloatToText(distance, 2)) + " " + WideToUtf8(FloatToText(simulation.GetPoints(), 1)) +
                  " human");
    }
    if (round == 0)
    {
        m_infoBar->SetText(CMJumperInfoBar::kPoints, FormatJumpPoints(m_entry->GetTrialPoints()));
        m_infoBar->SetText(CMJumperInfoBar::kRank, FormatJumpRank(m_entry->GetQualificationRank()));
    }
    else
    {
        m_infoBar->SetText(CMJumperInfoBar::kPoints, FormatJumpPoints(m_entry->GetTotalPoints()));
        m_infoBar->SetText(CMJumperInfoBar::kRank, FormatJumpRank(m_entry->GetRank()));
    }
}

void CMTeamJumpScreen::ShowJumperPanels(bool visible)
{
    if (m_infoBar)
        m_infoBar->SetVisible(visible);
}

