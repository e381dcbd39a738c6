/*
 * Turns the result of the journal's recovery into at most one start-up notice. The outcome selects
 * the text, and the detail is either the list of files or the one path concerned. The notices are
 * only queued here; the front end shows them later.
 */
#include "frontend/cut_short_change.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/file_change_journal.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "frontend/startup_notices.h"
#include "frontend/unwritten_file.h"

namespace
{

// One line a file, each once, as the player knows it.
std::u16string ListFiles(const std::vector<std::u16string>& paths)
{
    std::vector<std::u16string> told;
    std::u16string files;
    for (const std::u16string& path : paths)
    {
        // Compares the stored paths, not the names shown, and keeps the order of first appearance.
        if (std::find(told.begin(), told.end(), path) != told.end())
            continue;
        told.push_back(path);
        files += (files.empty() ? u"" : u"\n") + ShownUserFile(path);
    }
    return files;
}

} // namespace

void UndoCutShortChange()
{
    using Outcome = CMFileChangeJournal::Recovery::Outcome;
    const CMFileChangeJournal::Recovery recovery = CMFileChangeJournal::UndoCutShortChange();
    switch (recovery.outcome)
    {
    case Outcome::kNone:
        return;
    case Outcome::kUndone:
        AddStartupNotice(std::u16string(LanguageKey(u"FCUNDONE")), ListFiles(recovery.files));
        return;
    case Outcome::kChangedSince:
        AddStartupNotice(std::u16string(LanguageKey(u"FCCHANGED")), ListFiles(recovery.files));
        return;
    case Outcome::kBlocked:
    {
        // Looked at now: what stands there tells the way on.
        const char16_t* key = LanguageKey(u"FCBLOCKED");
        // The general text stays when an ordinary file stands there or nothing does; a folder, or
        // something else that is no file, gets its own text.
        if (IsDirectory(recovery.path))
            key = LanguageKey(u"FCBLOCKEDDIR");
        else if (FileExists(recovery.path) && !IsFile(recovery.path))
            key = LanguageKey(u"FCBLOCKEDNOFILE");
        AddStartupNotice(key, ShownUserFile(recovery.path));
        return;
    }
    case Outcome::kDamaged:
        AddStartupNotice(std::u16string(LanguageKey(u"FCDAMAGED")), ShownUserFile(recovery.path));
        return;
    }
}
