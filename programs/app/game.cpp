/*
 * Runs the program as one element that swaps its child: start-up download, intro, front end, then
 * practice, a replay or a season, and at the end the record upload before the quit. Children
 * report back by events, and the handlers take the old child out and add the next. The costly
 * parts are made in later steps, one per frame behind the intro, and ShowFrontEnd, ShowQuickJump
 * and ShowExitUpload first finish those still open. The practice mode, the replay mode and the
 * season are made once and used again.
 */
#include "programs/app/game.h"

#include <cstdlib>
#include <string>

#include "competition/cpu_table_check.h"
#include "competition/screens/offline_cup_menu.h"
#include "competition/screens/offline_cup_screens.h"
#include "competition/screens/offline_game.h"
#include "core/date.h"
#include "core/exception.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "core/time_of_day.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "engine/scene/material.h"
#include "engine/scene/material_cache.h"
#include "engine/scene/model_cache.h"
#include "engine/sprites/bitmap_font.h"
#include "engine/sprites/font_manager.h"
#include "frontend/front_end.h"
#include "frontend/intro_screen.h"
#include "frontend/light_maps.h"
#include "frontend/player_screens.h"
#include "frontend/quick_jump_screen.h"
#include "frontend/screen_log.h"
#include "frontend/startup_notices.h"
#include "online/online_screens.h"
#include "online/rooms/online_individual_room.h"
#include "online/rooms/online_team_room.h"
#include "practice/practice_conditions.h"
#include "practice/practice_hill_screen.h"
#include "practice/practice_jump_screen.h"
#include "practice/practice_mode.h"
#include "practice/practice_settings_screen.h"
#include "practice/replay_info_screen.h"
#include "practice/replay_list_screen.h"
#include "practice/replay_mode.h"
#include "programs/app/startup.h"
#include "programs/app/startup_timing.h"
#include "records/custom_hills_screen.h"
#include "records/hill_record_submit_dialog.h"
#include "records/hill_records_download_dialog.h"
#include "records/record_screens.h"

namespace
{

// The screens of the layers above the front end, by id.
CMFrontEndParts MakeFrontEndParts()
{
    // Holds factories, not screens: each runs when the front end makes its screens and gets that
    // front end as argument.
    CMFrontEndParts parts;
    parts.screens[ScreenId::CustomHills] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMCustomHillsScreen(frontEnd, IsValidCustomCpuTable)); };
    parts.screens[ScreenId::PracticeHill] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMPracticeHillScreen(frontEnd)); };
    parts.screens[ScreenId::PracticeSettings] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMPracticeSettingsScreen(frontEnd)); };
    // At start-up a damaged file must not stop the game: it is kept aside
    // and the player told on the first main menu.
    parts.readPracticeSettings = [](CMFrontEnd& frontEnd, const std::u16string& path)
    {
        // The cast holds because the factory above makes this type under this id. The screen must
        // exist by now, so MakeFrontEndScreens makes the screens before it loads the settings
        // files.
        auto* settings =
            static_cast<CMPracticeSettingsScreen*>(frontEnd.GetScreen(ScreenId::PracticeSettings));
        const std::u16string problem = settings->ReadSettingsKeepingDamaged(path);
        if (!problem.empty())
            AddStartupNotice(u"PSTBAD", problem);
    };
    parts.screens[ScreenId::ReplayList] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMReplayListScreen(frontEnd)); };
    parts.screens[ScreenId::ReplayInfo] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMReplayInfoScreen(frontEnd)); };
    AddOnlineScreens(parts);
    AddRecordScreens(parts);
    AddOfflineCupScreens(parts);
    return parts;
}

} // namespace

