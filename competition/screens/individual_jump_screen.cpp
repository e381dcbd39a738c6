/*
 * Shows and records the jumps of the players' jumpers, one prepared entry at a time.
 * SetCompetition loads the bibs for the whole competition; PrepareJump then fixes the entry, the
 * display (two duel panels or the info bar), the bib, the gates and the targets, and starts the
 * jump. Once it is scored, OnJumpScored hands it to the competition first and reads points and
 * ranks back from the entry for the panels. m_entry and m_duelMode, both set in PrepareJump, steer
 * everything that follows.
 */
#include "competition/screens/individual_jump_screen.h"

#include <algorithm>

#include "competition/individual_competition.h"
#include "competition/individual_result.h"
#include "competition/screens/jump_screen_texts.h"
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
#include "jumpers/player.h"
#include "jumpers/ski_jumper.h"

CMIndividualJumpScreen::CMIndividualJumpScreen(CMWindowManager* windowManager)
    : CMCompetitionJumpScreen(windowManager)
{
    // Points into the screen's own bibs from the start, so it has a target even before the first
    // jump is prepared.
    m_jumpBib = &m_bibs[kBibDefault];
    m_duelFirst.Reset(new CMJumperResultPanel(windowManager, true));
    m_duelSecond.Reset(new CMJumperResultPanel(windowManager, false));
    AddChild(m_duelFirst.Get());
    AddChild(m_duelSecond.Get());
}

CMIndividualJumpScreen::~CMIndividualJumpScreen() = default;

// Treats a load that returns false and one that throws CMException alike: the bib is cleared, so
// nothing half loaded remains, and false lets the caller go on to its next choice. Exceptions of
// other types pass through.
bool CMIndividualJumpScreen::TryLoadBib(CMBib& bib, const std::u16string& design,
                                        const std::u16string& variant, bool custom)
{
    try
    {
        if (bib.Load(design, variant, custom))
            return true;
    }
    catch (const CMException&)
    {
    }
    bib.Clear();
    return false;
}

CMIndividualCompetition* CMIndividualJumpScreen::GetCompetition() const
{
    return static_cast<CMIndividualCompetition*>(m_competition);
}

void CMIndividualJumpScreen::SetCompetition(CMIndividualCompetition* competition)
{
    SetUpDay(competition);

    const std::u16string& name = competition->GetBibName();
    const bool custom = competition->IsBibCustom();
    // If the competition's own design fails, the "Default" design takes its place; it is not a
    // custom one, hence the false.
    if (!TryLoadBib(m_bibs[kBibDefault], name, u"Default", custom))
        TryLoadBib(m_bibs[kBibDefault], u"Default", u"Default", false);
    // The order must match the bib indices that follow kBibLeader, as the loop pairs them by
    // position. "Leader-X" is absent because it depends on the jumper; LoadCustomLeaderBib loads
    // it for his jump.
    const char16_t* const variants[] = {u"Leader", u"Leader-SFWC", u"Leader-U23", u"KO-Blue", u"KO-Red"};
    for (uint32_t i = 0; i < 5; ++i)
    {
        CMBib& bib = m_bibs[kBibLeader + i];
        // Tries the variant of the competition's design, then that design's plain bib, and only
        // then the variant of the "Default" design. A design without "KO-Red" thus shows its plain
        // bib for the red side before a foreign design is used.
        if (!TryLoadBib(bib, name, variants[i], custom) && !TryLoadBib(bib, name, u"Default", custom))
            TryLoadBib(bib, u"Default", variants[i], false);
    }
    LogScreen("jump screen " + WideToUtf8(competition->GetHill()->GetFileName()));
}

CMPlayer* CMIndividualJumpScreen::GetPlayer() const
{
    // Null both before a jump is prepared and when the jumper belongs to no player.
    return m_entry != nullptr ? m_entry->GetSkiJumper()->GetPlayer() : nullptr;
}

// The lower pair position is the first of the pair, and a jumper without an opponent counts as
// first. Needs a prepared entry.
bool CMIndividualJumpScreen::IsFirstOfPair() const
{
    const CMIndividualResult* opponent = m_entry->GetOpponent();
    return opponent == nullptr || m_entry->GetPairPosition() < opponent->GetPairPosition();
}

