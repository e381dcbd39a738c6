/*
 * Turns program paths into the text shown in messages and takes the documents folder out of
 * finished messages. PathForMessage and WithoutDocumentsFolder both use GetPathForDisplay, so the
 * folder is searched for in the form in which the paths were written.
 */
#include "core/shown_path.h"

#include "core/exception.h"
#include "core/file_reader.h"
#include "core/file_system.h"
#include "core/text_conversion.h"
#include "platform/file_system.h"

std::u16string PathForMessage(const std::u16string& path)
{
    // No path (a file read from memory) names no folder either.
    if (path.empty())
        return {};
    return ShortenForMessage(Utf8ToWide(platform::GetPathForDisplay(path)));
}

std::u16string NameForMessage(const CMFileReader& reader, const std::u16string& name)
{
    // The signed and protected readers read from disk too.
    if (dynamic_cast<const CMPlainFileReader*>(&reader) != nullptr)
        return PathForMessage(name);
    return name;
}

std::u16string WithoutDocumentsFolder(const std::u16string& message)
{
    std::u16string folder = Utf8ToWide(platform::GetPathForDisplay(GetDocumentsPath()));
    // The closing slash keeps "/docs" from matching in "/docs2/a" and is removed too: "/docs/a"
    // becomes "a".
    if (folder.empty() || folder.back() != u'/')
        folder.push_back(u'/');
    std::u16string out;
    size_t start = 0;
    for (size_t found = message.find(folder); found != std::u16string::npos;
         found = message.find(folder, start))
    {
        out.append(message, start, found - start);
        start = found + folder.size();
    }
    out.append(message, start, std::u16string::npos);
    return out;
}
