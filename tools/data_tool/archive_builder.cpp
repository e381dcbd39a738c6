/*
 * Gathers files from folders and lays them out as the two unsigned halves of a game archive.
 * Collection maps each file to a backslash-separated entry name, and the sorted list feeds the
 * layout step, which appends each file's bytes to one buffer while recording its offset and size
 * in an XML index. Both results are built in memory, so an exception leaves the caller's buffers
 * unchanged.
 */
#include "tools/data_tool/archive_builder.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <stdexcept>

#include "core/text_conversion.h"
#include "core/xml_element.h"
#include "tools/data_tool/language_source.h"
#include "tools/data_tool/text_lines.h"

namespace datatool
{

std::vector<CMArchiveInput> CollectArchiveEntries(const std::vector<std::string>& folders)
{
    namespace fs = std::filesystem;
    // Keyed by entry name, so duplicates across folders surface and the order follows UTF-16
    // units, not the order in which the directory walk meets the files.
    std::map<std::u16string, std::string> found;
    for (const std::string& folder : folders)
    {
        if (!fs::is_directory(folder))
            continue;
        for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator();
             ++it)
        {
            const std::string leaf = it->path().filename().string();
            if (!leaf.empty() && leaf[0] == '.')
            {
                // Without this the walk would still descend into a dot folder, since continue only
                // skips the folder's own entry.
                if (it->is_directory())
                    it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file())
                continue;
            std::u16string name;
            for (const fs::path& part : fs::relative(it->path(), folder))
            {
                const std::string text = part.string();
                if (text.find('\\') != std::string::npos)
                    throw std::runtime_error(it->path().string() + ": a backslash in a file name");
                if (!name.empty())
                    name += u'\\';
                name += Utf8ToWide(text);
            }
            const auto [at, added] = found.emplace(name, it->path().string());
            if (!added)
                throw std::runtime_error("the archive entry " + WideToUtf8(name) + " comes from both " +
                                         at->second + " and " + it->path().string());
        }
    }
    std::vector<CMArchiveInput> entries;
    for (auto& [name, path] : found)
        entries.push_back({name, path});
    return entries;
}

void BuildArchiveBodies(const std::vector<CMArchiveInput>& entries, const std::u16string& version,
                        const std::u16string& dataName, CMByteBuffer& indexBody, CMByteBuffer& dataBody)
{
    // Offsets count from the start of this buffer, version text included. With version
    // "HVR4-1.12.3", 11 units plus the 0 unit take 24 bytes, so the first entry has offset 24.
    CMByteBuffer data;
    for (char16_t unit : version + u'\0')
    {
        data.push_back(static_cast<uint8_t>(unit));
        data.push_back(static_cast<uint8_t>(unit >> 8));
    }
    CMXmlElement root;
    root.SetName(u"resourcelist");
    root.AddAttribute(u"version", version);
    root.AddAttribute(u"file", dataName);
    // The signed file adds 256 bytes to the body, which must stay countable.
    constexpr uint64_t kLimit = std::numeric_limits<uint32_t>::max() - 256;
    for (const CMArchiveInput& entry : entries)
    {
        const std::string bytes = ReadWholeFile(entry.path);
        // Checked before appending, in 64 bits, so the narrowing casts of offset and size below
        // cannot lose digits.
        if (data.size() + bytes.size() > kLimit)
            throw std::runtime_error("the archive's data file would exceed 4 GiB");
        CMXmlElement* file = root.CreateChild();
        file->SetName(u"file");
        file->AddAttribute(u"id", entry.name);
        file->AddAttribute(u"offset", UnsignedToText(static_cast<uint32_t>(data.size())));
        file->AddAttribute(u"size", UnsignedToText(static_cast<uint32_t>(bytes.size())));
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    const std::string index = WriteDocument(root);
    indexBody.assign(index.begin(), index.end());
    dataBody.swap(data);
}

} // namespace datatool