CMGame::CMGame(CMWindowManager* windowManager) : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f)
{
    CMRenderDevice* device = windowManager->GetRenderDevice();
    m_lightMaps = std::make_unique<CMLightMaps>(*device);
    m_defaultFont.Reset(device->GetFontManager()->GetFont(u"Fonts\\default.xml"));
    m_hillFont.Reset(device->GetFontManager()->GetFont(u"Fonts\\hill.xml"));
    m_jumperModels = RegisterJumperModels(*device->GetModelCache());

    CMTextureCache* textures = device->GetTextureCache();
    // The outfit code draws the bib digits into these.
    m_bibOnes.Reset(textures->CreateTexture(u"%bib-ones", 0, 4, 4));
    m_bibTens.Reset(textures->CreateTexture(u"%bib-tens", 0, 4, 4));
    m_skiMaterial.Reset(device->GetMaterialCache()->CreateMaterial(u"%ski"));
    m_vestMaterial.Reset(device->GetMaterialCache()->CreateMaterial(u"%vest"));

    CMModelCache* models = device->GetModelCache();
    m_jumperShadow.Reset(models->GetModel(u"3DModels\\skijumper-shadow.xml"));
    m_leftSki.Reset(models->GetModel(u"3DModels\\lski.xml"));
    m_rightSki.Reset(models->GetModel(u"3DModels\\rski.xml"));
    m_skiShadow.Reset(models->GetModel(u"3DModels\\ski-shadow.xml"));
    MarkStartupStep("light-maps-fonts-models");

    m_intro.Reset(new CMIntroScreen(windowManager));
    MarkStartupStep("intro");
    m_intro->Connect(CMIntroScreen::kFinishedEvent, this, &CMGame::OnIntroDone, 0);
    CMFrontEndParts parts = MakeFrontEndParts();
    // Leaves the screens to MakeFrontEndScreens, the first later step, so that the intro need not
    // wait for them.
    parts.screensLater = true;
    m_frontEnd.Reset(new CMFrontEnd(windowManager, parts));
    m_frontEnd->Connect(CMFrontEnd::kQuitEvent, this, &CMGame::OnFrontEndQuit, 0);
    MarkStartupStep("front-end");

    m_startupDownload.Reset(new CMHillRecordsDownloadDialog(windowManager, m_frontEnd->GetCustomHillFiles(),
                                                            m_frontEnd->GetCustomHillCatalogue()));
    m_startupDownload->Connect(CMServerDialog::kFinishedEvent, this, &CMGame::OnStartupDownloadDone, 0);
}

// The order matters: the screens must exist before their events can be connected, and the settings
// files come last because reading the practice settings looks up a screen. An id without a screen
// is passed over.
void CMGame::MakeFrontEndScreens()
{
    m_frontEnd->MakeScreens();
    if (CMMenuScreen* customHills = m_frontEnd->GetScreen(ScreenId::CustomHills))
        customHills->Connect(CMCustomHillsScreen::kPracticeEvent, this, &CMGame::OnStartCustomHillPractice,
                             0);
    if (CMMenuScreen* practiceHills = m_frontEnd->GetScreen(ScreenId::PracticeHill))
        practiceHills->Connect(CMPracticeHillScreen::kHillChosenEvent, this, &CMGame::OnStartPractice, 0);
    if (CMMenuScreen* replayInfo = m_frontEnd->GetScreen(ScreenId::ReplayInfo))
        replayInfo->Connect(CMReplayInfoScreen::kPlayEvent, this, &CMGame::OnPlayReplay, 0);

    if (CMMenuScreen* cupMenu = m_frontEnd->GetScreen(ScreenId::OfflineCupMenu))
    {
        cupMenu->Connect(CMOfflineCupMenu::kNewSeasonEvent, this, &CMGame::OnNewOfflineGame, 0);
        cupMenu->Connect(CMOfflineCupMenu::kLoadSeasonEvent, this, &CMGame::OnLoadOfflineGame, 0);
        cupMenu->Connect(CMOfflineCupMenu::kContinueSeasonEvent, this, &CMGame::OnContinueOfflineGame, 0);
    }
    m_frontEnd->LoadSettingsFiles();
}

// Fills the slots by season, then number, then part, 2 * 36 * 3 = 216 in all. A texture sits at
// season * 108 + (number - 1) * 3 + part: the winter top number 2 is 108 + 3 + 1 = 112, read from
// "Textures\spectator-winter-top-2.png".
void CMGame::LoadSpectatorTextures()
{
    CMTextureCache* textures = GetWindowManager()->GetRenderDevice()->GetTextureCache();
    const char16_t* const seasons[] = {u"", u"winter-"};
    const char16_t* const parts[] = {u"body-", u"top-", u"bottom-"};
    size_t slot = 0;
    for (const char16_t* season : seasons)
    {
        for (uint32_t number = 1; number <= 36; ++number)
        {
            for (const char16_t* part : parts)
            {
                const std::u16string file = std::u16string(u"Textures\\spectator-") + season + part +
                                            UnsignedToText(number) + u".png";
                m_spectators[slot++].Reset(textures->GetTexture(file, 1, 0));
            }
        }
    }
}

