/*
 * Reads the lists of key texts and RSA key ids, and builds the XML document that holds them. Both
 * readers take their lines from ReadSourceLines, check each id with CheckId, refuse repeats and
 * keep file order. MakeKeysXml does not read the lists itself: the caller passes in what the
 * readers returned, and it loads one PEM file per RSA id. Errors in a list are thrown with path
 * and line number.
 */
#include "tools/data_tool/key_settings.h"

#include <set>
#include <stdexcept>

#include "core/file_writer.h"
#include "core/program_keys.h"
#include "core/text_conversion.h"
#include "core/xml_element.h"
#include "core/xml_file.h"
#include "tools/data_tool/rsa_key.h"
#include "tools/data_tool/text_lines.h"

namespace datatool
{

namespace
{

// MakeKeysXml turns an RSA id into a file name, so a separator or a dot must not get through here.
bool IsIdCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

void CheckId(const std::string& path, size_t line, const std::string& id)
{
    if (id.empty())
        throw std::runtime_error(path + ":" + std::to_string(line) + ": empty id");
    for (char c : id)
    {
        if (!IsIdCharacter(c))
            throw std::runtime_error(path + ":" + std::to_string(line) + ": bad id \"" + id + "\"");
    }
}

} // namespace

// The first tab splits the line, so "a<TAB>b<TAB>c" gives id "a" and value "b<TAB>c", and an empty
// value is accepted. The set only detects repeats; the vector keeps the order of the file.
std::vector<std::pair<std::string, std::string>> ReadKeyTexts(const std::string& path)
{
    std::vector<std::pair<std::string, std::string>> texts;
    std::set<std::string> seen;
    for (const CMSourceLine& line : ReadSourceLines(path))
    {
        const size_t tab = line.text.find('\t');
        if (tab == std::string::npos)
            throw std::runtime_error(path + ":" + std::to_string(line.number) + ": expected id<TAB>value");
        std::string id = line.text.substr(0, tab);
        CheckId(path, line.number, id);
        if (!seen.insert(id).second)
            throw std::runtime_error(path + ":" + std::to_string(line.number) + ": repeated id \"" + id +
                                     "\"");
        texts.emplace_back(std::move(id), line.text.substr(tab + 1));
    }
    return texts;
}

// The whole file is read and checked before the search, so a malformed line anywhere throws even
// when the wanted id stands above it.
std::string FindKeyText(const std::string& path, const std::string& id)
{
    for (const auto& [name, value] : ReadKeyTexts(path))
    {
        if (name == id)
            return value;
    }
    throw std::runtime_error(path + ": no key text \"" + id + "\"");
}

// The id ends at the first space or tab: "main 1024" gives "main". An indented line gives an empty
// id and throws, and the same id with another size still counts as a repeat.
std::vector<std::string> ReadRsaKeyIds(const std::string& path)
{
    std::vector<std::string> ids;
    std::set<std::string> seen;
    for (const CMSourceLine& line : ReadSourceLines(path))
    {
        // "id" or "id bits": the key's size only matters when it is made.
        const std::string id = line.text.substr(0, line.text.find_first_of(" \t"));
        CheckId(path, line.number, id);
        if (!seen.insert(id).second)
            throw std::runtime_error(path + ":" + std::to_string(line.number) + ": repeated id \"" + id +
                                     "\"");
        ids.push_back(id);
    }
    return ids;
}

std::string MakeKeysXml(const std::string& keyDir, const std::vector<std::string>& rsaIds,
                        const std::vector<std::pair<std::string, std::string>>& texts)
{
    CMXmlElement root;
    root.SetName(u"keys");
    root.AddAttribute(u"version", CMProgramKeys::kVersion);
    for (const std::string& id : rsaIds)
    {
        // The pair loaded here includes the private exponent; only the public exponent and the
        // modulus may go into the element.
        const CMRsaKeyPair key = LoadRsaKey(keyDir + "/" + id + ".pem");
        CMXmlElement* element = root.CreateChild();
        element->SetName(u"rsa");
        element->AddAttribute(u"id", Utf8ToWide(id));
        element->AddAttribute(u"exponent", ExponentText(key));
        element->AddAttribute(u"modulus", ModulusText(key));
    }
    for (const auto& [id, value] : texts)
    {
        CMXmlElement* element = root.CreateChild();
        element->SetName(u"text");
        element->AddAttribute(u"id", Utf8ToWide(id));
        element->AddAttribute(u"value", Utf8ToWide(value));
    }
    CMPlainFileWriter writer;
    CMByteBuffer image;
    SaveXmlFile(writer, root, u"", &image);
    return std::string(image.begin(), image.end());
}

} // namespace datatool
