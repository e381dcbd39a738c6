#include "competition/screens/unread_entry.h"

#include "competition/screens/season_screen_checks.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "frontend/kept_file.h"
#include "frontend/unwritten_file.h"

std::u16string DescribeUnopenedEntry(CMFrontEnd& frontEnd, SeasonFile file, const std::u16string& id,
                                     const std::u16string& path)
{
    const CMLanguageTable& texts = *frontEnd.GetWindowManager()->GetLanguageTable();
    if (!frontEnd.IsRuntimeMode())
        return DescribeUnreadFile(texts, ShownUserFile(path), path);
    const SeasonFileFault fault = FindSeasonFileFault(path, false);
    // A file of an open folder that the game may not read looks damaged to
    // the season's words, which know no such file: told as what it is.
    if (fault == SeasonFileFault::kDamaged && FindUnreadFault(path) == UnreadFault::kNoAccess)
        return DescribeUnreadFile(texts, ShownSeasonFile(texts, DescribeSeasonFile(texts, file, id)), path);
    return DescribeSeasonError(texts, CMSeasonFileError(file, id, fault, std::u16string()));
}
