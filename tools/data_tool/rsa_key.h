#pragma once

#include <string>

#include "core/big_integer.h"
#include "core/signed_file_reader.h"

namespace datatool
{

// An RSA key pair read from a PEM file. Only the data tool holds private keys.
struct CMRsaKeyPair
{
    CMBigInteger modulus;
    CMBigInteger publicExponent;
    CMBigInteger privateExponent;
};

// Generates a key of `bits` bits with the exponent 65537 and writes it as a
// PEM file readable by its owner only; throws std::runtime_error on failure.
void GenerateRsaKey(const std::string& path, int bits);
CMRsaKeyPair LoadRsaKey(const std::string& path);

// M ^ d mod n: the private-key operation that makes a signature block.
CMSignFunction MakeSigner(const CMRsaKeyPair& key);

// The public half as the hexadecimal texts the game reads.
std::u16string ExponentText(const CMRsaKeyPair& key);
std::u16string ModulusText(const CMRsaKeyPair& key);

} // namespace datatool
