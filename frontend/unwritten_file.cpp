/*
 * Turns failed writes and deletions of the player's files into queued messages.
 * WriteTellingTheFile runs the caller's write and, on a CMException, lets DescribeUnwrittenFile
 * look at the path and put the shown name into a text; DeleteTellingTheFile uses one fixed text
 * instead. Nothing is kept between calls, and an exception of another type passes on to the
 * caller.
 */
#include "frontend/unwritten_file.h"

#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"

std::u16string ShownUserFile(const std::u16string& path)
{
    // PathForMessage runs first, so WithoutDocumentsFolder must recognise the folder in the form
    // that PathForMessage returns.
    return u"\"" + WithoutDocumentsFolder(PathForMessage(path)) + u"\"";
}

std::u16string ShownSeasonFile(const CMLanguageTable& texts, const std::u16string& what)
{
    return ReplaceAll(texts.GetText(u"EDSEASON"), u"%1", what);
}

std::u16string DescribeUnwrittenFile(const CMLanguageTable& texts, const std::u16string& shown,
                                     const std::u16string& path, bool alsoRewritten)
{
    // Looked at right after the failure: what stands there tells why.
    const char16_t* key = alsoRewritten ? LanguageKey(u"EDALSONOWRITE") : LanguageKey(u"EDNOWRITE");
    // A folder is told apart first; the second test then takes what exists without being a file. A
    // plain file or an empty path keeps the key chosen above.
    if (IsDirectory(path))
        key = alsoRewritten ? LanguageKey(u"EDALSODIR") : LanguageKey(u"EDDIR");
    else if (FileExists(path) && !IsFile(path))
        key = alsoRewritten ? LanguageKey(u"EDALSONOFILE") : LanguageKey(u"EDNOFILE");
    return ReplaceAll(texts.GetText(key), u"%1", shown);
}

bool WriteTellingTheFile(CMFrontEnd& frontEnd, const std::u16string& shown, const std::u16string& path,
                         const std::function<void()>& write)
{
    try
    {
        write();
        return true;
    }
    catch (const CMException&)
    {
        frontEnd.QueueMessage(DescribeUnwrittenFile(*frontEnd.GetWindowManager()->GetLanguageTable(), shown, path));
        return false;
    }
}

bool DeleteTellingTheFile(CMFrontEnd& frontEnd, const std::u16string& shown, const std::u16string& path)
{
    try
    {
        FileDelete(path);
        return true;
    }
    catch (const CMException&)
    {
        const CMLanguageTable& texts = *frontEnd.GetWindowManager()->GetLanguageTable();
        frontEnd.QueueMessage(ReplaceAll(texts.GetText(u"EDNODELETE"), u"%1", shown));
        return false;
    }
}
