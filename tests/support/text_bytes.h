#pragma once

#include <string>

#include "core/file_reader.h"

namespace hvr4test
{

// The bytes of a text, one for each char.
inline CMByteBuffer Bytes(const std::string& text)
{
    return CMByteBuffer(text.begin(), text.end());
}

} // namespace hvr4test