// One object serves each season; HideCupScreen resets it for the next.
void CMGame::MakeSeason()
{
    m_season.Reset(new CMOfflineGame(m_frontEnd.Get()));
    m_season->Connect(CMOfflineGame::kLeftEvent, this, &CMGame::OnCupScreenDone, 0);
}

void CMGame::MakeExitUpload()
{
    m_exitUpload.Reset(
        new CMHillRecordSubmitDialog(GetWindowManager(), m_frontEnd->GetCustomHillCatalogue()));
    m_exitUpload->Connect(CMServerDialog::kFinishedEvent, this, &CMGame::OnExitUploadDone, 0);
}

void CMGame::MakeModes()
{
    m_practice.Reset(new CMPracticeMode(GetWindowManager()));
    m_practice->Connect(CMPracticeMode::kDoneEvent, this, &CMGame::OnPracticeDone, 0);
    m_replayMode.Reset(new CMReplayMode(GetWindowManager()));
    m_replayMode->Connect(CMReplayMode::kDoneEvent, this, &CMGame::OnReplayDone, 0);
    m_replayMode->Connect(CMReplayMode::kMismatchEvent, this, &CMGame::OnReplayDoneShowInfo, 0);
}

bool CMGame::HasLaterSteps() const
{
    return m_laterStep < kLaterSteps;
}

void CMGame::RunLaterStep()
{
    // Run from first to last. kLaterSteps must equal the number of entries: a larger value would
    // leave null pointers at the end of the table.
    static constexpr void (CMGame::*kSteps[kLaterSteps])() = {
        &CMGame::MakeFrontEndScreens, &CMGame::LoadSpectatorTextures, &CMGame::MakeSeason,
        &CMGame::MakeExitUpload,      &CMGame::MakeOnlineRooms,       &CMGame::MakeModes};
    // Counted before the step: one that fails is not run again.
    const size_t step = m_laterStep++;
    (this->*kSteps[step])();
}

// Does nothing once the steps are done, so it may be called before each use of what they make. If
// the intro ends after two of the six, the other four run here.
void CMGame::FinishLaterSteps()
{
    while (HasLaterSteps())
        RunLaterStep();
}

CMGame::~CMGame()
{
    // The screens leave the tree before they go; then the members in the
    // reverse of their order.
    RemoveAllChildren();
    // The season and the two record dialogs were built on the front end, so they go before it.
    m_season.Reset();
    m_replayMode.Reset();
    m_practice.Reset();
    m_quickJump.Reset();
    m_onlineTeamRoom.Reset();
    m_onlineRoom.Reset();
    m_exitUpload.Reset();
    m_startupDownload.Reset();
    m_frontEnd.Reset();
    m_intro.Reset();
}

bool CMGame::IsFrontEndShown() const
{
    return m_frontEnd->GetParent() != nullptr;
}

void CMGame::ShowStartupDownload()
{
    AddChild(m_startupDownload.Get());
    m_startupDownload->StartDownload();
    LogScreen("show start-up download");
}

void CMGame::HideStartupDownload()
{
    RemoveChild(m_startupDownload.Get());
}

void CMGame::ShowIntro()
{
    AddChild(m_intro.Get());
    m_intro->Start();
    LogScreen("show intro");
    MarkStartupStep("start-up-download-to-intro");
}

void CMGame::HideIntro()
{
    RemoveChild(m_intro.Get());
    // Dropped for good, as the intro is shown once; Update therefore tests for null.
    m_intro.Reset();
}

void CMGame::ShowFrontEnd()
{
    // The intro may end before the later steps have run, and the screens must exist here.
    FinishLaterSteps();
    AddChild(m_frontEnd.Get());
    LogScreen("show front end");
    MarkStartupStep("intro-to-front-end");
    m_frontEnd->Restart();
}

