/*
 * Fills a lookup map from XML case files and converts text through it, one UTF-16 unit at a time.
 * The Load without a reader only picks the shared archive and hands over to the other one. Loads
 * add up in the same map, and Convert only reads it.
 */
#include "core/case_table.h"

#include <memory>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/resource_pack.h"
#include "core/shown_path.h"
#include "core/xml_parser.h"

CMCaseTable* gUpperCaseTable = nullptr;
CMCaseTable* gLowerCaseTable = nullptr;

CMCaseTable::CMCaseTable() = default;
CMCaseTable::~CMCaseTable() = default;

void CMCaseTable::Load(const std::u16string& entryName)
{
    if (!gResourcePack)
        throw CMExceptionNullPointer();
    Load(*gResourcePack, entryName);
}

void CMCaseTable::Load(CMFileReader& reader, const std::u16string& entryName)
{
    CMByteBuffer bytes;
    reader.Read(entryName, bytes);
    std::unique_ptr<CMXmlElement> root;
    try
    {
        root = ParseXmlBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    catch (const CMExceptionXMLSyntaxError& error)
    {
        // The parser's message gives no entry name, so it is wrapped in an error that does. Other
        // exceptions pass through unchanged.
        throw CMExceptionInvalidFile(NameForMessage(reader, entryName) + u"\n" + error.GetMessage());
    }
    if (!root || root->GetName() != u"case")
        return;
    if (std::u16string_view(root->GetAttribute(u"version")) != u"HVR4-1.11.0")
        return;
    for (uint32_t i = 0; i < root->GetChildCount(); ++i)
    {
        const CMXmlElement* child = root->GetChild(i);
        if (child->GetName() != u"t")
            continue;
        const std::u16string_view unit = child->GetAttribute(u"a");
        // A character outside the basic plane takes two units and is skipped here too.
        if (unit.size() != 1)
            continue;
        m_mapping.insert_or_assign(unit[0], std::u16string(child->GetAttribute(u"b")));
    }
}

std::u16string CMCaseTable::Convert(std::u16string_view text) const
{
    std::u16string result;
    // Only a first guess at the size: replacements may lengthen or shorten the text.
    result.reserve(text.size());
    for (char16_t c : text)
    {
        const auto it = m_mapping.find(c);
        if (it == m_mapping.end())
            result += c;
        else
            result += it->second;
    }
    return result;
}
