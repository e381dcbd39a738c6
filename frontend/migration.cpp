#include "frontend/migration.h"

#include <memory>
#include <string>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/user_file_codec.h"
#include "core/xml_file.h"
#include "frontend/startup_notices.h"
#include "jumpers/player_map.h"
#include "jumpers/ski_jumper.h"

namespace
{

std::u16string UserPath(const char16_t* relative)
{
    return GetDocumentsPath(relative, false);
}

// Moves an old file into its folder below "Hovarin\Old" under its own name.
void SetAside(const std::u16string& path, const char16_t* oldFolder, const std::u16string& fileName)
{
    const std::u16string folder = UserPath(oldFolder);
    DirCreate(folder);
    FileMove(path, folder + u"\\" + fileName);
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
        const std::u16string kept = MakeUniquePathWithDash(path);
        FileMove(path, kept);
        AddStartupNotice(std::u16string(LanguageKey(u"MIGMAP")), kept + u"\n" + error.GetMessage());
    }
}

void MigrateSkiJumpers()
{
    const std::u16string folder = UserPath(u"Hovarin\\Ski Jumpers") + u"\\";
    CMFileList oldFiles(folder, u"skj", true, false);
    if (oldFiles.GetCount() == 0)
        return;
    DirCreate(UserPath(u"Hovarin\\Old\\Ski Jumpers"));
    const std::u16string mapPath = UserPath(u"Hovarin\\Offline Game") + u"\\Player Map.xml";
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
                throw CMExceptionInvalidFile(u"Invalid file: " + oldPath);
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
        SetAside(oldPath, u"Hovarin\\Old\\Ski Jumpers", name + u".skj");
    }
    map.Save(mapPath);
}

void SetAsideTeams()
{
    CMFileList oldFiles(UserPath(u"Hovarin\\Teams") + u"\\", u"skt", true, false);
    if (oldFiles.GetCount() == 0)
        return;
    DirCreate(UserPath(u"Hovarin\\Old\\Teams"));
    for (uint32_t i = 0; i < oldFiles.GetCount(); ++i)
        SetAside(oldFiles.GetPathAt(i), u"Hovarin\\Old\\Teams", oldFiles.GetName(i) + u".skt");
}

void SetAsideTeamCupSave()
{
    const std::u16string save = UserPath(u"Hovarin\\Save Game") + u"\\Team Cup.sav";
    if (FileExists(save))
        SetAside(save, u"Hovarin\\Old\\Save Game", u"Team Cup.sav");
}

void SetAsideTeamCup()
{
    const std::u16string folder = UserPath(u"Hovarin\\Team Cup");
    if (!IsDirectory(folder))
        return;
    for (const char16_t* file : {u"Teams.cfg", u"Hills.cfg", u"Settings.cfg"})
    {
        const std::u16string path = folder + u"\\" + file;
        if (FileExists(path))
            SetAside(path, u"Hovarin\\Old\\Team Cup", file);
    }
    // A folder the player still keeps other files in stays.
    try
    {
        DirRemove(folder);
    }
    catch (const CMException&)
    {
    }
}

} // namespace

void MigrateOldUserData()
{
    DirCreate(UserPath(u"Hovarin\\Old"));
    MigrateSkiJumpers();
    SetAsideTeams();
    SetAsideTeamCupSave();
    SetAsideTeamCup();
}
