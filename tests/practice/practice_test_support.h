#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/xml_element.h"
#include "core/xml_parser.h"

namespace practicetest
{

// Counts the events of the element it is connected to.
struct Counter
{
    int count = 0;
    void On(int32_t) { ++count; }
};

// The root element of a file image held in `text`, parsed as a file is.
inline std::unique_ptr<CMXmlElement> Parse(const std::string& text)
{
    return ParseXmlBuffer(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
}

} // namespace practicetest
