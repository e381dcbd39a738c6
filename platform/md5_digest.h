#pragma once

#include <cstddef>
#include <cstdint>

// MD5 (RFC 1321) by the system's crypto library, which is faster than any
// plain code of ours: tens of MB of archive are hashed at every start.
namespace platform
{

// The digest of bytes that arrive in pieces: Update with each piece in order,
// then Finish once.
class Md5Digest
{
public:
    Md5Digest();
    ~Md5Digest();
    Md5Digest(const Md5Digest&) = delete;
    Md5Digest& operator=(const Md5Digest&) = delete;

    void Update(const void* bytes, size_t length);
    // The 16 digest bytes in their usual order.
    void Finish(uint8_t digest[16]);

private:
    void* m_context;
};

} // namespace platform
