/*
 * Turns an exception met on the running season's files into text for the player.
 * DescribeSeasonFault checks that the fault's path lies in the Runtime folder, looks up the file's
 * name in kFileNames and puts it into a sentence chosen by the kind of fault.
 * DescribeUnsavedCompetition sets its own text above that result.
 */
#include "competition/screens/season_file_messages.h"

#include <utility>

#include "competition/screens/season_screen_checks.h"
#include "competition/season_file_error.h"
#include "competition/season_state.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"

namespace
{

// The season's files by their name in the Runtime folder, as the player
// knows them.
constexpr std::pair<const char16_t*, const char16_t*> kFileNames[] = {
    {u"Standings.xml", LanguageKey(u"SFSTAND")},
    {u"Individual Results.xml", LanguageKey(u"SFRESI")},
    {u"Team Results.xml", LanguageKey(u"SFREST")},
    {u"Settings.xml", LanguageKey(u"SFSET")},
    {u"Player Map.xml", LanguageKey(u"SFMAP")},
    {u"Individual Start List.xml", LanguageKey(u"SFLISTI")},
    {u"Team Start List.xml", LanguageKey(u"SFLISTT")},
    {u"Super Team Start List.xml", LanguageKey(u"SFLISTS")},
    {u"Calendar.xml", LanguageKey(u"SFCALN")},
};

} // namespace

std::u16string DescribeSeasonFault(const CMLanguageTable& texts, const CMException& error)
{
    const auto* fault = dynamic_cast<const CMExceptionSeasonFile*>(&error);
    const std::u16string runtime = CMSeasonState::GetRuntimeFolder();
    // The null test must come first, as the other two use the pointer. A path shorter than the
    // Runtime folder's compares unequal, so the substr below never starts past its end.
    if (fault == nullptr || fault->GetFault() == CMExceptionSeasonFile::Fault::Unreadable ||
        fault->GetPath().compare(0, runtime.size(), runtime) != 0)
        return DescribeSeasonError(texts, error.GetMessage());
    // The Runtime folder's path ends in a backslash, so what is left reads "Standings.xml" or
    // "Cups\Four Hills.xml", without a leading separator.
    const std::u16string file = fault->GetPath().substr(runtime.size());
    static const std::u16string kCups = u"Cups\\";
    // A cup with another fault goes on and, having no entry in kFileNames, is named by its quoted
    // file name.
    if (file.compare(0, kCups.size(), kCups) == 0 && fault->GetFault() == CMExceptionSeasonFile::Fault::Missing)
        return ReplaceAll(texts.GetText(u"SFCUPAWAY"), u"%1", GetFileName(file, false));
    std::u16string named;
    for (const auto& [name, key] : kFileNames)
    {
        if (file == name)
            named = texts.GetText(key);
    }
    // A file the season never names to the player: its name in the folder.
    if (named.empty())
        named = u"\"" + GetFileName(file, true) + u"\"";
    // This key stays for Unwritable; Unreadable has already returned above.
    const char16_t* key = LanguageKey(u"SFNOWRITE");
    switch (fault->GetFault())
    {
    case CMExceptionSeasonFile::Fault::Missing:
        key = LanguageKey(u"SFAWAY");
        break;
    case CMExceptionSeasonFile::Fault::Folder:
        key = LanguageKey(u"SFDIR");
        break;
    case CMExceptionSeasonFile::Fault::NotAFile:
        key = LanguageKey(u"SFNOTFILE");
        break;
    case CMExceptionSeasonFile::Fault::Unwritable:
    case CMExceptionSeasonFile::Fault::Unreadable:
        break;
    }
    return ReplaceAll(texts.GetText(key), u"%1", named);
}

std::u16string DescribeUnsavedCompetition(const CMLanguageTable& texts, const CMException& error)
{
    return texts.GetText(u"SFUNSAVED") + u"\n\n" + DescribeSeasonFault(texts, error);
}
