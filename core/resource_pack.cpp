/*
 * Loads a resource index and the data image it names, checks them against each other, and then
 * serves entries from memory. Both constructors go through Build, which works on local objects and
 * fills the members last. Read does no bounds check of its own: it relies on Build having checked
 * every entry against the image, so index and image must only be replaced together.
 */
#include "core/resource_pack.h"

#include <memory>

#include "core/exception.h"
#include "core/shown_path.h"
#include "core/signed_file_reader.h"
#include "core/text_conversion.h"
#include "core/xml_file.h"

namespace
{

// Whether the image starts with the version text in UTF-16LE and a 0 unit.
bool StartsWithVersion(const CMByteBuffer& image, const std::u16string& version)
{
    // Two bytes for each unit and two for the closing 0: version "1.0" needs 8 bytes.
    const size_t needed = 2 * (version.size() + 1);
    if (image.size() < needed)
        return false;
    // Runs one step past the text to compare the 0 unit as well; otherwise "1.0" would also accept
    // an image that starts with "1.01".
    for (size_t i = 0; i <= version.size(); ++i)
    {
        const char16_t unit = i < version.size() ? version[i] : u'\0';
        if (image[2 * i] != static_cast<uint8_t>(unit) || image[2 * i + 1] != static_cast<uint8_t>(unit >> 8))
            return false;
    }
    return true;
}

} // namespace

CMResourcePack::CMResourcePack(const std::u16string& indexName, const std::u16string& version,
                               const std::u16string& exponentText, const std::u16string& modulusText)
{
    // A local reader is enough, since Build keeps its own index and image and does not hold on to
    // the reader.
    CMSignedFileReader reader(exponentText, modulusText);
    Build(indexName, version, reader);
}

CMResourcePack::CMResourcePack(const std::u16string& indexName, const std::u16string& version,
                               CMFileReader& reader)
{
    Build(indexName, version, reader);
}

void CMResourcePack::Build(const std::u16string& indexName, const std::u16string& version,
                           CMFileReader& reader)
{
    std::map<std::u16string, Entry> index;
    std::u16string dataName;
    {
        // The inner block frees the XML tree before the data file is loaded; only the index and
        // the data file name outlive it.
        const std::unique_ptr<CMXmlElement> root = LoadXmlFile(reader, indexName);
        if (!root || root->GetName() != u"resourcelist")
            throw CMExceptionInvalidFile(NameForMessage(reader, indexName));
        if (root->GetAttribute(u"version") != version)
            throw CMExceptionInvalidVersion(NameForMessage(reader, indexName));
        for (uint32_t i = 0; i < root->GetChildCount(); ++i)
        {
            const CMXmlElement* child = root->GetChild(i);
            if (child->GetName() != u"file")
                continue;
            std::u16string id = child->GetAttribute(u"id");
            Entry entry;
            entry.size = TextToUnsigned(child->GetAttribute(u"size"));
            entry.offset = TextToUnsigned(child->GetAttribute(u"offset"));
            index.emplace(std::move(id), entry);
        }
        dataName = root->GetAttribute(u"file");
    }

    auto data = std::make_unique<CMByteBuffer>();
    reader.Read(dataName, *data);
    if (!StartsWithVersion(*data, version))
        throw CMExceptionInvalidVersion(NameForMessage(reader, dataName));
    // Every entry must lie inside the image, so that a read never leaves it.
    for (const auto& [name, entry] : index)
    {
        // Added in 64 bits, as a 32-bit sum could wrap: offset 4294967295 with size 2 would give 1
        // and pass. An entry may end exactly at the end of the image.
        if (static_cast<uint64_t>(entry.offset) + entry.size > data->size())
            throw CMExceptionInvalidFile(NameForMessage(reader, dataName));
    }
    m_index = std::move(index);
    // Until this line the unique_ptr owns the image and frees it if a check throws; release hands
    // it over to m_data.
    m_data.Reset(data.release());
}

uint32_t CMResourcePack::Read(const std::u16string& name, CMByteBuffer& out)
{
    const auto found = m_index.find(name);
    if (found == m_index.end())
        throw CMExceptionFileNotFound(name);
    const Entry& entry = found->second;
    const uint8_t* start = m_data->data() + entry.offset;
    // Replaces whatever `out` held; an entry of size 0 leaves it empty.
    out.assign(start, start + entry.size);
    return entry.size;
}

bool CMResourcePack::Exists(const std::u16string& name)
{
    return m_index.find(name) != m_index.end();
}

std::vector<std::u16string> CMResourcePack::GetEntryNames() const
{
    std::vector<std::u16string> names;
    names.reserve(m_index.size());
    for (const auto& item : m_index)
        names.push_back(item.first);
    return names;
}
