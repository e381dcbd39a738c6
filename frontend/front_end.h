#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "frontend/screen_id.h"
#include "gui/screen_stack.h"
#include "jumpers/outfit_editor_host.h"

class CMBackgroundPicture;
class CMDimOverlay;
class CMDirectoryMonitor;
class CMFileList;
class CMFileWatcher;
class CMFilesMonitor;
class CMFrontEnd;
class CMHillCatalogue;
class CMInfoBox;
class CMMessageBox;
class CMLabel;
class CMMenuScreen;
class CMMenuStrip;
class CMPlayerEditScreen;
class CMPlayerStatisticsScreen;
class CMProductLogoSmall;
class CMSettingsScreen;
class CMSkiJumperEditScreen;
class CMTeamDatabase;

// Screens that show ski jumpers by their file keys (the participants and team
// editors) hear here when the ski jumper editor changed a key.
class CMSkiJumperKeyListener
{
public:
    virtual ~CMSkiJumperKeyListener() = default;
    virtual void UpdateSkiJumper(const std::u16string& oldKey, const std::u16string& newKey) = 0;
};

// What the layers above the front end add to it: their menu screens by id
// and the file reads that belong to their screens. An id without a maker has no screen (HasScreen is false).
struct CMFrontEndParts
{
    using ScreenMaker = std::function<CMCountedPtr<CMMenuScreen>(CMFrontEnd*)>;
    // Reads a file into a screen of the front end; a missing file throws
    // CMExceptionFileNotFound.
    using FileReader = std::function<void(CMFrontEnd&, const std::u16string& path)>;

    std::map<ScreenId, ScreenMaker> screens;
    // Ids of screens not to make, the front end's own among them, for a shell
    // around a few screens (a tool or a test of one screen need not build the
    // ski jumper editor's figure, say). The main menu and the settings screen,
    // through which the front end reads and applies its settings, are always
    // made.
    std::set<ScreenId> leftOut;
    // The screens are made only by CMFrontEnd::MakeScreens, not by the
    // constructor (the game makes them while its intro is shown).
    bool screensLater = false;
    FileReader loadGlobalHillRecords;
    FileReader readPracticeSettings;
};

// The menu shell: one full-screen element that owns every menu screen and
// shows the top one of its screen stack in front of the menu background, the
// small product logo, the version and the title strip. It also keeps the
// lists of the player's data folders current (see front_end_data.cpp).
//
// Made on the main thread before the window manager thread starts; every
// other call runs on the window manager thread.
class CMFrontEnd : public CMScreenStack, public CMOutfitEditorHost
{
public:
    static constexpr uint32_t kScreenCount = 43;
    static constexpr uint32_t kOutfitPartKinds = 9;
    // Its own UI events: the menus have faded out after Quit, and the cups
    // folder changed (the season reloads its cups).
    enum Event : uint32_t
    {
        kQuitEvent = 15,
        kCupsChangedEvent
    };

    // Builds the front end with the front end's own screens (the main menu,
    // the instructions) and those of `parts`, less those `parts` leaves out.
    // The user folders must exist.
    explicit CMFrontEnd(CMWindowManager* windowManager, const CMFrontEndParts& parts = CMFrontEndParts());
    ~CMFrontEnd() override;
    // Makes the screens when the constructor left them for later; once.
    void MakeScreens();

    // Screen stack. Pushing hides the current top screen (no call on it),
    // pushes the screen of the id, calls its OnPushed, shows it and clears
    // the window manager's input targets; an id without a screen throws
    // CMExceptionInvalidData before anything changes. Popping needs a shown
    // screen.
    void PushScreen(ScreenId id);
    // Fills the screen of `id` through `prepare` (from a file, mostly), then
    // pushes it. A failure of `prepare` is shown as a message instead and
    // nothing is pushed, so a damaged file never opens a half-filled screen.
    void PushPreparedScreen(ScreenId id, const std::function<void()>& prepare);
    void PopScreen(PopArgument argument) override;
    void PopAllScreens();
    CMMenuScreen* GetCurrentScreen() const { return m_stack.back(); }
    size_t GetDepth() const { return m_stack.size(); }
    bool HasScreen(ScreenId id) const { return GetScreen(id) != nullptr; }
    // The screen of an id, or null.
    CMMenuScreen* GetScreen(ScreenId id) const
    {
        const auto index = static_cast<uint32_t>(id);
        return index < kScreenCount ? m_screens[index].Get() : nullptr;
    }
    CMMenuScreen* GetMainMenu() const { return GetScreen(ScreenId::MainMenu); }
    // The front end's own editing screens (front_end_screens.cpp).
    CMSettingsScreen* GetSettingsScreen() const;
    CMSkiJumperEditScreen* GetSkiJumperEditScreen() const;
    CMPlayerEditScreen* GetPlayerEditScreen() const;
    CMPlayerStatisticsScreen* GetPlayerStatisticsScreen() const;

