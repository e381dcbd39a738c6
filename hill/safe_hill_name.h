#pragma once

#include <string>

// Whether a hill name or identity that came from outside the program (a file,
// a server reply) may become part of a path: no "..", no "\" or "/" and no
// control character (U+0000 to U+001F, U+007F to U+009F). The empty text
// passes; it cannot leave a folder.
bool IsSafeHillName(const std::u16string& name);
