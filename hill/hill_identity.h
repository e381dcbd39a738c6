#pragma once

#include <cstdint>
#include <string>

#include "core/big_integer.h"
#include "core/file_reader.h"

// The identity of a custom hill file, computed from its bytes: the MD5 digest
// of an unsigned file, or, for a file whose hill-identity element carries a
// signature that verifies with the hill-signature public key, the identity
// (`original`) and version the element names. Every signed revision of a hill
// thus shares one identity; changing any byte outside the signature value
// makes the file an unsigned hill with an identity of its own.
//
// The signed message is the whole file with the signature's value removed
// (signature=""); the signature is a PKCS #1 v1.5 block of type 1 over its MD5
// digest, written in hexadecimal.
class CMHillIdentity
{
public:
    // With the program's "hill-signature" key (gProgramKeys, whose missing key
    // throws); before the program keys are loaded no signature verifies.
    CMHillIdentity();
    // With the given public key: exponent and modulus as hexadecimal texts.
    CMHillIdentity(const std::u16string& exponent, const std::u16string& modulus);
    virtual ~CMHillIdentity();

    // Fills the version and the identity from the `length` bytes of a whole
    // file. The buffer is changed in place: the signature value is cut out and,
    // when `capacity` (the buffer's size, at least `length`) leaves room, a
    // zero byte follows the shortened text. Returns the new length. Nothing is
    // read or written beyond `length` and `capacity`.
    //
    // An element without a following ">" sets nothing (version 0, empty id).
    // Element bytes that are not UTF-8 throw CMExceptionInvalidData "Invalid
    // data exception."; an element that is not well-formed on its own or lacks
    // version, original or signature throws the XML reader's exception; a
    // signature too long for CMBigInteger throws its exception.
    uint32_t Compute(uint8_t* bytes, uint32_t length, uint32_t capacity);
    // The same on a byte buffer, which is shortened to the new length.
    void Compute(CMByteBuffer& bytes);

    // 1 for a digest identity, the element's version for a verified one, 0
    // before a computation.
    uint32_t GetVersion() const { return m_version; }
    // 32 upper-case hexadecimal digits (a digest) or a verified `original`.
    const std::u16string& GetId() const { return m_id; }

    // The first occurrence of the zero-terminated `pattern` that fits wholly
    // within the first `length` bytes of `data`, or null.
    static const uint8_t* FindBytes(const uint8_t* data, const char* pattern, uint32_t length);

private:
    CMBigInteger m_exponent;
    CMBigInteger m_modulus;
    uint32_t m_version = 0;
    std::u16string m_id;
};
