/*
 * Carries the offline season between the cup menu and the competition screen. The menu's events go
 * through Start, which creates the season state on first use, prepares it and lets it start a
 * competition. The state then calls back through CMSeasonView, and these calls swap the front end
 * and this runner as children of the host. When the controller reports the end, the state scores
 * the competition and the menus return. m_running tells whether the controller is on screen, and
 * with it whether there is anything to close.
 */
#include "competition/screens/individual_season_runner.h"

#include <functional>

#include "competition/cup_entrants.h"
#include "competition/individual_competition.h"
#include "competition/individual_cup_standings.h"
#include "competition/play_cpu_competition.h"
#include "competition/screens/individual_competition_controller.h"
#include "competition/screens/offline_cup_menu.h"
#include "competition/season_state.h"
#include "competition/team_competition.h"
#include "core/exception.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "frontend/screen_log.h"
#include "jumpers/season/cup.h"
#include "jumpers/season/cup_standings.h"

CMIndividualSeasonRunner::CMIndividualSeasonRunner(CMWindowManager* windowManager, CMFrontEnd* frontEnd,
                                                   CMUiElement* host)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f), m_frontEnd(frontEnd), m_host(host)
{
    m_controller.Reset(new CMIndividualCompetitionController(windowManager));
    m_controller->Connect(15, this, &CMIndividualSeasonRunner::OnCompetitionOver, 0);
}

CMIndividualSeasonRunner::~CMIndividualSeasonRunner()
{
    // The state is a member and goes after this body has run, so its view is cleared below: it
    // then has no half-destroyed runner to call back into.
    if (m_running)
        m_controller->Close();
    RemoveAllChildren();
    if (m_state)
        m_state->SetView(nullptr);
}

void CMIndividualSeasonRunner::MakeState()
{
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    m_state = std::make_unique<CMSeasonState>(texts.GetText(u"CUP-WC"), texts.GetText(u"CUP-SFWC"),
                                              texts.GetText(u"CUP-NC"), texts.GetText(u"CUP-U23"));
    m_state->SetView(this);
}

void CMIndividualSeasonRunner::Start(const char* what, const std::function<void()>& prepare)
{
    // prepare runs before runtime mode is set: when it throws, the front end keeps its mode and no
    // competition starts. The lambda holds prepare by reference, so it has to run before Start
    // returns.
    LogScreen(std::string("season ") + what);
    if (!m_state)
        MakeState();
    m_frontEnd->RunTellingErrors(
        [this, &prepare]
        {
            prepare();
            m_frontEnd->SetRuntimeMode(true);
            m_state->StartCompetition();
        });
}

void CMIndividualSeasonRunner::OnNewSeason(int32_t)
{
    Start("new", [this] { m_state->PrepareNewSeason(); });
}

void CMIndividualSeasonRunner::OnContinueSeason(int32_t)
{
    Start("continue", [this] { m_state->LoadRuntimeState(); });
}

void CMIndividualSeasonRunner::OnLoadSeason(int32_t)
{
    // Without the cup menu on that screen there is no chosen folder, and the event does nothing.
    auto* menu = dynamic_cast<CMOfflineCupMenu*>(m_frontEnd->GetScreen(1));
    if (menu == nullptr)
        return;
    const std::u16string folder = menu->GetSaveGamePath();
    Start("load", [this, &folder] { m_state->LoadFromFolder(folder); });
}

void CMIndividualSeasonRunner::ShowSeasonScreen()
{
    // Nothing to play: the menus stay.
    LogScreen("season has no competition to play");
    ShowMenus();
}

void CMIndividualSeasonRunner::ShowLoadingScreen(const std::u16string& hillName)
{
    LogScreen("loading " + WideToUtf8(hillName));
}

void CMIndividualSeasonRunner::StartIndividualCompetition(const CMCountedPtr<CMIndividualCompetition>& run,
                                                          uint32_t cpuDelay)
{
    // The front end leaves the host before the runner enters it; ShowMenus makes the opposite
    // swap. The delay is set before the controller is given the competition.
    m_host->RemoveChild(m_frontEnd);
    m_host->AddChild(this);
    m_running = true;
    m_controller->SetCpuJumpDelay(cpuDelay);
    AddChild(m_controller.Get());
    m_controller->SetCompetition(run.Get());
}

void CMIndividualSeasonRunner::StartTeamCompetition(const CMCountedPtr<CMTeamCompetition>& run, uint32_t)
{
    // Until the team screens exist the CPU plays the whole event; a player's
    // jumper in it makes the player's turn an error, which the menus tell.
    PlayCpuCompetition(*run);
    m_state->OnTeamCompetitionFinished();
}

void CMIndividualSeasonRunner::OnCompetitionOver(int32_t)
{
    // The state may call CloseCompetition itself while it scores. If m_running is still set
    // afterwards, for instance because scoring broke off with an error, the competition is closed
    // here so that the player gets back to the menus.
    m_frontEnd->RunTellingErrors([this] { m_state->OnIndividualCompetitionFinished(); });
    if (m_running)
        CloseCompetition(false);
}

void CMIndividualSeasonRunner::CloseCompetition(bool team)
{
    // A competition of teams never put the controller on screen, so only the menus are brought
    // back for it.
    if (!team && m_running)
    {
        m_controller->Close();
        RemoveAllChildren();
        m_running = false;
    }
    ShowMenus();
}

void CMIndividualSeasonRunner::ShowMenus()
{
    // Both parents are checked first, so a call while the menus are already shown changes nothing.
    if (GetParent() == m_host)
        m_host->RemoveChild(this);
    if (m_frontEnd->GetParent() == nullptr)
        m_host->AddChild(m_frontEnd);
}

void CMIndividualSeasonRunner::ShowStandings(const std::vector<CMCupStandings*>& pages,
                                             CMCupStandings* firstPage, bool)
{
    // The standings screen comes with the season screens; the log names what
    // it would open on.
    LogScreen("standings pages " + std::to_string(pages.size()) +
              (firstPage != nullptr && firstPage->GetCup() != nullptr
                   ? " first " + WideToUtf8(firstPage->GetCup()->GetName())
                   : std::string()));
    ShowMenus();
}
