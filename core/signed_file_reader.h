#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/big_integer.h"
#include "core/file_reader.h"

// Reads signed data files: a 256-byte signature block S (a number, least
// significant byte first) followed by the scrambled body. Opened with the
// public key, M = S ^ exponent mod modulus carries MD5(body) in bits 0 to 127
// and MD5(name) in bits 128 to 255, where the name is the path text the
// caller passes (its UTF-16LE code units): a file renamed, moved or changed
// no longer opens. The body is unscrambled with the keystream of
// (bits 128 to 255) XOR (bits 0 to 127) of M.
//
// Holds only its key; one instance serves any number of files.
class CMSignedFileReader : public CMPlainFileReader
{
public:
    // The public key as hexadecimal texts. A text that is not hexadecimal, a
    // zero exponent, or a modulus outside 257 to 2048 bits (too small to carry
    // both digests, or too large for the big-integer arithmetic) throws
    // CMExceptionInvalidData.
    CMSignedFileReader(const std::u16string& exponentText, const std::u16string& modulusText);

    // Loads the file (FileLoad's errors pass through) and decodes it as it
    // arrives.
    uint32_t Read(const std::u16string& name, CMByteBuffer& out) override;

    // Decodes a signed file image already in memory that must carry `name`.
    // Fewer than 256 bytes, or a digest that does not match:
    // CMExceptionInvalidFile "Invalid file: " + name; `out` stays untouched.
    uint32_t Decode(const std::u16string& name, const uint8_t* bytes, uint32_t size, CMByteBuffer& out) const;

private:
    CMBigInteger m_exponent;
    CMBigInteger m_modulus;
};

// Whether the text is a non-empty run of hexadecimal digits (either case).
bool IsHexText(const std::u16string& text);

// Raises a number to the private exponent: the signer's half of the key.
using CMSignFunction = std::function<CMBigInteger(const CMBigInteger& message)>;

// Makes the signed file image that CMSignedFileReader::Decode opens under
// `name`: M = MD5(name) x 2^128 + MD5(body), S = sign(M), the body scrambled
// with the keystream of hi128(M) XOR lo128(M). Used by the data tool and the
// tests, which hold the private keys; a signature longer than 256 bytes throws
// CMExceptionInvalidData.
void EncodeSignedFile(const std::u16string& name, const uint8_t* body, uint32_t size,
                      const CMSignFunction& sign, CMByteBuffer& out);

// M for a name and a body, as above.
CMBigInteger ComposeSignedFileMessage(const std::u16string& name, const uint8_t* body, uint32_t size);
