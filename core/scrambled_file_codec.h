#pragma once

#include <cstdint>
#include <string>

#include "core/file_reader.h"
#include "core/file_writer.h"
#include "core/keystream.h"

// The protected file format without the binding to a path: replays, which
// are also handled as buffers (downloaded and uploaded) and may be copied,
// moved or sent. Layout: the 256-byte header with the body's MD5 (least
// significant byte first, the rest zero), then the body scrambled with the
// keystream of digest XOR key, the key being the MD5 of the key text.
class CMScrambledFileReader : public CMPlainFileReader
{
public:
    explicit CMScrambledFileReader(const std::u16string& keyText);

    // Loads the file (FileLoad's errors pass through) and decodes it.
    uint32_t Read(const std::u16string& path, CMByteBuffer& out) override;

    // Decodes an encoded buffer into `out` and returns the body length. Fewer
    // than 256 bytes, or a body whose digest differs from the header:
    // CMExceptionInvalidData "Invalid data exception."; `out` stays untouched.
    uint32_t Decode(const uint8_t* bytes, uint32_t size, CMByteBuffer& out) const;

private:
    CMKey128 m_key;
};

class CMScrambledFileWriter : public CMFileWriter
{
public:
    explicit CMScrambledFileWriter(const std::u16string& keyText);

    // Encodes all `size` bytes (a trailing NUL stays in the body); saves the
    // file unless the path is empty (FileSave's errors pass through) and, when
    // asked, hands a copy of the whole encoded image; returns size + 256.
    uint32_t Write(const std::u16string& path, const uint8_t* bytes, uint32_t size,
                   CMByteBuffer* copy) override;

    void Encode(const uint8_t* bytes, uint32_t size, CMByteBuffer& out) const;

private:
    CMKey128 m_key;
};
