/*
 * Lists the language files of a folder as bare names and looks names up among them. Enumerate
 * finds the program folder and hands it to EnumerateFolder, which replaces the whole list, so an
 * index holds only until the next listing.
 */
#include "setup/language_list.h"

#include <algorithm>

#include "core/exception.h"
#include "platform/file_system.h"
#include "platform/process.h"

namespace setup
{
namespace
{

const char kExtension[] = ".lan";
constexpr size_t kExtensionLength = sizeof kExtension - 1;

} // namespace

bool CompareLanguageNames(const std::string& a, const std::string& b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
    {
        // Plain char may be signed, which would sort bytes from 128 up, such as those of UTF-8
        // letters, before ASCII.
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

CMLanguageList::CMLanguageList() = default;

CMLanguageList::~CMLanguageList() = default;

void CMLanguageList::Enumerate()
{
    std::string programFolder;
    if (!platform::GetExecutableFolder(programFolder))
        throw CMException(u"Failed to get the module file name.");
    EnumerateFolder(programFolder);
}

void CMLanguageList::EnumerateFolder(const std::string& programFolder)
{
    // Emptied first, so a folder that cannot be listed leaves no names from an earlier call.
    m_names.clear();
    std::vector<platform::FolderEntry> entries;
    if (platform::ListFolder(platform::FromSystemPath(programFolder + "/Data Files/Languages"), entries) !=
        platform::FileStatus::Ok)
        return;
    for (const platform::FolderEntry& entry : entries)
    {
        // The name's own bytes, whatever they are.
        std::string name;
        // The length test keeps the subtraction from wrapping, and the extension must match in
        // case: "English.lan" has 11 bytes and is kept as its first 7.
        if (!platform::ToSystemPath(entry.name, name) || name.size() < kExtensionLength ||
            name.compare(name.size() - kExtensionLength, kExtensionLength, kExtension) != 0)
            continue;
        m_names.push_back(name.substr(0, name.size() - kExtensionLength));
    }
    std::sort(m_names.begin(), m_names.end(), CompareLanguageNames);
}

int32_t CMLanguageList::Find(const std::string& name) const
{
    for (size_t i = 0; i < m_names.size(); ++i)
    {
        if (m_names[i] == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

} // namespace setup
