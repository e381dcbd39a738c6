// The front end's lists of the player's data folders and of the shipped data
// folders, the folder monitor, catalogues and file watchers that keep them
// current, and the refresh flags other screens set after writing files.
#include <cstdio>
#include <utility>

#include "core/directory_monitor.h"
#include "core/exception.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "core/files_monitor.h"
#include "core/language_table.h"
#include "core/user_folders.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "frontend/file_watcher.h"
#include "frontend/front_end.h"
#include "frontend/unwritten_file.h"
#include "hill/hill_catalogue.h"
#include "jumpers/player.h"
#include "jumpers/season/team_database.h"

namespace
{

// Without a folder monitor the watched lists are read again this often.
constexpr uint32_t kPollMilliseconds = 2000;
constexpr uint32_t kSettleMilliseconds = 100;

const char16_t* const kPartKindNames[] = {u"Helmets", u"Goggles", u"Faces",    u"Collars", u"Suits",
                                          u"Gloves",  u"Boots",   u"Bindings", u"Skis"};

// The registered folders, in registration order (the outfit parts follow).
const char16_t* const kFolders[] = {
    kSkiJumpersFolder,
    kRuntimeSkiJumpersFolder,
    kTeamsFolder,
    kRuntimeTeamsFolder,
    kSuperTeamsFolder,
    kRuntimeSuperTeamsFolder,
    kPlayersFolder,
    kReplaysFolder,
    kCustomHillsFolder,
    kCustomHillAiFolder,
    kHillRecordsFolder,
    kCustomHillRecordsFolder,
    kOutfitsFolder,
    kSaveGameFolder,
    kCalendarsFolder,
    kIndividualStartListsFolder,
    kTeamStartListsFolder,
    kSuperTeamStartListsFolder,
    kCupsFolder,
    kRuntimeCupsFolder,
    kCustomLeaderBibsFolder,
};

std::u16string User(const std::u16string& relative)
{
    return GetDocumentsPath(relative, true);
}

std::unique_ptr<CMFileList> Files(const std::u16string& folder, const char16_t* extension)
{
    return std::make_unique<CMFileList>(folder, extension, true, false);
}

std::unique_ptr<CMFileList> Folders(const std::u16string& folder)
{
    return std::make_unique<CMFileList>(folder, nullptr, false, true);
}

template <typename Monitor> void StartAndProcess(Monitor& monitor)
{
    monitor.StartThread();
    monitor.ProcessChanges();
}

} // namespace

