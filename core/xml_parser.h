#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/xml_element.h"

// Lets a reader keep only parts of a document. Rejected nodes are still read
// and checked but not built. Inside a rejected element the parser keeps
// asking, with a null parent, and ignores the answers.
class CMXmlFilter
{
public:
    virtual ~CMXmlFilter() = default;
    // Asked right after an element's name is read; `parent` is null for the
    // root. The parent's own parent link is already set.
    virtual bool AcceptElement(const CMXmlElement* parent, const std::u16string& name) = 0;
    virtual bool AcceptText(const CMXmlElement* parent) = 0;
    virtual bool AcceptComment(const CMXmlElement* parent) = 0;
};

// Parses the first node of a NUL-terminated text, numbering lines from
// `firstLine`; everything after that node is ignored. Null when the filter
// rejected the node. Syntax errors throw CMExceptionXMLSyntaxError, a repeated
// attribute CMExceptionXMLDuplicateAttribute. An element nested below 256
// others is a syntax error (the parser keeps its open elements on a heap
// stack, so the limit guards the readers, not the parser).
std::unique_ptr<CMXmlElement> ParseXmlText(const char16_t* text, uint32_t firstLine,
                                           CMXmlFilter* filter = nullptr);

// Decodes a file image (UTF-8 with or without byte-order mark, or UTF-16
// little-endian with its mark) and parses it from line 1. An image that
// decodes to nothing throws CMExceptionInvalidFile
// "Invalid file: The file is not UTF8 encoded.".
std::unique_ptr<CMXmlElement> ParseXmlBuffer(const uint8_t* bytes, uint32_t size,
                                             CMXmlFilter* filter = nullptr);