    void AddSkiJumperKeyListener(CMSkiJumperKeyListener* listener);
    void RemoveSkiJumperKeyListener(CMSkiJumperKeyListener* listener);
    // Tells every listener, in the order they were added.
    void NotifySkiJumperKeyChanged(const std::u16string& oldKey, const std::u16string& newKey);

    // Back to the main menu alone, with the cursor shown. The first restart
    // also shows the start-up notices.
    void Restart();
    // Fades the menus to black; kQuitEvent follows in the first update more
    // than 255 ms later.
    void Quit();
    bool IsQuitting() const { return m_quitting; }
    // How a message is shown: a dark notice across the screen, or its text
    // on a panel, as the game's questions are (a message that ends what the
    // player was in, before the screen it leads back to).
    enum class MessageStyle
    {
        kNotice,
        kPanel,
    };
    // A modal one-button box with the text.
    void ShowMessage(const std::u16string& text, MessageStyle style = MessageStyle::kNotice);
    void CloseMessage();
    // The box open or last shown, by its style; null when it has the other.
    CMInfoBox* GetMessageBox() const;
    CMMessageBox* GetPanelMessageBox() const;
    // ShowMessage at the next update, once the screen being pushed or popped
    // is in place (it would otherwise cover the box). Messages queued in the
    // same frame share one box, on a panel when all asked for one.
    void QueueMessage(const std::u16string& text, MessageStyle style = MessageStyle::kNotice)
    {
        m_queuedMessages.push_back({text, style});
    }
    // Runs the action; its CMException is told to the player through
    // QueueMessage instead of ending the program. False after an error.
    bool RunTellingErrors(const std::function<void()>& action);
    void SetBackground(const std::u16string& pictureFile);

    CMLabel* GetVersionLabel() const { return m_version.Get(); }
    CMDimOverlay* GetFadeOverlay() const { return m_overlay.Get(); }

    // Data lists (front_end_data.cpp).
    CMFileList* GetHillFiles() const { return List(kHills); }
    CMFileList* GetCustomHillFiles() const { return List(kCustomHills); }
    CMFileList* GetCustomHillAiFiles() const { return List(kCustomHillAi); }
    CMFileList* GetHillRecordFiles() const { return List(kHillRecords); }
    CMFileList* GetCustomHillRecordFiles() const { return List(kCustomHillRecords); }
    CMFileList* GetSkiJumperFiles() const { return List(m_runtimeMode ? kRuntimeSkiJumpers : kSkiJumpers); }
    CMFileList* GetPlayerFiles() const { return List(kPlayers); }
    CMFileList* GetTeamFiles() const { return List(m_runtimeMode ? kRuntimeTeams : kTeams); }
    CMFileList* GetSuperTeamFiles() const { return List(m_runtimeMode ? kRuntimeSuperTeams : kSuperTeams); }
    CMFileList* GetReplayFiles() const { return List(kReplays); }
    // The outfit editor's lists; a part past the last kind has none.
    CMFileList* GetOutfitFiles() override { return List(kOutfits); }
    CMFileList* GetCustomOutfitPartFiles(uint32_t index) override
    {
        return index < kOutfitPartKinds ? List(kOutfitParts + 2 * index) : nullptr;
    }
    CMFileList* GetOutfitPartFiles(uint32_t index) override
    {
        return index < kOutfitPartKinds ? List(kOutfitParts + 2 * index + 1) : nullptr;
    }
    // The editor's dialogs and messages open over the whole front end.
    CMUiElement* GetDialogParent() override { return this; }
    CMFileList* GetBibFiles() const { return List(kBibs); }
    CMFileList* GetCustomBibFiles() const { return List(kCustomBibs); }
    CMFileList* GetSaveGameFiles() const { return List(kSaveGames); }
    CMFileList* GetCalendarFiles() const { return List(kCalendars); }
    CMFileList* GetIndividualStartListFiles() const { return List(kIndividualStartLists); }
    CMFileList* GetTeamStartListFiles() const { return List(kTeamStartLists); }
    CMFileList* GetSuperTeamStartListFiles() const { return List(kSuperTeamStartLists); }
    CMFileList* GetCupFiles() const { return List(m_runtimeMode ? kRuntimeCups : kCups); }
    CMFileList* GetLeaderBibFiles() const { return List(kLeaderBibs); }

