#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/file_reader.h"
#include "core/xml_element.h"

// What the readers and writers of the season's files share. These files come
// from the user's folders, other players and downloads.
namespace season_files
{

// Reads and parses a document; a file above 16 MiB is refused unparsed with
// CMExceptionInvalidFile "Invalid file: " + path. Syntax errors: "Invalid
// file: " + path + "\n" + the parser's message.
std::unique_ptr<CMXmlElement> LoadDocument(CMFileReader& reader, const std::u16string& path);

// Writes the document through the plain file writer (an atomic save).
void SaveDocument(const CMXmlElement& root, const std::u16string& path);

// Counts one more child of the element's kind; past `limit` the file is
// refused with CMExceptionInvalidData "Too many <tag> elements at line n.",
// so a hostile file cannot make a list without bound.
void CountElement(const CMXmlElement& element, uint32_t& count, uint32_t limit);

// The id in double quotation marks, as the id messages show it.
std::u16string Quoted(const std::u16string& text);

// A new child with a "value" attribute.
CMXmlElement* AddValueChild(CMXmlElement& parent, const char16_t* tag, const std::u16string& value);

} // namespace season_files
