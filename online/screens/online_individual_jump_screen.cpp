/*
 * Adds pair jumps of a knock-out round to the shared online jump screen. StartJump decides the
 * mode before the shared start runs, and the overrides for names, scores, countdown and visibility
 * then choose between the two pair panels and the info bar. The screen also tells the shared start
 * which bib, bib number and player to use, reading them from the current entry and round.
 */
#include "online/screens/online_individual_jump_screen.h"

#include "core/text_conversion.h"
#include "jump/screen/jumper_panels.h"
#include "online/rooms/online_competition.h"
#include "online/rooms/online_cup.h"
#include "online/rooms/online_player.h"

CMOnlineIndividualJumpScreen::CMOnlineIndividualJumpScreen(CMWindowManager* windowManager)
    : CMOnlineJumpScreen(windowManager)
{
    m_jumperPanel.Reset(new CMJumperResultPanel(windowManager, true));
    m_opponentPanel.Reset(new CMJumperResultPanel(windowManager, false));
    AddChild(m_jumperPanel.Get());
    AddChild(m_opponentPanel.Get());
    // Both panels stay hidden until ShowJumperPanels shows them for a pair's jump.
    m_jumperPanel->SetVisible(false);
    m_opponentPanel->SetVisible(false);
}

CMOnlineIndividualJumpScreen::~CMOnlineIndividualJumpScreen() = default;

CMOnlineIndividualCompetition* CMOnlineIndividualJumpScreen::Competition() const
{
    return static_cast<CMOnlineIndividualCompetition*>(GetCompetitionBase());
}

CMOnlineIndividualResult* CMOnlineIndividualJumpScreen::Entry() const
{
    return static_cast<CMOnlineIndividualResult*>(GetEntry());
}

CMOnlinePlayer* CMOnlineIndividualJumpScreen::GetEntryPlayer() const
{
    // Needs a current entry, so ShowJumperInfo checks for one before it asks for the player.
    return Entry()->GetSlot()->GetPlayer().Get();
}

uint32_t CMOnlineIndividualJumpScreen::RankAmongStartList(float total) const
{
    return CountProvisionalRank(*Competition(), Entry(), total);
}

void CMOnlineIndividualJumpScreen::StartJump(CMOnlineRoundResults* entry)
{
    // The shared start prepares the panels and shows the jumper, so it must
    // already know whether this is a pair's jump.
    const auto& jumping = *static_cast<const CMOnlineIndividualResult*>(entry);
    // All three conditions must hold. A final-round jump, or a round 1 jump without an opponent,
    // uses the info bar even in a knock-out competition.
    m_pairMode =
        Competition()->IsKnockOut() && Competition()->GetRound() == 1 && jumping.GetOpponent() != nullptr;
    CMOnlineJumpScreen::StartJump(entry);
}

void CMOnlineIndividualJumpScreen::ShowCountdown(bool on)
{
    CMOnlineJumpScreen::ShowCountdown(on);
    // The base has switched the info bar's cell. The panel's cell follows in either mode, so
    // switching the countdown off clears both places.
    m_jumperPanel->ShowLastCell(on);
}

std::u16string CMOnlineIndividualJumpScreen::BibVariant(const CMOnlineIndividualResult& entry, bool knockOut,
                                                        uint32_t round)
{
    // The cup leader wears the leader's bib in every round.
    if (entry.GetCupPlace() == 1)
        return u"Leader";
    // Pair colours are worn in knock-out rounds after qualification, the final round included.
    if (!knockOut || round == kQualificationRound)
        return u"Default";
    const CMOnlineIndividualResult* opponent = entry.GetOpponent();
    // The lower round 1 position wears red. Position 3 against position 48 gets red and the other
    // blue, and a jumper without an opponent gets red.
    const bool red = opponent == nullptr || entry.GetRound1Position() < opponent->GetRound1Position();
    return red ? u"KO-Red" : u"KO-Blue";
}

void CMOnlineIndividualJumpScreen::ChooseBib()
{
    const CMOnlineIndividualCup& cup = *Competition()->GetCup();
    // The shared start calls this before it hands m_bib to the jump, so the bib must be loaded by
    // the time this returns.
    LoadFirstBib(
        m_bib, VariantBibChain(cup.GetBibName(), cup.IsCustomBib(),
                               BibVariant(*Entry(), Competition()->IsKnockOut(), Competition()->GetRound())));
}

