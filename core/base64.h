#pragma once

#include <cstdint>
#include <string>

#include "core/file_reader.h"

// Standard Base64 (A-Z a-z 0-9 + /), the last group padded with "=", no line
// breaks. No bytes give an empty text.
std::u16string Base64Encode(const void* bytes, uint32_t length);

// Decodes NUL-terminated text into `out` (replaced) and returns the byte
// count: floor(3 n / 4) for n characters, less 1 for each of the last two
// characters that is "=" (never below 0). Characters outside the alphabet,
// "=" included, count as 0; a last group shorter than four characters decodes
// as if completed with zeros. Never refuses a text. A null text is empty.
uint32_t Base64Decode(const char16_t* text, CMByteBuffer& out);
uint32_t Base64Decode(const std::u16string& text, CMByteBuffer& out);