void CMIndividualJumpScreen::PrepareJump(uint32_t position)
{
    CMIndividualCompetition& competition = *GetCompetition();
    m_entry = competition.GetStartOrderEntry(position);
    const uint32_t round = competition.GetRound();
    const CMIndividualResult* opponent = m_entry->GetOpponent();
    // A knockout round alone is not enough: a jumper without an opponent gets the info bar, and
    // the opponent is read below only when this is true.
    m_duelMode = competition.GetSettings().IsKnockoutRound(round) && opponent != nullptr;
    if (m_duelMode)
    {
        const bool first = IsFirstOfPair();
        m_duelFirst->SetHighlighted(false);
        m_duelSecond->SetHighlighted(true);
        m_duelFirst->SetActive(first);
        m_duelSecond->SetActive(!first);
    }

    CMSkiJumper& jumper = *m_entry->GetSkiJumper();
    CMPlayer* player = jumper.GetPlayer();
    CMHill& hill = *competition.GetHill();
    const float localBest = PreparePlayer(player);
    const float behindLeader = competition.GetPointsBehindLeader(m_entry);
    const float toQualify = competition.GetPointsToAdvance(m_entry);
    float toBeat = kNoTarget;
    // Only the second of a pair has a score to beat. For the first, the target stays kNoTarget.
    if (m_duelMode && opponent->HasJumped(round))
    {
        toBeat = opponent->GetPoints(round);
        // Kept because recording this jump can change the ranks; ShowJumperInfo shows the
        // opponent's rank as it stood before the jump.
        m_opponentRank = opponent->GetRank();
    }

    ChooseJumpBib();

    m_requestedGate = hill.ComputeStartGate(competition.GetWind()->GetMeanWind().x);
    // The jury keeps the gate it set for the round.
    m_juryGate = competition.GetRoundGate(round);
    CMJumpStart start = MakeJumpStart(jumper, localBest);
    // The gates are signed here and unsigned in the jump start. Without the lower bound of 1, a
    // gate of -1 would turn into 4294967295.
    start.gate = static_cast<uint32_t>(std::max(1, m_requestedGate));
    start.baseGate = static_cast<uint32_t>(std::max(1, m_juryGate));
    start.country = jumper.GetNation();
    // The qualification has bib numbers of its own, so round 0 must not use those of the rounds.
    start.bibNumber = round == 0 ? m_entry->GetQualificationBibNumber() : m_entry->GetBibNumber();
    start.bibCup = m_entry->GetLeaderBibCup();
    start.targetLead = behindLeader;
    start.targetSecondLead = toBeat;
    start.targetQualify = toQualify;
    BeginJump(start);
    ShowResult(0, 0.0f, 0.0f, 0.0f, 0.0f);
    ShowJumperPanels(true);
    ShowJumperInfo();
}

// A leader's bib goes before the knockout colours: the World Cup leader keeps his in a duel, and
// only a jumper with no leader bib gets blue, red or the plain one by his side.
void CMIndividualJumpScreen::ChooseJumpBib()
{
    switch (m_entry->GetLeaderBibKind())
    {
    case CMCompetitionEntry::kWorldCupLeader:
        m_jumpBib = &m_bibs[kBibLeader];
        break;
    case CMCompetitionEntry::kSkiFlyingLeader:
        m_jumpBib = &m_bibs[kBibLeaderSfwc];
        break;
    case CMCompetitionEntry::kUnder23Leader:
        m_jumpBib = &m_bibs[kBibLeaderU23];
        break;
    case CMCompetitionEntry::kCustomCupLeader:
        // Loaded for each such jump, because the name of the bib comes from the entry and can
        // differ from one jumper to the next.
        LoadCustomLeaderBib();
        m_jumpBib = &m_leaderXBib;
        break;
    default:
        m_jumpBib = &m_bibs[m_entry->GetKnockoutSide() == CMIndividualResult::kBlueSide  ? kBibKoBlue
                            : m_entry->GetKnockoutSide() == CMIndividualResult::kRedSide ? kBibKoRed
                                                                                         : kBibDefault];
        break;
    }
}