void CMFrontEnd::CreateDataLists()
{
    // Writes and attributes too: a list whose rows tell that an entry's file
    // cannot be read shows a file damaged or closed in place at once.
    m_monitor = std::make_unique<CMDirectoryMonitor>(kNotifyFileNames | kNotifyFolderNames |
                                                     kNotifyLastWrite | kNotifyAttributes);
    uint32_t folder = 0;
    for (const char16_t* path : kFolders)
        m_folderIndex[folder++] = m_monitor->AddPath(GetDocumentsPath(path, false));
    for (const char16_t* kind : kPartKindNames)
        m_folderIndex[folder++] =
            m_monitor->AddPath(GetDocumentsPath(GetUserSubfolder(kCustomOutfitsFolder, kind), false));
    m_folderIndex[folder++] = m_monitor->AddPath(GetDocumentsPath(kCustomBibsFolder, false));
    StartFolderMonitor();

    m_refresh = {};
    m_watchCustomHills = true;
    m_watchCustomHillAi = true;

    m_lists[kHills] = Files(u"Data Files\\Hills\\", u"hil");
    m_lists[kCustomHills] = Files(User(kCustomHillsFolder), u"xml");
    m_lists[kCustomHillAi] = Files(User(kCustomHillAiFolder), u"cpu");
    m_lists[kHillRecords] = Files(User(kHillRecordsFolder), u"rec");
    m_lists[kCustomHillRecords] = Files(User(kCustomHillRecordsFolder), u"rec");
    m_lists[kSkiJumpers] = Files(User(kSkiJumpersFolder), u"xml");
    m_lists[kRuntimeSkiJumpers] = Files(User(kRuntimeSkiJumpersFolder), u"xml");
    m_lists[kPlayers] = Files(User(kPlayersFolder), u"plr");
    m_lists[kTeams] = Files(User(kTeamsFolder), u"xml");
    m_lists[kRuntimeTeams] = Files(User(kRuntimeTeamsFolder), u"xml");
    m_lists[kSuperTeams] = Files(User(kSuperTeamsFolder), u"xml");
    m_lists[kRuntimeSuperTeams] = Files(User(kRuntimeSuperTeamsFolder), u"xml");
    m_lists[kReplays] = Files(User(kReplaysFolder), u"rpl");
    m_lists[kOutfits] = Files(User(kOutfitsFolder), u"xml");
    for (uint32_t kind = 0; kind < kOutfitPartKinds; ++kind)
    {
        const std::u16string name = kPartKindNames[kind];
        m_lists[kOutfitParts + 2 * kind] = Folders(User(GetUserSubfolder(kCustomOutfitsFolder, name)));
        m_lists[kOutfitParts + 2 * kind + 1] = Folders(u"Data Files\\Outfits\\" + name + u"\\");
    }
    m_lists[kBibs] = Folders(u"Data Files\\Outfits\\Bibs\\");
    m_lists[kCustomBibs] = Folders(User(kCustomBibsFolder));
    m_lists[kSaveGames] = Folders(User(kSaveGameFolder));
    m_lists[kCalendars] = Files(User(kCalendarsFolder), u"xml");
    m_lists[kIndividualStartLists] = Files(User(kIndividualStartListsFolder), u"xml");
    m_lists[kTeamStartLists] = Files(User(kTeamStartListsFolder), u"xml");
    m_lists[kSuperTeamStartLists] = Files(User(kSuperTeamStartListsFolder), u"xml");
    m_lists[kCups] = Files(User(kCupsFolder), u"xml");
    m_lists[kRuntimeCups] = Files(User(kRuntimeCupsFolder), u"xml");
    m_lists[kLeaderBibs] = Folders(User(kCustomLeaderBibsFolder));

    m_customHillCatalogue.Reset(new CMHillCatalogue(User(kCustomHillsFolder), u"xml"));
    StartAndProcess(*m_customHillCatalogue);
    const char16_t* const teamFolders[] = {kTeamsFolder, kRuntimeTeamsFolder, kSuperTeamsFolder,
                                           kRuntimeSuperTeamsFolder};
    for (uint32_t i = 0; i < 4; ++i)
    {
        m_teamCatalogues[i].Reset(new CMTeamDatabase(i / 2, User(teamFolders[i]), u"xml"));
        StartAndProcess(*m_teamCatalogues[i]);
    }
    m_fileWatchers[0].Reset(new CMFileWatcher(User(kOfflineGameFolder), u"xml", kSettleMilliseconds));
    StartAndProcess(*m_fileWatchers[0]);
    m_fileWatchers[1].Reset(new CMFileWatcher(User(kRuntimeFolder), u"xml", kSettleMilliseconds));
    StartAndProcess(*m_fileWatchers[1]);

    if (List(kPlayers)->GetCount() == 0 && CreateDefaultPlayer())
        m_refresh[kRefreshPlayers] = true;
}

void CMFrontEnd::StartFolderMonitor()
{
    m_monitorRunning = m_monitor->StartWatching();
    if (!m_monitorRunning)
    {
        // The menus still work; the lists are only read again more slowly.
        std::fputs("HVR4: the user folders cannot be watched; their lists are read again every 2 s\n",
                   stderr);
        std::fflush(stderr);
    }
}

bool CMFrontEnd::CreateDefaultPlayer()
{
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    const std::u16string& name = texts.GetText(u"PLDFLT");
    const std::u16string path = GetUserFilePath(kPlayersFolder, EncodeFileName(name) + u".plr");
    std::u16string problem;
    // The list leaves out folders only: anything else at the path came after
    // the list was read, is listed at its next reading and is not written
    // over.
    if (IsDirectory(path))
        problem = ReplaceAll(texts.GetText(u"PLNEWDIR"), u"%1", ShownUserFile(path));
    else if (FileExists(path))
        return false;
    else
    {
        try
        {
            CMPlayer player;
            player.SetName(name);
            player.SaveAs(path);
            m_noDefaultPlayerTold = false;
            return true;
        }
        catch (const CMException&)
        {
            problem = ReplaceAll(texts.GetText(u"PLNEWNOWRITE"), u"%1", ShownUserFile(path));
        }
    }
    // The folder is read again at each change in it; what stands in the way
    // is told once.
    if (!std::exchange(m_noDefaultPlayerTold, true))
        QueueMessage(problem);
    return false;
}

