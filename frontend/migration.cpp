#include "frontend/migration.h"

#include <memory>
#include <string>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/shown_path.h"
#include "core/user_file_codec.h"
#include "core/user_folders.h"
#include "core/xml_file.h"
#include "frontend/kept_file.h"
#include "frontend/startup_notices.h"
#include "jumpers/player_map.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/offline_game_settings.h"
#include "jumpers/season/start_lists.h"
#include "jumpers/ski_jumper.h"

namespace
{

std::u16string UserPath(const char16_t* relative)
{
    return GetDocumentsPath(relative, false);
}

// Moves an old file into its folder below "Hovarin\Old" under its own name,
// or the first free "name-n" when an earlier start put one of that name there.
void SetAside(const std::u16string& path, const char16_t* oldFolder, const std::u16string& fileName)
{
    const std::u16string folder = UserPath(oldFolder);
    DirCreate(folder);
    FileMove(path, MakeUniquePathWithDash(folder + u"\\" + fileName));
}

// The player map of the offline game; a damaged one is kept under the first
// free "Player Map-n.xml" and the map starts empty.
void LoadPlayerMap(CMPlayerMap& map, const std::u16string& path)
{
    try
    {
        map.Load(path);
    }
    catch (const CMExceptionFileNotFound&)
    {
        map.Clear();
    }
    catch (const CMException& error)
    {
        map.Clear();
        const std::u16string kept = KeepDamagedFile(path);
        AddStartupNotice(std::u16string(LanguageKey(u"MIGMAP")), kept + u"\n" + error.GetMessage());
    }
}

// A folder the player still keeps other files in stays.
void RemoveIfEmpty(const std::u16string& folder)
{
    try
    {
        DirRemove(folder);
    }
    catch (const CMException&)
    {
    }
}

void MigrateSkiJumpers()
{
    const std::u16string folder = GetDocumentsPath(kSkiJumpersFolder, true);
    CMFileList oldFiles(folder, u"skj", true, false);
    if (oldFiles.GetCount() == 0)
        return;
    DirCreate(UserPath(kOldSkiJumpersFolder));
    const std::u16string mapPath = GetUserFilePath(kOfflineGameFolder, u"Player Map.xml");
    CMPlayerMap map;
    LoadPlayerMap(map, mapPath);
    for (uint32_t i = 0; i < oldFiles.GetCount(); ++i)
    {
        const std::u16string& name = oldFiles.GetName(i);
        const std::u16string oldPath = oldFiles.GetPath(name);
        CMSkiJumper jumper;
        bool read = false;
        try
        {
            const std::unique_ptr<CMXmlElement> root = LoadXmlFile(*gUserFileReader, oldPath);
            if (root == nullptr)
                throw CMExceptionInvalidFile(PathForMessage(oldPath));
            jumper.Read(*root, true);
            read = true;
        }
        catch (const CMException& error)
        {
            AddStartupNotice(std::u16string(LanguageKey(u"MIGBAD")), name + u".skj\n" + error.GetMessage());
        }
        if (read)
        {
            const std::u16string newPath = folder + EncodeFileName(jumper.GetId()) + u".xml";
            // The current file is the player's newer work; the old one only
            // goes aside.
            if (FileExists(newPath))
            {
                AddStartupNotice(std::u16string(LanguageKey(u"MIGDUP")), name + u".skj");
            }
            else
            {
                jumper.Save(newPath);
                if (!jumper.GetPlayerFile().empty())
                    map.Set(EncodeFileName(jumper.GetId()), jumper.GetPlayerFile());
            }
        }
        SetAside(oldPath, kOldSkiJumpersFolder, name + u".skj");
    }
    map.Save(mapPath);
}

// Reads an old world-cup file through the protected reader with its class's
// reader (which takes the old root) and saves it in the current format.
template <typename Season> void ConvertSeasonFile(const std::u16string& from, const std::u16string& to)
{
    Season season;
    season.LoadWith(from, *gUserFileReader);
    season.Save(to);
}

void MigrateWorldCup()
{
    const std::u16string folder = UserPath(kWorldCupFolder);
    if (!IsDirectory(folder))
        return;
    const std::u16string offline = UserPath(kOfflineGameFolder);
    DirCreate(offline);
    const struct
    {
        const char16_t* oldName;
        const char16_t* newName;
        void (*convert)(const std::u16string&, const std::u16string&);
    } files[] = {{u"Hills.cfg", u"Calendar.xml", &ConvertSeasonFile<CMCalendar>},
                 {u"Ski Jumpers.cfg", u"Individual Start List.xml", &ConvertSeasonFile<CMIndividualStartList>},
                 {u"Settings.cfg", u"Settings.xml", &ConvertSeasonFile<CMOfflineGameSettings>}};
    for (const auto& file : files)
    {
        const std::u16string oldPath = folder + u"\\" + file.oldName;
        const std::u16string newPath = offline + u"\\" + file.newName;
        if (!FileExists(oldPath) || FileExists(newPath))
            continue;
        try
        {
            file.convert(oldPath, newPath);
        }
        catch (const CMException& error)
        {
            // A damaged old file must not stop every start: it goes aside
            // unconverted and the player hears of it.
            AddStartupNotice(std::u16string(LanguageKey(u"MIGBAD")),
                             std::u16string(file.oldName) + u"\n" + error.GetMessage());
        }
        SetAside(oldPath, kOldWorldCupFolder, file.oldName);
    }
    RemoveIfEmpty(folder);
}

void SetAsideTeams()
{
    CMFileList oldFiles(GetDocumentsPath(kTeamsFolder, true), u"skt", true, false);
    if (oldFiles.GetCount() == 0)
        return;
    DirCreate(UserPath(kOldTeamsFolder));
    for (uint32_t i = 0; i < oldFiles.GetCount(); ++i)
        SetAside(oldFiles.GetPathAt(i), kOldTeamsFolder, oldFiles.GetName(i) + u".skt");
}

// The converter makes the season's folder before it reads the save, so a
// refused save is met once: later starts find the folder and leave the file.
void MigrateWorldCupSave(WorldCupSaveConverter convert)
{
    const std::u16string saves = UserPath(kSaveGameFolder);
    const std::u16string save = saves + u"\\World Cup.sav";
    const std::u16string target = saves + u"\\World Cup";
    if (convert == nullptr || !FileExists(save) || IsDirectory(target))
        return;
    try
    {
        convert(save, target);
    }
    catch (const CMException& error)
    {
        // A damaged old save must not stop every start.
        AddStartupNotice(std::u16string(LanguageKey(u"MIGBAD")), u"World Cup.sav\n" + error.GetMessage());
        return;
    }
    SetAside(save, kOldSaveGameFolder, u"World Cup.sav");
}

void SetAsideTeamCupSave()
{
    const std::u16string save = GetUserFilePath(kSaveGameFolder, u"Team Cup.sav");
    if (FileExists(save))
        SetAside(save, kOldSaveGameFolder, u"Team Cup.sav");
}

void SetAsideTeamCup()
{
    const std::u16string folder = UserPath(kTeamCupFolder);
    if (!IsDirectory(folder))
        return;
    for (const char16_t* file : {u"Teams.cfg", u"Hills.cfg", u"Settings.cfg"})
    {
        const std::u16string path = folder + u"\\" + file;
        if (FileExists(path))
            SetAside(path, kOldTeamCupFolder, file);
    }
    RemoveIfEmpty(folder);
}

} // namespace

void MigrateOldUserData(WorldCupSaveConverter convertWorldCupSave)
{
    DirCreate(UserPath(kOldFolder));
    MigrateSkiJumpers();
    SetAsideTeams();
    MigrateWorldCup();
    MigrateWorldCupSave(convertWorldCupSave);
    SetAsideTeamCupSave();
    SetAsideTeamCup();
}
