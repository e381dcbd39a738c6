#include "competition/screens/edited_season_file.h"

#include "competition/screens/season_screen_checks.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "frontend/unwritten_file.h"

std::u16string ShownEditedSeasonFile(CMFrontEnd& frontEnd, SeasonFile file, const std::u16string& id,
                                     const std::u16string& path)
{
    const CMLanguageTable& texts = *frontEnd.GetWindowManager()->GetLanguageTable();
    return frontEnd.IsRuntimeMode() ? ShownSeasonFile(texts, DescribeSeasonFile(texts, file, id))
                                    : ShownUserFile(path);
}

bool WriteEditedSeasonFile(CMFrontEnd& frontEnd, SeasonFile file, const std::u16string& id,
                           const std::u16string& path, const std::function<void()>& write)
{
    return WriteTellingTheFile(frontEnd, ShownEditedSeasonFile(frontEnd, file, id, path), path, write);
}
