#include "competition/screens/season_player_map.h"

#include "core/exception.h"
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
        // Every member shows as a CPU jumper; the player mends the file.
        map.Clear();
        frontEnd.QueueMessage(error.GetMessage());
    }
}
