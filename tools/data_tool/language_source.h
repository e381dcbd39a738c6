#pragma once

#include <memory>
#include <string>

#include "core/xml_element.h"

namespace datatool
{

// The version of the language files the game loads.
inline constexpr char16_t kLanguageVersion[] = u"HVR4-1.13.0";

// Turns a language source (data/languages/<Name>.txt: UTF-8; "@name<TAB>display
// name" as its first meaningful line, then "KEY<TAB>text" lines; "#" comments
// and blank lines skipped) into the language document: root "language" with
// "version" and "name", one "string" child with "id" and "content" per key in
// file order. Texts are taken as written ("|" and "¤" stay for the game to
// interpret). A malformed line, a repeated key or a missing name throws
// std::runtime_error naming the file and line.
std::unique_ptr<CMXmlElement> BuildLanguageDocument(const std::string& sourcePath);

// The document as the game's XML writer writes a file (byte-order mark, UTF-8).
std::string WriteDocument(const CMXmlElement& root);

} // namespace datatool
