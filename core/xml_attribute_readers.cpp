/*
 * Converts attribute text to floats, integers and booleans, and rewords a refused conversion as a
 * syntax error that tells where the value stood. Each reader fetches the text from the element,
 * then passes it through ParseValue together with a kind word for the message and the converter to
 * run. Required readers leave a missing name to GetAttribute, which throws; the Or readers ask
 * HasAttribute first.
 */
#include "core/xml_attribute_readers.h"

#include <string>

#include "core/exception.h"
#include "core/text_conversion.h"

namespace
{

// Parses the value with `parse`; its refusal becomes the syntax error that
// names the attribute, the element and the element's line.
template <typename Parse>
auto ParseValue(const CMXmlElement& element, std::u16string_view name, const char16_t* value,
                const char16_t* kind, Parse parse)
{
    // Callers fetch the value before this call, so a missing-attribute exception arises outside
    // the try and keeps its own message. Of the converter's exceptions, only
    // CMExceptionInvalidData is reworded.
    try
    {
        return parse(value);
    }
    catch (const CMExceptionInvalidData&)
    {
        std::u16string text = u"Invalid ";
        text += kind;
        text += u" value \"";
        text += value;
        text += u"\" for parameter \"";
        text += name;
        text += u"\" in element <";
        text += element.GetName();
        text += u">";
        throw CMExceptionXMLSyntaxError::FromElement(text, element.GetLine());
    }
}

float ParseFloat(const CMXmlElement& element, std::u16string_view name, const char16_t* value)
{
    return ParseValue(element, name, value, u"float", [](const char16_t* text) { return TextToFloat(text); });
}

uint32_t ParseDword(const CMXmlElement& element, std::u16string_view name, const char16_t* value)
{
    return ParseValue(element, name, value, u"dword",
                      [](const char16_t* text) { return TextToUnsigned(text); });
}

bool ParseBoolean(const CMXmlElement& element, std::u16string_view name, const char16_t* value)
{
    return ParseValue(element, name, value, u"boolean",
                      [](const char16_t* text) { return TextToBoolean(text); });
}

} // namespace

float ReadFloatAttribute(const CMXmlElement& element, std::u16string_view name)
{
    return ParseFloat(element, name, element.GetAttribute(name));
}

uint32_t ReadDwordAttribute(const CMXmlElement& element, std::u16string_view name)
{
    return ParseDword(element, name, element.GetAttribute(name));
}

int32_t ReadLongAttribute(const CMXmlElement& element, std::u16string_view name)
{
    // Calls ParseValue directly because no Or reader for this type needs to share the step.
    return ParseValue(element, name, element.GetAttribute(name), u"long",
                      [](const char16_t* text) { return TextToInteger(text); });
}

bool ReadBooleanAttribute(const CMXmlElement& element, std::u16string_view name)
{
    return ParseBoolean(element, name, element.GetAttribute(name));
}

float ReadFloatAttributeOr(const CMXmlElement& element, std::u16string_view name, float defaultValue)
{
    // Must precede GetAttribute, which throws for a missing name. An attribute that is present but
    // empty is still parsed, so it does not yield the default.
    if (!element.HasAttribute(name))
        return defaultValue;
    return ParseFloat(element, name, element.GetAttribute(name));
}

uint32_t ReadDwordAttributeOr(const CMXmlElement& element, std::u16string_view name, uint32_t defaultValue)
{
    if (!element.HasAttribute(name))
        return defaultValue;
    return ParseDword(element, name, element.GetAttribute(name));
}

bool ReadBooleanAttributeOr(const CMXmlElement& element, std::u16string_view name, bool defaultValue)
{
    if (!element.HasAttribute(name))
        return defaultValue;
    return ParseBoolean(element, name, element.GetAttribute(name));
}