void CMFrontEnd::SetWatchCustomHills(bool on)
{
    m_watchCustomHills = on;
    if (on)
        m_refresh[kRefreshCustomHills] = true;
}

void CMFrontEnd::SetWatchCustomHillAi(bool on)
{
    m_watchCustomHillAi = on;
    if (on)
        m_refresh[kRefreshCustomHillAi] = true;
}

bool CMFrontEnd::FolderChanged(uint32_t folder)
{
    if (!m_monitorRunning)
        return m_pollDue;
    return m_monitor->IsChanged(m_folderIndex[folder]);
}

// A refresh asks for the list of the current mode. It is taken before either
// folder is looked at: a change of the other mode's folder in the same frame
// must not use it up, or the list the caller asked for would stay stale.
bool CMFrontEnd::UpdatePair(uint32_t folder, uint32_t list, uint32_t runtimeFolder, uint32_t runtimeList,
                            uint32_t flag)
{
    const bool refresh = std::exchange(m_refresh[flag], false);
    if (FolderChanged(folder) || (refresh && !m_runtimeMode))
        m_lists[list]->Rescan();
    if (FolderChanged(runtimeFolder) || (refresh && m_runtimeMode))
    {
        m_lists[runtimeList]->Rescan();
        return true;
    }
    return false;
}

// The team screens read a team's members from its catalogue when its list
// tells them of a change. A list read again for its folder's mark or a
// refresh first has its catalogue read the folder too: the catalogue's own
// watcher may not have told the change yet (a busy machine gives its thread
// the processor late), and the screens, told by the list, would show the
// team as it was until the next change of the list.
void CMFrontEnd::UpdateTeams(uint32_t kind, const bool (&catalogueChanged)[2])
{
    const uint32_t folder = kind == 0 ? kFolderTeams : kFolderSuperTeams;
    const uint32_t list = kind == 0 ? kTeams : kSuperTeams;
    const bool refresh = std::exchange(m_refresh[kind == 0 ? kRefreshTeams : kRefreshSuperTeams], false);
    for (uint32_t runtime = 0; runtime < 2; ++runtime)
    {
        const bool asked = FolderChanged(folder + runtime) || (refresh && m_runtimeMode == (runtime == 1));
        if (asked)
            m_teamCatalogues[2 * kind + runtime]->ReadAgain();
        if (asked || catalogueChanged[runtime])
            m_lists[list + runtime]->Rescan();
    }
}

void CMFrontEnd::FollowNewRuntimeFolder()
{
    if (m_monitorRunning)
    {
        m_monitor->StopWatching();
        StartFolderMonitor();
    }
    // A folder that cannot be watched keeps its old watch; the refreshes below
    // still read it.
    m_teamCatalogues[1]->Rewatch();
    m_teamCatalogues[3]->Rewatch();
    m_fileWatchers[1]->Rewatch();
    RefreshSkiJumpers();
    RefreshTeams();
    RefreshSuperTeams();
    RefreshCups();
}

