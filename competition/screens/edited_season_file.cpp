#include "competition/screens/edited_season_file.h"

#include "competition/screens/season_screen_checks.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "frontend/unwritten_file.h"

bool WriteEditedSeasonFile(CMFrontEnd& frontEnd, SeasonFile file, const std::u16string& id,
                           const std::u16string& path, const std::function<void()>& write)
{
    const CMLanguageTable& texts = *frontEnd.GetWindowManager()->GetLanguageTable();
    const std::u16string shown = frontEnd.IsRuntimeMode()
                                     ? ShownSeasonFile(texts, DescribeSeasonFile(texts, file, id))
                                     : ShownUserFile(path);
    return WriteTellingTheFile(frontEnd, shown, path, write);
}
