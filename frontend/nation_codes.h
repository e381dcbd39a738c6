#pragma once

#include <cstdint>

// The nations a ski jumper can be given in the editor, in the order they are
// offered (the dialog sorts them by country name). The country name of a code
// is the language text of "CC-" + code.
constexpr uint32_t kNationCodeCount = 196;
extern const char16_t* const kNationCodes[kNationCodeCount];
