#pragma once

#include <string>

#include "core/xml_element.h"

namespace fuzztest
{

// An element as the game writes it, for comparing what was read, written and
// read again.
inline std::u16string XmlText(const CMXmlElement& element)
{
    std::u16string text;
    element.Write(text, 0);
    return text;
}

} // namespace fuzztest
