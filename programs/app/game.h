#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"
#include "engine/graphics/resource.h"
#include "jumpers/jumper_models.h"

class CMBitmapFont;
class CMFrontEnd;
class CMHillRecordSubmitDialog;
class CMHillRecordsDownloadDialog;
class CMIntroScreen;
class CMLightMaps;
class CMQuickJumpScreen;
class CMMaterial;
class CMOnlineIndividualRoom;
class CMOnlineRoomBase;
class CMOnlineTeamRoom;
class CMPracticeMode;
class CMReplayMode;
class CMModel;
class CMOfflineGame;
class CMTexture;
class CMWindowManager;

// The main game object: the root of the UI tree, covering the virtual screen.
// It holds the resources every jump and the intro share, makes every
// top-level screen once, and moves between them when a screen reports that
// it is done (its own events): the start-up record download, the intro,
// the menus and, on leaving, the record submission.
//
class CMGame : public CMUiElement
{
public:
    // Every load and screen constructor's error passes on.
    explicit CMGame(CMWindowManager* windowManager);
    ~CMGame() override;

    void ShowStartupDownload();
    void HideStartupDownload();
    void ShowIntro();
    void HideIntro();
    void ShowFrontEnd();
    void HideFrontEnd(bool popAll);
    bool IsFrontEndShown() const;
    void ShowExitUpload();
    void HideExitUpload();
    // Until the practice mode exists, HVR4_TEST_JUMP in the environment
    // starts the game on a jump instead of the intro.
    void ShowQuickJump();
    void OnQuickJumpLeft(int32_t);

    void OnStartupDownloadDone(int32_t);
    void OnIntroDone(int32_t);
    void OnFrontEndQuit(int32_t);
    void OnExitUploadDone(int32_t);
    // The offline cup menu's events (new, load the chosen save, continue the
    // season in Runtime), and the season's kLeftEvent.
    void OnNewOfflineGame(int32_t);
    void OnLoadOfflineGame(int32_t);
    void OnContinueOfflineGame(int32_t);
    void OnCupScreenDone(int32_t);
    // A season that cannot be brought up leaves the menus with its message.
    void StartNewOfflineGame();
    void LoadSavedOfflineGame(const std::u16string& folder);
    void ContinueOfflineGame();
    // Runtime mode, `prepare` on the season, then the season's screens.
    void ShowSeason(const char* logName, const std::function<void()>& prepare);
    void HideCupScreen();
    // The custom hills screen's kPracticeEvent: practice on its selected hill.
    void OnStartCustomHillPractice(int32_t);
    // The practice hill screen's kHillChosenEvent.
    void OnStartPractice(int32_t);
    // Practice on the hill with the conditions of the practice settings
    // screen. Without a player, or with a profile that cannot be read, the
    // front end comes back with a message and nothing starts.
    void StartPractice(const std::u16string& hill, bool custom);
    void HidePractice();
    void OnPracticeDone(int32_t);
    // The replay information screen's kPlayEvent.
    void OnPlayReplay(int32_t);
    // Plays the replay of the replay information screen. A hill that cannot
    // be found brings the front end back with the message.
    void StartReplay();
    void HideReplay();
    // Closes the playback and returns to the front end; false when it had
    // already ended.
    bool LeaveReplay();
    void OnReplayDone(int32_t);
    void OnReplayDoneShowInfo(int32_t);

    // The online cup rooms (game_online.cpp): made once, entered from the
    // cup-server screen's events, left back to the online menu.
    void EnterOnlineRoom();
    void EnterOnlineTeamRoom();
    void ReturnToOnlineMenu();
    void OnEnterOnlineRoom(int32_t);
    void OnEnterOnlineTeamRoom(int32_t);
    void OnOnlineRoomDone(int32_t);
    void OnOnlineTeamRoomDone(int32_t);
    CMOnlineIndividualRoom* GetOnlineRoom() const { return m_onlineRoom.Get(); }
    CMOnlineTeamRoom* GetOnlineTeamRoom() const { return m_onlineTeamRoom.Get(); }

