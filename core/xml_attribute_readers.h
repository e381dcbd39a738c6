#pragma once

#include <cstdint>
#include <string_view>

#include "core/xml_element.h"

// Typed reads of one attribute. A value that does not parse throws
// CMExceptionXMLSyntaxError naming the value, the attribute, the element and
// its line, e.g. Invalid float value "n/a" for parameter "x" in element
// <point> at line 12. The required readers throw
// CMExceptionXMLMissingAttribute for a missing attribute; the "Or" readers
// return the default then, without parsing. A present value is always parsed.

// Floating point, as "%f".
float ReadFloatAttribute(const CMXmlElement& element, std::u16string_view name);
// Integer with base detection (decimal, 0x hexadecimal, 0 octal), modulo 2^32.
uint32_t ReadDwordAttribute(const CMXmlElement& element, std::u16string_view name);
int32_t ReadLongAttribute(const CMXmlElement& element, std::u16string_view name);
// "true" or "false", ASCII case ignored, the whole value.
bool ReadBooleanAttribute(const CMXmlElement& element, std::u16string_view name);

float ReadFloatAttributeOr(const CMXmlElement& element, std::u16string_view name, float defaultValue);
uint32_t ReadDwordAttributeOr(const CMXmlElement& element, std::u16string_view name, uint32_t defaultValue);
bool ReadBooleanAttributeOr(const CMXmlElement& element, std::u16string_view name, bool defaultValue);