// With popAll the menus start afresh next time; without it the open screens stay stacked, and
// ReturnToFrontEnd brings the player back to where a hill or replay was chosen.
void CMGame::HideFrontEnd(bool popAll)
{
    if (popAll)
        m_frontEnd->PopAllScreens();
    RemoveChild(m_frontEnd.Get());
}

void CMGame::ShowExitUpload()
{
    // The upload dialog is itself made by a later step.
    FinishLaterSteps();
    AddChild(m_exitUpload.Get());
    m_exitUpload->CollectRecords();
    LogScreen("show exit upload");
}

void CMGame::HideExitUpload()
{
    RemoveChild(m_exitUpload.Get());
}

void CMGame::OnStartupDownloadDone(int32_t)
{
    HideStartupDownload();
    m_frontEnd->ReloadGlobalHillRecords();
    // With this variable set the program goes to the quick jump screen and from there to the exit
    // upload, without intro or menus.
    if (std::getenv("HVR4_TEST_JUMP") != nullptr)
        ShowQuickJump();
    else
        ShowIntro();
}

void CMGame::ShowQuickJump()
{
    FinishLaterSteps();
    m_quickJump.Reset(new CMQuickJumpScreen(GetWindowManager()));
    m_quickJump->Connect(CMQuickJumpScreen::kLeftEvent, this, &CMGame::OnQuickJumpLeft, 0);
    AddChild(m_quickJump.Get());
    m_quickJump->StartJump();
    LogScreen("show jump");
}

void CMGame::OnQuickJumpLeft(int32_t)
{
    m_quickJump->ClearScene();
    RemoveChild(m_quickJump.Get());
    ShowExitUpload();
}

void CMGame::OnIntroDone(int32_t)
{
    HideIntro();
    ShowFrontEnd();
}

void CMGame::OnFrontEndQuit(int32_t)
{
    HideFrontEnd(true);
    ShowExitUpload();
}

void CMGame::OnStartCustomHillPractice(int32_t)
{
    auto* screen = static_cast<CMCustomHillsScreen*>(m_frontEnd->GetScreen(ScreenId::CustomHills));
    const std::u16string hill = screen->GetSelectedHill();
    LogScreen("practice " + WideToUtf8(hill));
    HideFrontEnd(false);
    StartPractice(hill, true);
}

void CMGame::OnStartPractice(int32_t)
{
    auto* screen = static_cast<CMPracticeHillScreen*>(m_frontEnd->GetScreen(ScreenId::PracticeHill));
    const std::u16string hill = screen->GetSelectedHill();
    const bool custom = screen->IsSelectedCustom();
    HideFrontEnd(false);
    StartPractice(hill, custom);
}

// Unlike ShowFrontEnd this does not restart the menus, so the screens that HideFrontEnd(false)
// left stacked are still open. An empty message shows none.
void CMGame::ReturnToFrontEnd(const std::u16string& message)
{
    AddChild(m_frontEnd.Get());
    LogScreen("return to front end");
    if (!message.empty())
        m_frontEnd->ShowMessage(message);
}

