#pragma once

#include <cstdint>

// A byte-stream cipher: the same call enciphers or deciphers a buffer in
// place, continuing the keystream from the previous call.
class CMStreamCipher
{
public:
    virtual ~CMStreamCipher() = default;
    virtual void Transform(uint8_t* buffer, uint32_t length) = 0;
};
