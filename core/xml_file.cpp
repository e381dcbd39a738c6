#include "core/xml_file.h"

#include <limits>

#include "core/exception.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"

std::unique_ptr<CMXmlElement> LoadXmlFile(CMFileReader& reader, const std::u16string& path,
                                          CMXmlFilter* filter)
{
    CMByteBuffer bytes;
    reader.Read(path, bytes);
    try
    {
        return ParseXmlBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), filter);
    }
    catch (const CMExceptionXMLSyntaxError& error)
    {
        throw CMExceptionInvalidFile(NameForMessage(reader, path) + u"\n" + error.GetMessage());
    }
}

uint32_t SaveXmlFile(CMFileWriter& writer, const CMXmlElement& root, const std::u16string& path,
                     CMByteBuffer* copy)
{
    std::u16string text;
    root.Write(text, 0);
    // The UTF-8 text ends at its first NUL; a NUL inside would cut the file
    // short, so such a tree is refused instead of being saved truncated.
    if (text.find(u'\0') != std::u16string::npos)
        throw CMExceptionInvalidData();
    const std::string utf8 = WideToUtf8(text);
    if (utf8.size() > std::numeric_limits<uint32_t>::max() - 4)
        throw CMExceptionInvalidData();
    CMByteBuffer image;
    image.reserve(utf8.size() + 4);
    image.push_back(0xEF);
    image.push_back(0xBB);
    image.push_back(0xBF);
    image.insert(image.end(), utf8.begin(), utf8.end());
    image.push_back(0);
    return writer.Write(path, image.data(), static_cast<uint32_t>(image.size()), copy);
}