void CMIndividualJumpScreen::LoadCustomLeaderBib()
{
    const CMIndividualCompetition& competition = *GetCompetition();
    const std::u16string& design = competition.GetBibName();
    const bool custom = competition.IsBibCustom();
    const std::u16string& leaderBib = m_entry->GetLeaderBibName();
    bool loaded = false;
    // ":Default" names no special leader bib, so the first attempt is skipped and the design's own
    // "Leader-X" is used.
    if (leaderBib != u":Default")
    {
        try
        {
            loaded = m_leaderXBib.LoadLeaderBib(design, u"Leader-X", custom, leaderBib);
        }
        catch (const CMException&)
        {
            // A failed load is no reason to stop the jump; it leads to the fallbacks below, first
            // the design's "Leader-X", then that of the "Default" design.
            loaded = false;
        }
    }
    if (!loaded && !TryLoadBib(m_leaderXBib, design, u"Leader-X", custom))
        TryLoadBib(m_leaderXBib, u"Default", u"Leader-X", false);
}

void CMIndividualJumpScreen::ShowJumperPanels(bool visible)
{
    // Without an info bar the duel panels are left as they are too.
    if (!m_infoBar)
        return;
    // The duel panels and the info bar exclude each other; visible false hides all three.
    m_duelFirst->SetVisible(m_duelMode && visible);
    m_duelSecond->SetVisible(m_duelMode && visible);
    m_infoBar->SetVisible(!m_duelMode && visible);
}

void CMIndividualJumpScreen::ShowJumperInfo()
{
    // Nobody prepared yet: nothing to show.
    if (m_entry == nullptr)
        return;
    const uint32_t round = GetCompetition()->GetRound();
    const CMSkiJumper& jumper = *m_entry->GetSkiJumper();
    const std::u16string bib =
        UnsignedToText(round == 0 ? m_entry->GetQualificationBibNumber() : m_entry->GetBibNumber());
    if (m_duelMode)
    {
        // The jumper's panel follows his place in the pair, not who is jumping, so each of the two
        // keeps the same panel for both jumps of the duel.
        const bool first = IsFirstOfPair();
        CMJumperResultPanel& own = first ? *m_duelFirst : *m_duelSecond;
        CMJumperResultPanel& other = first ? *m_duelSecond : *m_duelFirst;
        own.StopFade();
        other.StopFade();
        const CMIndividualResult* opponent = m_entry->GetOpponent();
        // The panels are reused from pair to pair, so old results are emptied first. The
        // opponent's come back below only if he has already jumped in this round.
        for (CMJumperResultPanel* panel : {&own, &other})
        {
            panel->SetDistanceText(std::u16string());
            panel->SetText(CMJumperResultPanel::kPoints, std::u16string());
            panel->SetText(CMJumperResultPanel::kRank, std::u16string());
        }
        other.SetText(CMJumperResultPanel::kBib, UnsignedToText(opponent->GetBibNumber()));
        other.SetText(CMJumperResultPanel::kName, opponent->GetSkiJumper()->GetName());
        other.SetNation(opponent->GetSkiJumper()->GetNation());
        if (opponent->HasJumped(round))
        {
            other.SetDistanceText(FormatDistance(opponent->GetDistance(round)));
            other.SetText(CMJumperResultPanel::kPoints, FormatJumpPoints(opponent->GetPoints(round)));
            other.SetText(CMJumperResultPanel::kRank, FormatJumpRank(m_opponentRank));
        }
        own.SetText(CMJumperResultPanel::kBib, bib);
        own.SetText(CMJumperResultPanel::kName, jumper.GetName());
        own.SetNation(jumper.GetNation());
        return;
    }
    const CMCompetitionSettings& settings = GetCompetition()->GetSettings();
    const bool knockout = settings.IsKnockoutRound(round);
    // The qualification and a knockout round show a single distance, the other rounds one column
    // for each shown round.
    m_infoBar->SetColumnCount(round == 0 || knockout ? 1 : settings.GetShownRoundCount());
    m_infoBar->SetText(CMJumperInfoBar::kBib, bib);
    m_infoBar->SetText(CMJumperInfoBar::kName, jumper.GetName());
    m_infoBar->SetNation(jumper.GetNation());
    for (uint32_t i = 0; i < CMCompetitionSettings::kMaxRounds; ++i)
    {
        // Only rounds before the current one are filled: in round 3 columns 0 and 1 show
        // distances, and column 2 stays empty until this jump is scored.
        const bool shown = !knockout && i + 1 < round && m_entry->HasJumped(i + 1);
        m_infoBar->SetColumnText(i, shown ? FormatDistance(m_entry->GetDistance(i + 1)) : std::u16string());
    }
    // Up to round 1 there are no earlier rounds to add up, and a knockout round shows no standing
    // from before it.
    if (round <= 1 || knockout)
    {
        m_infoBar->SetText(CMJumperInfoBar::kPoints, std::u16string());
        m_infoBar->SetText(CMJumperInfoBar::kRank, std::u16string());
    }
    else
    {
        m_infoBar->SetText(CMJumperInfoBar::kPoints, FormatJumpPoints(m_entry->GetTotalPoints()));
        m_infoBar->SetText(CMJumperInfoBar::kRank, FormatJumpRank(m_entry->GetPreviousRank()));
    }
}

