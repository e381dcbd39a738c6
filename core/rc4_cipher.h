#pragma once

#include <cstdint>

#include "core/stream_cipher.h"

// RC4. A new cipher is all zero and must be given a key before use; the
// online connections drop the first 1024 keystream bytes after each SetKey.
class CMRc4Cipher : public CMStreamCipher
{
public:
    CMRc4Cipher();
    ~CMRc4Cipher() override;

    // The RC4 key schedule. An empty key throws CMExceptionInvalidData.
    void SetKey(const uint8_t* key, uint32_t length);
    void Transform(uint8_t* buffer, uint32_t length) override;
    // Uses up the next 1024 keystream bytes.
    void DiscardKeystream();

private:
    uint8_t m_i;
    uint8_t m_j;
    uint8_t m_state[256];
};
