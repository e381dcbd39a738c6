/*
 * Writes the files of an edited season and tells the player which one failed, under a name fit to
 * be shown. In runtime mode that name comes from the file's kind and id, otherwise from its path.
 */
#include "competition/screens/edited_season_file.h"

#include "competition/screens/season_screen_checks.h"
#include "core/exception.h"
#include "core/file_changes.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "frontend/unwritten_file.h"

std::u16string ShownChangedFile(const CMLanguageTable& texts, const std::u16string& path)
{
    const std::u16string runtime = CMSeasonState::GetRuntimeFolder();
    SeasonFile file = SeasonFile::kCalendar;
    std::u16string id;
    // Only a path inside the runtime folder can be a season file, and it is looked up by what
    // follows the folder. The starting values of file and id are used only after FindSeasonFile
    // has succeeded.
    if (path.compare(0, runtime.size(), runtime) == 0 && FindSeasonFile(path.substr(runtime.size()), file, id))
        return ShownSeasonFile(texts, DescribeSeasonFile(texts, file, id));
    return ShownUserFile(path);
}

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

bool CommitEditedSeasonFiles(CMFrontEnd& frontEnd, CMFileChanges& changes, SeasonFile file,
                             const std::u16string& id, const std::u16string& path)
{
    try
    {
        changes.Commit();
        return true;
    }
    catch (const CMException&)
    {
    }
    // Reached only when the commit failed. The change set may hold other files than the edited
    // one, so the failed path decides which is named in the message.
    const CMLanguageTable& texts = *frontEnd.GetWindowManager()->GetLanguageTable();
    const std::u16string& failed = changes.GetFailedPath();
    frontEnd.QueueMessage(
        failed == path ? DescribeUnwrittenFile(texts, ShownEditedSeasonFile(frontEnd, file, id, path), path)
                       : DescribeUnwrittenFile(texts, ShownChangedFile(texts, failed), failed, true));
    return false;
}