// Hands the conditions to the practice mode, then finds a player, and adds the mode only when a
// profile was loaded. Each earlier return goes back to the front end, which the callers have
// already hidden.
void CMGame::StartPractice(const std::u16string& hill, bool custom)
{
    CMPracticeConditions conditions;
    ReadPracticeConditions(*m_frontEnd, conditions);
    m_practice->SetHill(hill, custom);
    // The screen's fields hold only parsed texts; anything else means today
    // and now, as an empty field does.
    CMDate date = CMDate::Parse(GetTodayText());
    float hours = CMTimeOfDay::Parse(GetNowText()).GetHours();
    // The defaults stand where parsing fails: a good date with a bad time gives that date at the
    // present hour. A bad date leaves the time field unread as well, so both are today's and
    // now's.
    try
    {
        if (!conditions.date.empty())
            date = CMDate::Parse(conditions.date);
        if (!conditions.time.empty())
            hours = CMTimeOfDay::Parse(conditions.time).GetHours();
    }
    catch (const CMExceptionInvalidData&)
    {
    }
    m_practice->SetDate(static_cast<int32_t>(date.GetYear()), static_cast<int32_t>(date.GetMonth()),
                        static_cast<int32_t>(date.GetDay()));
    m_practice->SetTime(hours);
    m_practice->SetTurbidity(conditions.turbidity);
    m_practice->SetPrecipitation(conditions.precipitation);
    m_practice->SetSnowiness(conditions.snowiness);
    m_practice->SetCloudiness(conditions.cloudiness);
    m_practice->SetOutfit(conditions.outfit);
    m_practice->SetWind(conditions.wind);
    m_practice->SetWindCompensation(conditions.windCompensation);
    m_practice->SetGateCompensation(conditions.gateCompensation);

    const CMFileList& players = *m_frontEnd->GetPlayerFiles();
    const std::u16string& player = conditions.player;
    // The list holds encoded file names and the conditions the plain name, so it is encoded for
    // the search. A player who is no longer listed is treated like none chosen.
    if (!player.empty() && players.Contains(EncodeFileName(player)))
    {
        try
        {
            m_practice->LoadPlayer(player);
        }
        catch (const CMException&)
        {
            // A profile that cannot be read is told as the player knows its
            // file; the menus stay usable.
            ReturnToFrontEnd(DescribeUnreadPlayerFile(*GetWindowManager()->GetLanguageTable(),
                                                      CMPracticeJumpScreen::GetPlayerPath(player)));
            return;
        }
    }
    else
    {
        if (players.GetCount() == 0)
        {
            ReturnToFrontEnd(GetWindowManager()->GetLanguageTable()->GetText(u"PRANOPLR"));
            return;
        }
        // No player chosen: the first of the list whose profile reads.
        std::vector<std::u16string> names;
        for (uint32_t i = 0; i < players.GetCount(); ++i)
            names.push_back(DecodeFileName(players.GetName(i)));
        std::u16string unreadable;
        // Reports unreadable profiles even when it succeeds: with the first damaged and the second
        // good, practice starts with the second and the text waits in the queue.
        const bool loaded = m_practice->LoadFirstPlayer(names, unreadable);
        if (!loaded)
        {
            ReturnToFrontEnd(unreadable);
            return;
        }
        // Told when the menus come back.
        if (!unreadable.empty())
            m_frontEnd->QueueMessage(unreadable);
    }
    m_practice->SetBib(conditions.bibName, u"Default", conditions.customBib);
    AddChild(m_practice.Get());
    m_practice->Start();
}

void CMGame::HidePractice()
{
    RemoveChild(m_practice.Get());
}

void CMGame::OnPracticeDone(int32_t)
{
    HidePractice();
    m_frontEnd->RefreshReplays();
    ReturnToFrontEnd(std::u16string());
}

void CMGame::OnPlayReplay(int32_t)
{
    HideFrontEnd(false);
    StartReplay();
}

// Finds the hill before anything is shown; if that fails, the front end hidden by OnPlayReplay
// comes back with the reason. The replay stays the information screen's own, so that screen must
// keep it until the playback has ended.
void CMGame::StartReplay()
{
    auto* info = static_cast<CMReplayInfoScreen*>(m_frontEnd->GetScreen(ScreenId::ReplayInfo));
    CMReplay* replay = info->GetReplay();
    std::u16string hillPath;
    try
    {
        hillPath = ResolveReplayHillPath(*replay, *m_frontEnd);
    }
    catch (const CMException& error)
    {
        ReturnToFrontEnd(error.GetMessageText());
        return;
    }
    m_replayMode->SetReplay(replay, hillPath);
    AddChild(m_replayMode.Get());
    m_replayMode->Start();
}

void CMGame::HideReplay()
{
    RemoveChild(m_replayMode.Get());
}

// Tells whether this call ended the playback, so that OnReplayDoneShowInfo shows its error only
// then.
bool CMGame::LeaveReplay()
{
    // A late notice of a playback that already ended finds nothing to do.
    if (m_replayMode->GetParent() == nullptr)
        return false;
    HideReplay();
    m_frontEnd->RefreshReplays();
    ReturnToFrontEnd(std::u16string());
    return true;
}

void CMGame::OnReplayDone(int32_t)
{
    LeaveReplay();
}

