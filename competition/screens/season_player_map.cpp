#include "competition/screens/season_player_map.h"

#include "competition/screens/season_screen_checks.h"
#include "competition/season_file_error.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/user_folders.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "frontend/kept_file.h"
#include "frontend/unwritten_file.h"
#include "jumpers/player_map.h"

std::u16string GetSeasonFolder(const CMFrontEnd& frontEnd)
{
    return GetDocumentsPath(GetSeasonUserFolder(frontEnd.IsRuntimeMode()), true);
}

void ReadSeasonPlayerMap(CMFrontEnd& frontEnd, CMPlayerMap& map)
{
    map.Clear();
    const std::u16string path = GetSeasonFolder(frontEnd) + kPlayerMapFile;
    try
    {
        // The running season's map is told as what it is, not by its path.
        if (frontEnd.IsRuntimeMode())
            ReadSeasonFile(SeasonFile::kPlayerMap, {}, [&] { map.Load(path); });
        else
            map.Load(path);
        map.RemoveMissingPlayers(*frontEnd.GetPlayerFiles());
        map.RemoveMissingSkiJumpers(*frontEnd.GetSkiJumperFiles());
    }
    catch (const CMExceptionFileNotFound&)
    {
        map.Clear();
    }
    catch (const CMSeasonFileError& error)
    {
        // Every member shows as a CPU jumper; the player mends the file. One
        // that is away is the season screen's to tell before a start.
        map.Clear();
        if (error.GetFault() != SeasonFileFault::kAway)
            frontEnd.QueueMessage(DescribeSeasonError(*frontEnd.GetWindowManager()->GetLanguageTable(), error));
    }
    catch (const CMException&)
    {
        // The set-up's map, told by its path below the documents folder.
        map.Clear();
        frontEnd.QueueMessage(
            DescribeUnreadFile(*frontEnd.GetWindowManager()->GetLanguageTable(), ShownUserFile(path), path));
    }
}
