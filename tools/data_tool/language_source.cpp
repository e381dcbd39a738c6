/*
 * Turns a tab-separated language source into an XML document in memory, and any such document into
 * file bytes. BuildLanguageDocument makes one pass over the meaningful lines: the first must
 * supply the display name, and each later one becomes a "string" child. WriteDocument is a
 * separate step that works on the finished tree.
 */
#include "tools/data_tool/language_source.h"

#include <set>
#include <stdexcept>

#include "core/exception.h"
#include "core/file_writer.h"
#include "core/text_conversion.h"
#include "core/xml_file.h"
#include "tools/data_tool/text_lines.h"

namespace datatool
{

namespace
{

bool IsKeyCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Converts to UTF-16 and back and compares the bytes, so bad input is reported with its file and
// line instead of being stored altered.
std::u16string Wide(const std::string& where, const std::string& utf8)
{
    const std::u16string wide = Utf8ToWide(utf8);
    // Text that is not valid UTF-8 would not survive the round trip.
    if (WideToUtf8(wide) != utf8)
        throw std::runtime_error(where + ": not UTF-8 text");
    return wide;
}

} // namespace

std::unique_ptr<CMXmlElement> BuildLanguageDocument(const std::string& sourcePath)
{
    auto root = std::make_unique<CMXmlElement>();
    root->SetName(u"language");
    root->AddAttribute(u"version", kLanguageVersion);
    bool named = false;
    std::set<std::string> keys;
    for (const CMSourceLine& line : ReadSourceLines(sourcePath))
    {
        const std::string where = sourcePath + ":" + std::to_string(line.number);
        const size_t tab = line.text.find('\t');
        if (tab == std::string::npos)
            throw std::runtime_error(where + ": expected KEY<TAB>text");
        const std::string key = line.text.substr(0, tab);
        // Only the first tab separates, so further tabs belong to the text. After the name line an
        // empty text is accepted.
        const std::string text = line.text.substr(tab + 1);
        // `named` marks whether the header line has been consumed. A second @name line falls
        // through to the key check and throws, because "@" is not a key character.
        if (!named)
        {
            if (key != "@name" || text.empty())
                throw std::runtime_error(where + ": the first line must be @name<TAB>display name");
            root->AddAttribute(u"name", Wide(where, text));
            named = true;
            continue;
        }
        if (key.empty())
            throw std::runtime_error(where + ": empty key");
        for (char c : key)
        {
            if (!IsKeyCharacter(c))
                throw std::runtime_error(where + ": bad key \"" + key + "\"");
        }
        if (!keys.insert(key).second)
            throw std::runtime_error(where + ": repeated key \"" + key + "\"");
        CMXmlElement* string = root->CreateChild();
        string->SetName(u"string");
        string->AddAttribute(u"id", Wide(where, key));
        string->AddAttribute(u"content", Wide(where, text));
    }
    // Reached only when the source had no meaningful line at all, since a wrong first line has
    // already thrown in the loop.
    if (!named)
        throw std::runtime_error(sourcePath + ": no @name line");
    return root;
}

std::string WriteDocument(const CMXmlElement& root)
{
    CMPlainFileWriter writer;
    CMByteBuffer image;
    SaveXmlFile(writer, root, u"", &image);
    return std::string(image.begin(), image.end());
}

} // namespace datatool
