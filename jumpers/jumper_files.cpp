/*
 * Turns file bytes into XML documents and reading failures into messages that name the file.
 * LoadDocument reads under a size limit and passes the bytes to ParseDocument, which also serves
 * callers that already have them.
 */
#include "jumpers/jumper_files.h"

#include "core/exception.h"
#include "core/file_system.h"
#include "core/shown_path.h"
#include "core/xml_parser.h"

namespace jumper_files
{

std::unique_ptr<CMXmlElement> LoadDocument(CMFileReader& reader, const std::u16string& path)
{
    CMByteBuffer bytes;
    if (!reader.ReadWithin(path, bytes, kMaxFileSize))
        throw CMExceptionInvalidFile(NameForMessage(reader, path));
    return ParseDocument(bytes, reader, path);
}

std::unique_ptr<CMXmlElement> ParseDocument(const CMByteBuffer& bytes, const CMFileReader& reader,
                                            const std::u16string& path)
{
    try
    {
        // The narrowing loses nothing for LoadDocument, whose bytes end at 16,777,216; other
        // callers must stay below 4 GiB.
        return ParseXmlBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
    }
    catch (const CMExceptionXMLSyntaxError& error)
    {
        throw CMExceptionInvalidFile(NameForMessage(reader, path) + u"\n" + error.GetMessage());
    }
}

void ReadNamingThePath(const std::u16string& path, const std::function<void()>& read)
{
    try
    {
        read();
    }
    catch (const CMExceptionInvalidFile&)
    {
        // The caught message is dropped, so the parser's detail that ParseDocument adds does not
        // survive this wrapper.
        throw CMExceptionInvalidFile(PathForMessage(path));
    }
    catch (const CMExceptionInvalidVersion&)
    {
        throw CMExceptionInvalidVersion(PathForMessage(path));
    }
}

bool IsUsableFileName(const std::u16string& name)
{
    return IsValidFileName(name) && name != u"." && name != u"..";
}

} // namespace jumper_files
