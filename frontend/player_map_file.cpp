/*
 * Finds the map's path and turns what loading it throws into a result the screens can act on. Load
 * only reads and reports, while LoadForWriting also clears the way for a save by having a damaged
 * file moved aside. Both hand back an empty map whenever nothing was read, so the result, not the
 * map, tells an empty file from a failed one. A caller must check for kLeft before it saves.
 */
#include "frontend/player_map_file.h"

#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/user_folders.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "frontend/kept_file.h"
#include "frontend/unwritten_file.h"
#include "jumpers/player_map.h"

namespace player_map_file
{

std::u16string GetPath(bool runtime)
{
    return GetUserFilePath(GetSeasonUserFolder(runtime), u"Player Map.xml");
}

std::u16string GetShownName(CMFrontEnd& frontEnd)
{
    const CMLanguageTable& texts = *frontEnd.GetWindowManager()->GetLanguageTable();
    return frontEnd.IsRuntimeMode() ? ShownSeasonFile(texts, texts.GetText(u"SFMAP"))
                                    : ShownUserFile(GetPath(false));
}

Outcome Load(CMFrontEnd& frontEnd, CMPlayerMap& map, std::u16string* problem)
{
    const std::u16string path = GetPath(frontEnd.IsRuntimeMode());
    try
    {
        map.Load(path);
        return Outcome::kRead;
    }
    catch (const CMExceptionFileNotFound&)
    {
        // What the map held before the call must not pass for the content of the file.
        map.Clear();
        return Outcome::kMissing;
    }
    catch (const CMException&)
    {
        map.Clear();
        if (problem != nullptr)
            *problem =
                DescribeUnreadFile(*frontEnd.GetWindowManager()->GetLanguageTable(), GetShownName(frontEnd), path);
        return Outcome::kUnread;
    }
}

// The path comes from the caller and need not be that of the current mode: in runtime mode the
// set-up's map can still be kept aside.
WriteStart LoadForWriting(CMFrontEnd& frontEnd, CMPlayerMap& map, const std::u16string& path,
                          const std::u16string& shown)
{
    try
    {
        map.Load(path);
        return WriteStart::kRead;
    }
    catch (const CMExceptionFileNotFound&)
    {
        map.Clear();
        return WriteStart::kEmpty;
    }
    catch (const CMException&)
    {
        map.Clear();
        // The running season's map is never moved aside: the season goes on
        // with it once it is mended, and a new one would lose its players.
        if (frontEnd.IsRuntimeMode() && path == GetPath(true))
            return WriteStart::kLeft;
        // Kept before the new map takes its path.
        const CMUnreadFile unread = KeepUnreadFile(*frontEnd.GetWindowManager()->GetLanguageTable(), shown, path);
        // The file still stands at the path, so a save would destroy it.
        if (!unread.kept)
            return WriteStart::kLeft;
        frontEnd.QueueMessage(unread.message);
        return WriteStart::kEmpty;
    }
}

} // namespace player_map_file
