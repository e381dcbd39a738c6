/*
 * Small helpers through which settings, start lists and teams reach the common document loader and
 * the global plain writer, and build value elements and quoted ids alike.
 */
#include "jumpers/season/season_file_support.h"

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/text_conversion.h"
#include "core/xml_file.h"
#include "jumpers/jumper_files.h"

namespace season_files
{

std::unique_ptr<CMXmlElement> LoadDocument(CMFileReader& reader, const std::u16string& path)
{
    return jumper_files::LoadDocument(reader, path);
}

void SaveDocument(const CMXmlElement& root, const std::u16string& path)
{
    SaveXmlFile(*gPlainFileWriter, root, path);
}

void CountElement(const CMXmlElement& element, uint32_t& count, uint32_t limit)
{
    // The count rises before the test: with a limit of 1000 the 1000th element passes and the
    // 1001st throws. The caller starts its counter at zero for each document.
    if (++count > limit)
    {
        throw CMExceptionInvalidData(u"Too many <" + element.GetName() + u"> elements at line " +
                                     UnsignedToText(element.GetLine()) + u".");
    }
}

std::u16string Quoted(const std::u16string& text)
{
    return u"\"" + text + u"\"";
}

CMXmlElement* AddValueChild(CMXmlElement& parent, const char16_t* tag, const std::u16string& value)
{
    CMXmlElement* child = parent.CreateChild();
    child->SetName(tag);
    child->AddAttribute(u"value", value);
    return child;
}

} // namespace season_files