    CMHillCatalogue* GetCustomHillCatalogue() const { return m_customHillCatalogue.Get(); }
    // The teams and super teams by id, of the season's copies in runtime mode.
    CMTeamDatabase* GetTeamCatalogue() const { return m_teamCatalogues[m_runtimeMode ? 1 : 0].Get(); }
    CMTeamDatabase* GetSuperTeamCatalogue() const { return m_teamCatalogues[m_runtimeMode ? 3 : 2].Get(); }
    CMFileWatcher* GetFileWatcher() const { return m_fileWatchers[m_runtimeMode ? 1 : 0].Get(); }

    void SetRuntimeMode(bool on) { m_runtimeMode = on; }
    bool IsRuntimeMode() const { return m_runtimeMode; }
    void SetWatchCustomHills(bool on);
    void SetWatchCustomHillAi(bool on);
    bool IsWatchingCustomHills() const { return m_watchCustomHills; }
    bool IsWatchingCustomHillAi() const { return m_watchCustomHillAi; }

    void RefreshSkiJumpers() { m_refresh[kRefreshSkiJumpers] = true; }
    void RefreshTeams() { m_refresh[kRefreshTeams] = true; }
    void RefreshSuperTeams() { m_refresh[kRefreshSuperTeams] = true; }
    void RefreshPlayers() { m_refresh[kRefreshPlayers] = true; }
    void RefreshReplays() { m_refresh[kRefreshReplays] = true; }
    void RefreshHillRecords() { m_refresh[kRefreshHillRecords] = true; }
    void RefreshCustomHills() { m_refresh[kRefreshCustomHills] = true; }
    void RefreshCustomHillAi() { m_refresh[kRefreshCustomHillAi] = true; }
    void RefreshOutfits() override { m_refresh[kRefreshOutfits] = true; }
    void RefreshSaveGames() { m_refresh[kRefreshSaveGames] = true; }
    void RefreshCalendars() { m_refresh[kRefreshCalendars] = true; }
    void RefreshIndividualStartLists() { m_refresh[kRefreshIndividualStartLists] = true; }
    void RefreshTeamStartLists() { m_refresh[kRefreshTeamStartLists] = true; }
    void RefreshSuperTeamStartLists() { m_refresh[kRefreshSuperTeamStartLists] = true; }
    void RefreshCups() { m_refresh[kRefreshCups] = true; }
    // A load puts a new Runtime folder in place of the one watched, and the
    // watches follow the old one away: the season's folders are watched
    // afresh and their lists and catalogues read again.
    void FollowNewRuntimeFolder();

    // The settings files of the screens that exist; a missing file leaves its
    // screen's defaults, other errors pass on.
    void LoadSettingsFiles();
    // "Global Hill Records.ghr" into the global hill records screen, when it
    // exists.
    void ReloadGlobalHillRecords();

    // The quit fade, then the folder changes and refreshes.
    void Update() override;

    // Whether the folder monitor runs; without it the watched lists are read
    // again every 2 s.
    bool IsFolderMonitorRunning() const { return m_monitorRunning; }

private:
    enum ListIndex : uint32_t
    {
        kHills,
        kCustomHills,
        kCustomHillAi,
        kHillRecords,
        kCustomHillRecords,
        kSkiJumpers,
        kRuntimeSkiJumpers,
        kPlayers,
        kTeams,
        kRuntimeTeams,
        kSuperTeams,
        kRuntimeSuperTeams,
        kReplays,
        kOutfits,
        kOutfitParts, // custom and shipped list of each kind, in turn
        kBibs = kOutfitParts + 2 * kOutfitPartKinds,
        kCustomBibs,
        kSaveGames,
        kCalendars,
        kIndividualStartLists,
        kTeamStartLists,
        kSuperTeamStartLists,
        kCups,
        kRuntimeCups,
        kLeaderBibs,
        kListCount
    };
    enum RefreshIndex : uint32_t
    {
        kRefreshSkiJumpers,
        kRefreshTeams,
        kRefreshSuperTeams,
        kRefreshPlayers,
        kRefreshReplays,
        kRefreshHillRecords,
        kRefreshCustomHills,
        kRefreshCustomHillAi,
        kRefreshOutfits,
        kRefreshSaveGames,
        kRefreshCalendars,
        kRefreshIndividualStartLists,
        kRefreshTeamStartLists,
        kRefreshSuperTeamStartLists,
        kRefreshCups,
        kRefreshCount
    };
    // The registered folders, in registration order.
    enum FolderIndex : uint32_t
    {
        kFolderSkiJumpers,
        kFolderRuntimeSkiJumpers,
        kFolderTeams,
        kFolderRuntimeTeams,
        kFolderSuperTeams,
        kFolderRuntimeSuperTeams,
        kFolderPlayers,
        kFolderReplays,
        kFolderCustomHills,
        kFolderCustomHillAi,
        kFolderHillRecords,
        kFolderCustomHillRecords,
        kFolderOutfits,
        kFolderSaveGames,
        kFolderCalendars,
        kFolderIndividualStartLists,
        kFolderTeamStartLists,
        kFolderSuperTeamStartLists,
        kFolderCups,
        kFolderRuntimeCups,
        kFolderLeaderBibs,
        kFolderCustomOutfitParts,
        kFolderCustomBibs = kFolderCustomOutfitParts + kOutfitPartKinds,
        kFolderCount
    };

