// hvr4-season-seed <season set folder>: gives a new player a season to
// start: the roster's ski jumpers, teams, super teams and cups go into the
// player's folders of those names when a folder is empty, and its set-up
// files into "Hovarin\Offline Game" when that holds none, with the first
// jumper of the start list mapped to the default player "Player". Used by
// ./play.
#include <cstdio>
#include <string>

#include "core/exception.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "jumpers/player_map.h"
#include "jumpers/season/start_lists.h"
#include "tools/run_on_argument.h"

namespace
{

constexpr const char16_t* kFolders[] = {u"Ski Jumpers", u"Teams", u"Super Teams", u"Cups"};
constexpr const char16_t* kSetUpFiles[] = {u"Calendar.xml", u"Settings.xml", u"Individual Start List.xml",
                                           u"Team Start List.xml", u"Super Team Start List.xml"};

} // namespace

int main(int argc, char** argv)
{
    return toolsupport::RunOnArgument(
        argc, argv, "hvr4-season-seed", "<season set folder>",
        [](const std::u16string& setFolder)
        {
            const std::u16string set = setFolder + u"/";
            DirCreate(GetDocumentsPath());
            DirCreate(GetDocumentsPath(kUserFolder, false));
            for (const char16_t* folder : kFolders)
            {
                const std::u16string target = GetDocumentsPath(GetUserSubfolder(kUserFolder, folder), true);
                DirCreate(GetDocumentsPath(GetUserSubfolder(kUserFolder, folder), false));
                if (CMFileList(target, u"xml", true, false).GetCount() != 0)
                    continue;
                SyncFolderFiles(set + folder + u"/", target, u"xml", true, false, false);
                std::printf("Copied the season roster's %s\n", WideToUtf8(folder).c_str());
            }
            const std::u16string setUp = GetDocumentsPath(kOfflineGameFolder, true);
            DirCreate(GetDocumentsPath(kOfflineGameFolder, false));
            if (CMFileList(setUp, u"xml", true, false).GetCount() != 0)
                return 0;
            for (const char16_t* file : kSetUpFiles)
                FileCopy(set + file, setUp + file);
            CMIndividualStartList list;
            list.Load(setUp + u"Individual Start List.xml");
            if (list.GetCount() != 0)
            {
                CMPlayerMap map;
                map.Set(list.Get(0), u"Player");
                map.Save(setUp + u"Player Map.xml");
            }
            std::printf("Set up an offline season in Hovarin/Offline Game\n");
            return 0;
        });
}
