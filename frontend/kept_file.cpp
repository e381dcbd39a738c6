/*
 * Finds out why a file could not be read, words it for the player and moves a damaged file aside.
 * FindUnreadFault looks at the disk as it is at the call, not as it was when the read failed. Its
 * answer picks the text and decides whether KeepUnreadFile renames anything.
 */
#include "frontend/kept_file.h"

#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "frontend/unwritten_file.h"
#include "platform/file_system.h"

UnreadFault FindUnreadFault(const std::u16string& path)
{
    // Looked at right after the failure: what stands there tells why.
    if (IsDirectory(path))
        return UnreadFault::kFolder;
    if (FileExists(path) && !IsFile(path))
        return UnreadFault::kNotAFile;
    // Behind a folder that does not open, the file seems away.
    if (!FileExists(path))
        return UnreadFault::kNoAccess;
    // The content is not read again: a refused open means no access, and a file that opens counts
    // as damaged.
    platform::File file;
    return file.OpenForReading(path) == platform::FileStatus::AccessDenied ? UnreadFault::kNoAccess
                                                                           : UnreadFault::kDamaged;
}

namespace
{

std::u16string Describe(const CMLanguageTable& texts, UnreadFault fault, const std::u16string& shown)
{
    // Indexed by the value of UnreadFault, so the keys must stay in the order of the enum: kFolder
    // is 1 and picks RDDIR.
    static const char16_t* const kKeys[] = {LanguageKey(u"RDBAD"), LanguageKey(u"RDDIR"), LanguageKey(u"RDNOFILE"),
                                            LanguageKey(u"RDNOACCESS")};
    return ReplaceAll(texts.GetText(kKeys[static_cast<size_t>(fault)]), u"%1", shown);
}

} // namespace

std::u16string DescribeUnreadCause(const CMLanguageTable& texts, UnreadFault fault)
{
    // In the order of the enum as well; a new fault needs a key in both tables.
    static const char16_t* const kKeys[] = {LanguageKey(u"RDROWBAD"), LanguageKey(u"RDROWDIR"),
                                            LanguageKey(u"RDROWNOFILE"), LanguageKey(u"RDROWNOACCESS")};
    return texts.GetText(kKeys[static_cast<size_t>(fault)]);
}

std::u16string DescribeUnreadFile(const CMLanguageTable& texts, const std::u16string& shown,
                                  const std::u16string& path)
{
    return Describe(texts, FindUnreadFault(path), shown);
}

std::u16string KeepDamagedFile(const std::u16string& path)
{
    const std::u16string kept = MakeUniquePathWithDash(path);
    FileRename(path, kept);
    return kept;
}

CMUnreadFile KeepUnreadFile(const CMLanguageTable& texts, const std::u16string& shown, const std::u16string& path)
{
    const UnreadFault fault = FindUnreadFault(path);
    if (fault != UnreadFault::kDamaged)
        return CMUnreadFile{false, Describe(texts, fault, shown)};
    try
    {
        // After this rename FindUnreadFault would find nothing at the path and answer kNoAccess,
        // so the message uses the fault found before it.
        const std::u16string kept = KeepDamagedFile(path);
        return CMUnreadFile{true, Describe(texts, fault, shown) + u"\n\n" + texts.GetText(u"KEPTFILE") + u"\n" +
                                      ShownUserFile(kept)};
    }
    catch (const CMException&)
    {
        // A rename that throws ends here instead of passing on, and the false tells the screen not
        // to write to the path.
        return CMUnreadFile{false, ReplaceAll(texts.GetText(u"RDNOKEEP"), u"%1", shown)};
    }
}

std::u16string DescribeLeftFile(const CMLanguageTable& texts, const std::u16string& shown, const std::u16string& path,
                                bool alsoRewritten)
{
    const UnreadFault fault = FindUnreadFault(path);
    // The two other faults, kDamaged and kNoAccess, share the text below, where alsoRewritten
    // alone picks the key.
    if (fault == UnreadFault::kFolder || fault == UnreadFault::kNotAFile)
        return DescribeUnwrittenFile(texts, shown, path, alsoRewritten);
    return ReplaceAll(texts.GetText(alsoRewritten ? u"EDALSOUNREAD" : u"EDUNREAD"), u"%1", shown);
}