void CMFrontEnd::UpdateLists()
{
    if (!m_monitorRunning)
    {
        const uint32_t now = GetWindowManager()->GetClock()->GetFrameTime();
        m_pollDue = TimeDiff(m_lastPoll, now) >= kPollMilliseconds;
        if (m_pollDue)
            m_lastPoll = now;
    }

    if (UpdatePair(kFolderCups, kCups, kFolderRuntimeCups, kRuntimeCups, kRefreshCups))
        FireEventNow(kCupsChangedEvent);
    UpdatePair(kFolderSkiJumpers, kSkiJumpers, kFolderRuntimeSkiJumpers, kRuntimeSkiJumpers,
               kRefreshSkiJumpers);

    bool catalogueChanged[2][2] = {};
    for (uint32_t i = 0; i < 4; ++i)
        catalogueChanged[i / 2][i % 2] = m_teamCatalogues[i]->ProcessChanges();
    m_fileWatchers[0]->ProcessChanges();
    m_fileWatchers[1]->ProcessChanges();
    UpdateTeams(0, catalogueChanged[0]);
    UpdateTeams(1, catalogueChanged[1]);

    if (FolderChanged(kFolderPlayers) || m_refresh[kRefreshPlayers])
    {
        m_refresh[kRefreshPlayers] = false;
        m_lists[kPlayers]->Rescan();
        // Its new file marks the folder, so the list is read again next time.
        if (m_lists[kPlayers]->GetCount() == 0)
        {
            if (CreateDefaultPlayer() && !m_monitorRunning)
                m_refresh[kRefreshPlayers] = true;
        }
        else
            m_noDefaultPlayerTold = false;
    }
    if (FolderChanged(kFolderReplays) || m_refresh[kRefreshReplays])
    {
        m_refresh[kRefreshReplays] = false;
        m_lists[kReplays]->Rescan();
    }
    for (uint32_t kind = 0; kind < kOutfitPartKinds; ++kind)
    {
        if (FolderChanged(kFolderCustomOutfitParts + kind))
            m_lists[kOutfitParts + 2 * kind]->Rescan();
    }
    if (FolderChanged(kFolderCustomBibs))
        m_lists[kCustomBibs]->Rescan();
    if (FolderChanged(kFolderLeaderBibs))
        m_lists[kLeaderBibs]->Rescan();

    const struct
    {
        uint32_t folder;
        uint32_t list;
        uint32_t flag;
    } plain[] = {{kFolderOutfits, kOutfits, kRefreshOutfits},
                 {kFolderSaveGames, kSaveGames, kRefreshSaveGames},
                 {kFolderCalendars, kCalendars, kRefreshCalendars},
                 {kFolderIndividualStartLists, kIndividualStartLists, kRefreshIndividualStartLists},
                 {kFolderTeamStartLists, kTeamStartLists, kRefreshTeamStartLists},
                 {kFolderSuperTeamStartLists, kSuperTeamStartLists, kRefreshSuperTeamStartLists}};
    for (const auto& entry : plain)
    {
        if (FolderChanged(entry.folder) || m_refresh[entry.flag])
        {
            m_refresh[entry.flag] = false;
            m_lists[entry.list]->Rescan();
        }
    }

    // Both happen in every update, watched or not.
    const bool hillsCatalogueChanged = m_customHillCatalogue->ProcessChanges();
    const bool hillsFolderChanged = FolderChanged(kFolderCustomHills);
    if (m_watchCustomHills)
    {
        if (hillsCatalogueChanged || hillsFolderChanged || m_refresh[kRefreshCustomHills])
        {
            m_refresh[kRefreshCustomHills] = false;
            m_lists[kCustomHills]->Rescan();
        }
        if (m_watchCustomHillAi && (FolderChanged(kFolderCustomHillAi) || m_refresh[kRefreshCustomHillAi]))
        {
            m_refresh[kRefreshCustomHillAi] = false;
            m_lists[kCustomHillAi]->Rescan();
        }
    }

    if (FolderChanged(kFolderHillRecords) || m_refresh[kRefreshHillRecords])
        m_lists[kHillRecords]->Rescan();
    if (FolderChanged(kFolderCustomHillRecords) || m_refresh[kRefreshHillRecords])
        m_lists[kCustomHillRecords]->Rescan();
    m_refresh[kRefreshHillRecords] = false;
}

void CMFrontEnd::LoadSettingsFiles()
{
    if (m_readPracticeSettings && HasScreen(ScreenId::PracticeSettings))
    {
        try
        {
            m_readPracticeSettings(*this, GetUserFilePath(kPracticeFolder, u"Settings.cfg"));
        }
        catch (const CMExceptionFileNotFound&)
        {
            // The screen keeps its defaults.
        }
    }
    ReadGeneralSettings();
}

void CMFrontEnd::ReloadGlobalHillRecords()
{
    if (m_loadGlobalHillRecords && HasScreen(ScreenId::GlobalHillRecords))
        m_loadGlobalHillRecords(*this, GetUserFilePath(kHillRecordsFolder, u"Global Hill Records.ghr"));
}
