/*
 * Turns a language document into a map from key to decoded text and answers lookups from it. Load
 * parses the document first, then empties the table and fills it from the root's children. Content
 * is decoded once, at load, so lookups hand out stored strings by reference. A missing key gives a
 * shared placeholder rather than an error; HasText tells the two apart.
 */
#include "core/language_table.h"

#include "core/append_replacing.h"
#include "core/exception.h"
#include "core/shown_path.h"
#include "core/xml_file.h"

namespace
{

// A function-local object, so tables used during static start-up still find it.
const std::u16string& MissingText()
{
    static const std::u16string text = u"!";
    return text;
}

// "|" is a line break and "¤" a bar that stays a bar, so both passes read the
// original content.
std::u16string DecodeContent(const std::u16string& content)
{
    std::u16string text;
    text.reserve(content.size());
    // Each mark is replaced by one character, so the reserved size is enough. "a|b¤c" becomes "a",
    // a line break, then "b|c".
    AppendReplacing(text, content, {{u'|', u"\n"}, {u'\u00A4', u"|"}});
    return text;
}

} // namespace

CMLanguageTable::CMLanguageTable() = default;
CMLanguageTable::~CMLanguageTable() = default;

void CMLanguageTable::Load(CMFileReader& reader, const std::u16string& path, const std::u16string& version)
{
    // Parsing comes before Clear, so an exception from here leaves the loaded texts as they were.
    const std::unique_ptr<CMXmlElement> root = LoadXmlFile(reader, path);
    Clear();
    if (!root || root->GetName() != u"language")
        throw CMExceptionInvalidFile(NameForMessage(reader, path));
    if (root->GetAttribute(u"version") != version)
        throw CMExceptionInvalidVersion(NameForMessage(reader, path));
    m_name = root->GetAttribute(u"name");
    for (uint32_t i = 0; i < root->GetChildCount(); ++i)
    {
        const CMXmlElement* child = root->GetChild(i);
        if (child->GetName() != u"string")
            continue;
        std::u16string id = child->GetAttribute(u"id");
        m_texts.insert_or_assign(std::move(id), DecodeContent(child->GetAttribute(u"content")));
    }
}

const std::u16string& CMLanguageTable::GetText(std::u16string_view key) const
{
    // The map's std::less<> compares a string view directly with the stored keys, so no temporary
    // string is built for a lookup.
    const auto it = m_texts.find(key);
    return it == m_texts.end() ? MissingText() : it->second;
}

bool CMLanguageTable::HasText(std::u16string_view key) const
{
    return m_texts.find(key) != m_texts.end();
}

void CMLanguageTable::Clear()
{
    m_texts.clear();
    m_name.clear();
}
