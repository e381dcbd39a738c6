#include "frontend/player_map_file.h"

#include "core/exception.h"
#include "core/file_system.h"
#include "core/user_folders.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "frontend/kept_file.h"
#include "jumpers/player_map.h"

namespace player_map_file
{

std::u16string GetPath(bool runtime)
{
    return GetUserFilePath(GetSeasonUserFolder(runtime), u"Player Map.xml");
}

Outcome Load(CMPlayerMap& map, const std::u16string& path, std::u16string* error)
{
    try
    {
        map.Load(path);
        return Outcome::kRead;
    }
    catch (const CMExceptionFileNotFound&)
    {
        map.Clear();
        return Outcome::kMissing;
    }
    catch (const CMException& failure)
    {
        map.Clear();
        if (error != nullptr)
            *error = failure.GetMessage();
        return Outcome::kDamaged;
    }
}

bool LoadForWriting(CMFrontEnd& frontEnd, CMPlayerMap& map, const std::u16string& path)
{
    std::u16string error;
    const Outcome outcome = Load(map, path, &error);
    if (outcome != Outcome::kDamaged)
        return outcome == Outcome::kRead;
    // Kept before the new map takes its path; a failed rename stops the save.
    const std::u16string kept = KeepDamagedFile(path);
    frontEnd.QueueMessage(DescribeKeptFile(*frontEnd.GetWindowManager()->GetLanguageTable(), error, kept));
    return false;
}

} // namespace player_map_file