    CMFileList* List(uint32_t index) const { return m_lists[index].get(); }
    void CreateDataLists();
    // Watches the registered folders; where that fails, says so and reads
    // them every 2 s instead.
    void StartFolderMonitor();
    // The first player of a player folder that lists none, "Player". A
    // folder in the way of its file is left there and, as a write that
    // fails, told once; the game goes on without a player until the folder
    // holds one. True when the file was written.
    bool CreateDefaultPlayer();
    void UpdateQuitFade();
    // Takes the folder's change mark.
    bool FolderChanged(uint32_t folder);
    // Tests a folder and a flag for an own list and its Runtime copy.
    bool UpdatePair(uint32_t folder, uint32_t list, uint32_t runtimeFolder, uint32_t runtimeList,
                    uint32_t flag);
    // The same for the teams or super teams (`kind` 0 or 1), whose catalogues
    // ProcessChanges has brought up to date as their watchers told
    // (`catalogueChanged`, own and Runtime).
    void UpdateTeams(uint32_t kind, const bool (&catalogueChanged)[2]);
    void UpdateLists();
    void ShowStartupNotices();
    // The screens of the front end's own layer; null for other ids.
    CMCountedPtr<CMMenuScreen> MakeOwnScreen(ScreenId id);
    void ReadGeneralSettings();

    CMCountedPtr<CMLabel> m_version;
    CMCountedPtr<CMBackgroundPicture> m_background;
    std::deque<CMMenuScreen*> m_stack;
    CMCountedPtr<CMProductLogoSmall> m_logo;
    CMCountedPtr<CMMenuStrip> m_strip;
    std::array<CMCountedPtr<CMMenuScreen>, kScreenCount> m_screens;
    // The makers and the left-out ids until MakeScreens has run.
    CMFrontEndParts m_screenParts;
    bool m_screensMade = false;
    CMCountedPtr<CMDimOverlay> m_overlay;

    std::unique_ptr<CMDirectoryMonitor> m_monitor;
    CMCountedPtr<CMHillCatalogue> m_customHillCatalogue;
    // Teams, Runtime teams, super teams, Runtime super teams.
    std::array<CMCountedPtr<CMTeamDatabase>, 4> m_teamCatalogues;
    std::array<CMCountedPtr<CMFileWatcher>, 2> m_fileWatchers;
    bool m_watchCustomHills = true;
    bool m_watchCustomHillAi = true;
    std::array<int, kFolderCount> m_folderIndex{};
    std::array<bool, kRefreshCount> m_refresh{};
    std::array<std::unique_ptr<CMFileList>, kListCount> m_lists;
    bool m_monitorRunning = false;
    // Without the monitor: the frame time of the last full re-read.
    uint32_t m_lastPoll = 0;
    bool m_pollDue = false;

    // Makes a message box opened during a screen change modal again.
    void ReopenMessage();
    CMCountedPtr<CMUiElement> m_messageBox;
    std::vector<std::pair<std::u16string, MessageStyle>> m_queuedMessages;
    std::vector<CMSkiJumperKeyListener*> m_skiJumperKeyListeners;
    bool m_quitting = false;
    uint32_t m_quitStart = 0;
    bool m_runtimeMode = false;
    bool m_noticesShown = false;
    // Why the default player could not be made was told, and no player has
    // been listed since.
    bool m_noDefaultPlayerTold = false;
    CMFrontEndParts::FileReader m_loadGlobalHillRecords;
    CMFrontEndParts::FileReader m_readPracticeSettings;
};
