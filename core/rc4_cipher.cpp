/*
 * Runs RC4: SetKey shuffles a 256-byte table by the key, and Transform XORs the buffer in place
 * with the keystream. Table and indices carry over between calls, so both ends must process the
 * same number of bytes in the same order.
 */
#include "core/rc4_cipher.h"

#include <utility>

#include "core/exception.h"

CMRc4Cipher::CMRc4Cipher() : m_i(0), m_j(0), m_state{} {}

CMRc4Cipher::~CMRc4Cipher() = default;

void CMRc4Cipher::SetKey(const uint8_t* key, uint32_t length)
{
    if (key == nullptr || length == 0)
        throw CMExceptionInvalidData();
    m_i = 0;
    m_j = 0;
    for (uint32_t k = 0; k < 256; ++k)
        m_state[k] = static_cast<uint8_t>(k);
    uint8_t n = 0;
    for (uint32_t k = 0; k < 256; ++k)
    {
        // The key repeats when shorter than 256 bytes; bytes beyond the 256th have no effect.
        n = static_cast<uint8_t>(n + m_state[k] + key[k % length]);
        std::swap(m_state[k], m_state[n]);
    }
}

void CMRc4Cipher::Transform(uint8_t* buffer, uint32_t length)
{
    for (uint32_t k = 0; k < length; ++k)
    {
        m_i = static_cast<uint8_t>(m_i + 1);
        m_j = static_cast<uint8_t>(m_j + m_state[m_i]);
        std::swap(m_state[m_i], m_state[m_j]);
        buffer[k] ^= m_state[static_cast<uint8_t>(m_state[m_i] + m_state[m_j])];
    }
}

void CMRc4Cipher::DiscardKeystream()
{
    // The contents do not matter, only the 1024 steps taken.
    uint8_t scratch[1024] = {};
    Transform(scratch, sizeof(scratch));
}