uint32_t CMOnlineIndividualJumpScreen::GetBibNumber() const
{
    // Qualification has its own numbers. Round 1 and the final share the round 1 number.
    return Competition()->GetRound() == kQualificationRound ? Entry()->GetRound0Bib()
                                                            : Entry()->GetRound1Bib();
}

void CMOnlineIndividualJumpScreen::PreparePanels()
{
    if (!m_pairMode)
        return;
    // The colours do not follow the bibs: the local jumper is always blue
    // and steady, the opponent red and pulsing.
    m_jumperPanel->SetHighlighted(false);
    m_jumperPanel->SetActive(true);
    m_opponentPanel->SetHighlighted(true);
    m_opponentPanel->SetActive(false);
}

void CMOnlineIndividualJumpScreen::ShowJumperInfo()
{
    // Both pointers are null between competitions, and the lines below dereference them.
    if (GetEntry() == nullptr || GetCompetitionBase() == nullptr)
        return;
    const CMOnlinePlayer& player = *GetEntryPlayer();
    if (!m_pairMode)
    {
        FillInfoBar(UnsignedToText(GetBibNumber()), player.GetName(), player.GetNation(),
                    Entry()->GetPlaceBeforeRound());
        return;
    }
    // A fade still running from the last jump is stopped before the panels get new texts.
    m_jumperPanel->StopFade();
    m_opponentPanel->StopFade();
    const CMOnlineIndividualResult* opponent = Entry()->GetOpponent();
    if (opponent != nullptr)
    {
        const CMOnlinePlayer& other = *opponent->GetSlot()->GetPlayer();
        m_opponentPanel->SetText(CMJumperResultPanel::kBib, UnsignedToText(opponent->GetRound1Bib()));
        m_opponentPanel->SetText(CMJumperResultPanel::kName, other.GetName());
        m_opponentPanel->SetNation(other.GetNation());
    }
    else
    {
        // Empty texts replace those of an earlier opponent, which would otherwise stay on the
        // panel.
        m_opponentPanel->SetText(CMJumperResultPanel::kBib, std::u16string());
        m_opponentPanel->SetText(CMJumperResultPanel::kName, std::u16string());
        m_opponentPanel->SetNation(std::u16string());
    }
    m_jumperPanel->SetText(CMJumperResultPanel::kBib, UnsignedToText(Entry()->GetRound1Bib()));
    m_jumperPanel->SetText(CMJumperResultPanel::kName, player.GetName());
    m_jumperPanel->SetNation(player.GetNation());
    // Both panels lose their old scores. ShowScoredTexts later fills the local jumper's panel and
    // leaves the opponent's cells empty.
    for (CMJumperResultPanel* panel : {m_jumperPanel.Get(), m_opponentPanel.Get()})
    {
        panel->SetDistanceText(std::u16string());
        panel->SetText(CMJumperResultPanel::kPoints, std::u16string());
        panel->SetText(CMJumperResultPanel::kRank, std::u16string());
    }
}

void CMOnlineIndividualJumpScreen::ShowScoredTexts(const std::u16string& distance, const std::u16string& points,
                                                   const std::u16string& rank)
{
    if (!m_pairMode)
    {
        CMOnlineJumpScreen::ShowScoredTexts(distance, points, rank);
        return;
    }
    m_jumperPanel->SetDistanceText(distance);
    m_jumperPanel->SetText(CMJumperResultPanel::kPoints, points);
    m_jumperPanel->SetText(CMJumperResultPanel::kRank, rank);
}

void CMOnlineIndividualJumpScreen::ShowCountdownText(const std::u16string& text)
{
    if (m_pairMode)
        m_jumperPanel->SetText(CMJumperResultPanel::kLastCell, text);
    else
        CMOnlineJumpScreen::ShowCountdownText(text);
}

void CMOnlineIndividualJumpScreen::ShowJumperPanels(bool show)
{
    // There is nothing to switch while the panel or the info bar does not exist.
    if (!m_jumperPanel || GetInfoBar() == nullptr)
        return;
    // The pair panels and the info bar are never visible together. In pair mode a true argument
    // shows the panels and hides the bar, and a false one hides them all, with the chat.
    m_jumperPanel->SetVisible(m_pairMode && show);
    m_opponentPanel->SetVisible(m_pairMode && show);
    GetInfoBar()->SetVisible(!m_pairMode && show);
    SetChatVisible(show && IsMessageRaised());
}
