/*
 * Names, checks and opens the stored ski jumpers that the lists offer. The key leads to a path
 * through the front end's file list, and a load that throws is what marks a file as unread. The
 * cause is then looked up on disk by the functions of kept_file, as a few words for a row or as a
 * whole message.
 */
#include "frontend/listed_ski_jumper.h"

#include "core/exception.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "frontend/kept_file.h"
#include "frontend/ski_jumper_edit_screen.h"
#include "frontend/unwritten_file.h"
#include "jumpers/ski_jumper.h"

std::u16string ShownSkiJumperFile(CMFrontEnd& frontEnd, const std::u16string& key, const std::u16string& path)
{
    const CMLanguageTable& texts = *frontEnd.GetWindowManager()->GetLanguageTable();
    // The path is used only outside a running season. Within one, the shortened key fills the %1
    // of SFNJUMPER, and ShownSeasonFile gets the result.
    return frontEnd.IsRuntimeMode() ? ShownSeasonFile(texts, ReplaceAll(texts.GetText(u"SFNJUMPER"), u"%1",
                                                                        ShortenForMessage(key)))
                                    : ShownUserFile(path);
}

std::u16string FindSkiJumperUnreadCause(CMFrontEnd& frontEnd, const std::u16string& key)
{
    const std::u16string path = frontEnd.GetSkiJumperFiles()->GetPath(key);
    // A folder in his file's place is not listed, so it is looked for.
    if (!FileExists(path))
        return std::u16string();
    try
    {
        // A trial load into a temporary: only whether it throws counts, and the jumper read is
        // dropped at once.
        CMSkiJumper().Load(path);
        return std::u16string();
    }
    catch (const CMException&)
    {
        return DescribeUnreadCause(*frontEnd.GetWindowManager()->GetLanguageTable(), FindUnreadFault(path));
    }
}

bool EditListedSkiJumper(CMFrontEnd& frontEnd, const std::u16string& key)
{
    try
    {
        // Loads before the push below, so a file that fails leaves the stack of screens as it was.
        frontEnd.GetSkiJumperEditScreen()->Edit(key);
    }
    catch (const CMException&)
    {
        // Told as what stands there now; the file is left for the player to
        // mend (a jumper is only read here, never written).
        const std::u16string path = frontEnd.GetSkiJumperFiles()->GetPath(key);
        frontEnd.ShowMessage(DescribeUnreadFile(*frontEnd.GetWindowManager()->GetLanguageTable(),
                                                ShownSkiJumperFile(frontEnd, key, path), path));
        return false;
    }
    frontEnd.PushScreen(ScreenId::SkiJumperEdit);
    return true;
}