void CMIndividualJumpScreen::OnJumpScored()
{
    if (m_entry == nullptr)
        return;
    CMJumpSimulation& simulation = *GetSimulation();
    const float distance = simulation.GetDistance();
    // A replay reaches this point again with the same jump. It must not be recorded twice, so only
    // the panels are refreshed.
    if (!IsReplayView())
    {
        const bool fallen = simulation.HasFallen();
        if (CMPlayer* player = GetPlayer())
            RecordPlayerJump(*player, distance, fallen, m_personalRecord);
        // Must come before ShowScoredPanels, which reads the points, the rank and the winner of
        // the pair from the entry.
        GetCompetition()->RecordJump(m_entry, distance, simulation.GetPoints(), simulation.GetWindPoints(),
                                     simulation.GetGatePoints(), fallen);
        LogScreen("jump recorded round " + std::to_string(GetCompetition()->GetRound()) + " " +
                  WideToUtf8(m_entry->GetSkiJumper()->GetName()) + " " +
                  WideToUtf8(FloatToText(distance, 2)) + " " +
                  WideToUtf8(FloatToText(simulation.GetPoints(), 1)) + " human");
    }
    ShowScoredPanels(distance);
}

void CMIndividualJumpScreen::ShowScoredPanels(float distance)
{
    const uint32_t round = GetCompetition()->GetRound();
    const std::u16string distanceText = FormatDistance(distance);
    if (m_duelMode)
    {
        const bool first = IsFirstOfPair();
        CMJumperResultPanel& own = first ? *m_duelFirst : *m_duelSecond;
        CMJumperResultPanel& other = first ? *m_duelSecond : *m_duelFirst;
        own.SetDistanceText(distanceText);
        own.SetText(CMJumperResultPanel::kPoints, FormatJumpPoints(m_entry->GetPoints(round)));
        own.SetText(CMJumperResultPanel::kRank, FormatJumpRank(m_entry->GetRank()));
        // When the second has jumped, the opponent's rank on show dates from before this jump and
        // is replaced. After the first jump the other panel still has no rank to renew.
        if (!first)
            other.SetText(CMJumperResultPanel::kRank, FormatJumpRank(m_entry->GetOpponent()->GetRank()));
        // Winner and loser both come from the one flag of this entry, so one panel is brightened
        // and the other dimmed.
        CMJumperResultPanel& winner = m_entry->HasWonPair() ? own : other;
        CMJumperResultPanel& loser = m_entry->HasWonPair() ? other : own;
        winner.Brighten();
        loser.Dim();
        return;
    }
    if (GetCompetition()->GetSettings().IsKnockoutRound(round))
    {
        // A knockout jumper without an opponent: the bar has one column, and the points are those
        // of this round, not the total.
        m_infoBar->SetColumnText(0, distanceText);
        m_infoBar->SetText(CMJumperInfoBar::kPoints, FormatJumpPoints(m_entry->GetPoints(round)));
        m_infoBar->SetText(CMJumperInfoBar::kRank, FormatJumpRank(m_entry->GetRank()));
        return;
    }
    // The qualification and round 1 both use column 0, since round - 1 would wrap around in round
    // 0; round 3 uses column 2.
    m_infoBar->SetColumnText(round == 0 ? 0 : round - 1, distanceText);
    if (round == 0)
    {
        // The qualification stands apart from the rounds, with its own points and its own rank;
        // from round 1 on the bar shows the running total and the overall rank.
        m_infoBar->SetText(CMJumperInfoBar::kPoints, FormatJumpPoints(m_entry->GetPoints(0)));
        m_infoBar->SetText(CMJumperInfoBar::kRank, FormatJumpRank(m_entry->GetQualificationRank()));
    }
    else
    {
        m_infoBar->SetText(CMJumperInfoBar::kPoints, FormatJumpPoints(m_entry->GetTotalPoints()));
        m_infoBar->SetText(CMJumperInfoBar::kRank, FormatJumpRank(m_entry->GetRank()));
    }
}