void CMGame::OnReplayDoneShowInfo(int32_t)
{
    if (!LeaveReplay())
        return;
    // Comes after LeaveReplay, so the front end is back in the tree when the error is shown.
    // OnPlayReplay hid the front end without popping, so the information screen is still open.
    static_cast<CMReplayInfoScreen*>(m_frontEnd->GetScreen(ScreenId::ReplayInfo))->ShowReplayError();
}

void CMGame::OnExitUploadDone(int32_t)
{
    HideExitUpload();
    LogScreen("quit");
    // Asked for only once the upload dialog has finished.
    GetWindowManager()->RequestQuit();
}

bool CMGame::OnCloseRequest(bool bySignal)
{
    // The season may not be made yet. Only one that is on screen has a say; otherwise the close
    // goes ahead.
    if (m_season.Get() == nullptr || m_season->GetParent() != this)
        return true;
    return m_season->OnCloseRequest(bySignal);
}

void CMGame::Update()
{
    CMUiElement::Update();
    // The count rises only while the intro is shown and steps remain. The first such frame does no
    // step, so the intro gets on screen; from the second on one step runs per frame, the six in
    // frames 2 to 7.
    if (m_intro.Get() != nullptr && m_intro->GetParent() == this && HasLaterSteps() && ++m_introFrames > 1)
        RunLaterStep();
    // Test hook: raises the variable's text as an error out of the frame.
    if (const char* text = std::getenv("HVR4_TEST_FRAME_ERROR"))
        throw CMException(Utf8ToWide(text));
    // A frame that does not end, once the main loop has answered a few: the
    // game must still stop on a signal.
    static uint32_t updates = 0;
    if (++updates == 3)
        PauseForTests("frame");
}

void CMGame::OnNewOfflineGame(int32_t)
{
    HideFrontEnd(true);
    StartNewOfflineGame();
}

void CMGame::OnLoadOfflineGame(int32_t)
{
    HideFrontEnd(true);
    // The menu has been popped by now, so it has to keep the chosen path when it leaves the
    // screen.
    auto* menu = static_cast<CMOfflineCupMenu*>(m_frontEnd->GetScreen(ScreenId::OfflineCupMenu));
    LoadSavedOfflineGame(menu->GetSaveGamePath());
}

void CMGame::OnContinueOfflineGame(int32_t)
{
    HideFrontEnd(true);
    ContinueOfflineGame();
}

void CMGame::StartNewOfflineGame()
{
    ShowSeason("season new", [this] { m_season->PrepareNewSeason(); });
}

void CMGame::LoadSavedOfflineGame(const std::u16string& folder)
{
    // Capturing the folder by reference is enough, since ShowSeason calls this before it returns.
    ShowSeason("season load", [this, &folder] { m_season->LoadFromFolder(folder); });
}

void CMGame::ContinueOfflineGame()
{
    ShowSeason("season continue", [] {});
}

// Prepares the season in runtime mode and adds it only when that succeeded. An error switches the
// mode off again and goes back to the menus.
void CMGame::ShowSeason(const char* logName, const std::function<void()>& prepare)
{
    LogScreen(logName);
    m_frontEnd->SetRuntimeMode(true);
    try
    {
        prepare();
    }
    catch (const CMException& error)
    {
        // Runtime keeps what it had; the menus tell why nothing started.
        m_frontEnd->SetRuntimeMode(false);
        ShowFrontEnd();
        m_frontEnd->QueueMessage(error.GetMessage());
        return;
    }
    AddChild(m_season.Get());
    m_season->Show();
}

void CMGame::HideCupScreen()
{
    m_season->ResetSeason();
    RemoveChild(m_season.Get());
    m_frontEnd->SetRuntimeMode(false);
}

// Runtime mode is off before the lists are refreshed, and the refresh is done before the menus
// show. ShowFrontEnd restarts them, as the season's start had popped the screens.
void CMGame::OnCupScreenDone(int32_t)
{
    HideCupScreen();
    m_frontEnd->RefreshSkiJumpers();
    m_frontEnd->RefreshTeams();
    m_frontEnd->RefreshSuperTeams();
    m_frontEnd->RefreshCups();
    m_frontEnd->RefreshHillRecords();
    ShowFrontEnd();
}
