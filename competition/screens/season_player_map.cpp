#include "competition/screens/season_player_map.h"

#include "competition/screens/season_screen_checks.h"
#include "competition/season_file_error.h"
#include "core/exception.h"
#include "core/language_table.h"
#include "engine/app/window_manager.h"
#include "core/file_system.h"
#include "core/user_folders.h"
#include "frontend/front_end.h"
#include "jumpers/player_map.h"

std::u16string GetSeasonFolder(const CMFrontEnd& frontEnd)
{
    return GetDocumentsPath(GetSeasonUserFolder(frontEnd.IsRuntimeMode()), true);
}

void ReadSeasonPlayerMap(CMFrontEnd& frontEnd, CMPlayerMap& map)
{
    map.Clear();
    try
    {
        map.Load(GetSeasonFolder(frontEnd) + u"Player Map.xml");
        map.RemoveMissingPlayers(*frontEnd.GetPlayerFiles());
        map.RemoveMissingSkiJumpers(*frontEnd.GetSkiJumperFiles());
    }
    catch (const CMExceptionFileNotFound&)
    {
        map.Clear();
    }
    catch (const CMException& error)
    {
        // Every member shows as a CPU jumper; the player mends the file. The
        // running season's map is told as what it is, not by its path.
        map.Clear();
        const CMLanguageTable& texts = *frontEnd.GetWindowManager()->GetLanguageTable();
        frontEnd.QueueMessage(frontEnd.IsRuntimeMode()
                                  ? DescribeSeasonError(texts, CMSeasonFileError(SeasonFile::kPlayerMap, {},
                                                                                 FindSeasonFileFault(GetSeasonFolder(frontEnd) + kPlayerMapFile, false),
                                                                                 error.GetMessage()))
                                  : error.GetMessage());
    }
}