    // The window manager's close handler (the window closed, a stop
    // signal): true when the game may end now. Only a season on screen may
    // hold something that is not on disk yet.
    bool OnCloseRequest(bool bySignal);

    // Once a frame. When the environment variable HVR4_TEST_FRAME_ERROR is
    // set, throws a CMException with its text, so that tests can follow an
    // error out of the frame loop.
    void Update() override;

    CMFrontEnd* GetFrontEnd() const { return m_frontEnd.Get(); }
    // Null once the intro has ended.
    CMIntroScreen* GetIntro() const { return m_intro.Get(); }
    CMHillRecordsDownloadDialog* GetStartupDownload() const { return m_startupDownload.Get(); }
    CMHillRecordSubmitDialog* GetExitUpload() const { return m_exitUpload.Get(); }
    // Null unless a quick jump was started.
    CMQuickJumpScreen* GetQuickJump() const { return m_quickJump.Get(); }
    CMPracticeMode* GetPractice() const { return m_practice.Get(); }
    CMReplayMode* GetReplayMode() const { return m_replayMode.Get(); }
    // The offline season, started from the cup menu.
    CMOfflineGame* GetSeason() const { return m_season.Get(); }

private:
    // What the start-up download and the intro's first frame do not need (the
    // menu screens, the spectator textures and the other top-level screens)
    // is made while the intro is on screen, one step a frame from its second
    // frame on, so that its first picture comes sooner; anything that needs
    // it first makes the rest at once. An error of a step passes out of the
    // frame as it would have out of the constructor.
    void MakeFrontEndScreens();
    void LoadSpectatorTextures();
    void MakeSeason();
    void MakeModes();
    void MakeExitUpload();
    void MakeOnlineRooms();
    static constexpr size_t kLaterSteps = 6;
    bool HasLaterSteps() const;
    void RunLaterStep();
    void FinishLaterSteps();

    void EnterRoom(CMOnlineRoomBase& room);
    void LeaveRoom(CMOnlineRoomBase& room);
    // The box, in the online menu, of a room that refused what its cup
    // server sent, and its line in the screen log.
    void TellRoomRefusal(const std::u16string& words);

    std::unique_ptr<CMLightMaps> m_lightMaps;
    CMResourceRef<CMBitmapFont> m_defaultFont;
    CMResourceRef<CMBitmapFont> m_hillFont;
    CMJumperModels m_jumperModels;
    CMResourceRef<CMModel> m_jumperShadow;
    CMResourceRef<CMModel> m_leftSki;
    CMResourceRef<CMModel> m_rightSki;
    CMResourceRef<CMModel> m_skiShadow;
    // [season][part][number - 1]: summer and winter; body, top, bottom.
    std::array<CMResourceRef<CMTexture>, 216> m_spectators;
    CMResourceRef<CMTexture> m_bibOnes;
    CMResourceRef<CMTexture> m_bibTens;
    CMResourceRef<CMMaterial> m_skiMaterial;
    CMResourceRef<CMMaterial> m_vestMaterial;
    CMCountedPtr<CMIntroScreen> m_intro;
    CMCountedPtr<CMFrontEnd> m_frontEnd;
    CMCountedPtr<CMHillRecordsDownloadDialog> m_startupDownload;
    CMCountedPtr<CMHillRecordSubmitDialog> m_exitUpload;
    CMCountedPtr<CMQuickJumpScreen> m_quickJump;
    CMCountedPtr<CMOnlineIndividualRoom> m_onlineRoom;
    CMCountedPtr<CMOnlineTeamRoom> m_onlineTeamRoom;
    CMCountedPtr<CMPracticeMode> m_practice;
    CMCountedPtr<CMReplayMode> m_replayMode;
    CMCountedPtr<CMOfflineGame> m_season;
    // The next of the later steps; frames the intro has been on screen.
    size_t m_laterStep = 0;
    uint32_t m_introFrames = 0;

    // The front end again as it was left (its stack kept).
    void ReturnToFrontEnd(const std::u16string& message);
};
