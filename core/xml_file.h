#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/file_reader.h"
#include "core/file_writer.h"
#include "core/xml_element.h"
#include "core/xml_parser.h"

// Reads a document through `reader`, which decides whether the file is plain,
// an archive entry, signed or protected. The caller owns the result (null
// when the filter rejected the root). A syntax error becomes
// CMExceptionInvalidFile "Invalid file: " + path + "\n" + the parser's
// message; every other error passes unchanged.
std::unique_ptr<CMXmlElement> LoadXmlFile(CMFileReader& reader, const std::u16string& path,
                                          CMXmlFilter* filter = nullptr);

// Writes the document as the UTF-8 byte-order mark, the UTF-8 text and a
// terminating NUL through `writer`; an empty path only produces the copy.
// Returns what the writer returns. Text that cannot be stored faithfully
// throws CMExceptionInvalidData "Invalid data exception.".
uint32_t SaveXmlFile(CMFileWriter& writer, const CMXmlElement& root, const std::u16string& path,
                     CMByteBuffer* copy = nullptr);
