#pragma once

#include <cstdint>

// The CRC-32 of zlib and PNG (reflected polynomial 0xEDB88320, initial value
// 0xFFFFFFFF, result complemented). No bytes give 0.
uint32_t ComputeCrc32(const void* bytes, uint32_t length);
