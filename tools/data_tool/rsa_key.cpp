/*
 * Creates, loads and uses RSA keys through OpenSSL, and converts between its BIGNUM and the game's
 * CMBigInteger. GenerateRsaKey writes a PEM file that LoadRsaKey can later read into a
 * CMRsaKeyPair; MakeSigner and the two text functions work from that pair alone. OpenSSL objects
 * are held in unique_ptr types with matching deleters, so a throw at any step still releases them.
 */
#include "tools/data_tool/rsa_key.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace datatool
{

namespace
{

struct BioFree
{
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct PkeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct BnFree
{
    // Clears the number's memory before freeing it, since private exponents pass through this
    // type.
    void operator()(BIGNUM* n) const { BN_clear_free(n); }
};
struct CtxFree
{
    void operator()(BN_CTX* ctx) const { BN_CTX_free(ctx); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
using BnPtr = std::unique_ptr<BIGNUM, BnFree>;

// Both sides use little-endian bytes. The buffer is one byte longer than the number, so its top
// byte is zero and a value of 0 still has a byte to pass: 65537 becomes 01 00 01 00.
CMBigInteger FromBignum(const BIGNUM* n)
{
    const int size = BN_num_bytes(n);
    std::vector<uint8_t> bytes(static_cast<size_t>(size) + 1, 0);
    BN_bn2lebinpad(n, bytes.data(), static_cast<int>(bytes.size()));
    return CMBigInteger(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

BnPtr ToBignum(const CMBigInteger& value)
{
    CMByteBuffer bytes;
    value.ToBytes(bytes);
    BnPtr n(BN_lebin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr));
    if (!n)
        throw std::runtime_error("out of memory");
    return n;
}

CMBigInteger Param(EVP_PKEY* key, const char* name, const std::string& path)
{
    // Must start null: OpenSSL then allocates the number, and the caller has to free it, which
    // BnPtr does below.
    BIGNUM* raw = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &raw) != 1)
        throw std::runtime_error(path + ": not an RSA private key");
    BnPtr n(raw);
    return FromBignum(n.get());
}

} // namespace

void GenerateRsaKey(const std::string& path, int bits)
{
    if (bits < 512 || bits > 2048)
        throw std::runtime_error("key size must lie between 512 and 2048 bits");
    // The size travels through a variadic argument that OpenSSL reads as size_t, so the cast is
    // required.
    PkeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(bits)));
    if (!key)
        throw std::runtime_error("could not generate an RSA key");
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw std::runtime_error("could not encode the RSA key");
    char* data = nullptr;
    // `data` points into the memory of `bio`, which must stay alive until the bytes are written.
    const long length = BIO_get_mem_data(bio.get(), &data);

    // Written beside the target with owner-only access, then renamed over it.
    namespace fs = std::filesystem;
    const fs::path target(path);
    if (target.has_parent_path())
        fs::create_directories(target.parent_path());
    const fs::path temporary = target.string() + ".tmp";
    {
        std::ofstream create(temporary, std::ios::binary | std::ios::trunc);
        if (!create)
            throw std::runtime_error("cannot write " + temporary.string());
    }
    // The file is still empty here. Access is narrowed before the second stream writes the key, so
    // the key bytes never lie in a file with default permissions.
    fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(data, length);
        if (!out)
            throw std::runtime_error("cannot write " + temporary.string());
    }
    fs::rename(temporary, target);
}

CMRsaKeyPair LoadRsaKey(const std::string& path)
{
    BioPtr bio(BIO_new_file(path.c_str(), "rb"));
    if (!bio)
        throw std::runtime_error("cannot read the key file " + path);
    PkeyPtr key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA)
        throw std::runtime_error(path + ": not an RSA private key");
    CMRsaKeyPair pair;
    pair.modulus = Param(key.get(), OSSL_PKEY_PARAM_RSA_N, path);
    pair.publicExponent = Param(key.get(), OSSL_PKEY_PARAM_RSA_E, path);
    pair.privateExponent = Param(key.get(), OSSL_PKEY_PARAM_RSA_D, path);
    if (pair.modulus.GetBitLength() > 2048)
        throw std::runtime_error(path + ": the game reads keys of at most 2048 bits");
    return pair;
}

CMSignFunction MakeSigner(const CMRsaKeyPair& key)
{
    // The lambda holds its own copy of the key, so the signer may outlive the pair it was made
    // from.
    return [key](const CMBigInteger& message)
    {
        BnPtr m = ToBignum(message);
        BnPtr d = ToBignum(key.privateExponent);
        BnPtr n = ToBignum(key.modulus);
        BnPtr s(BN_new());
        std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
        // The Montgomery form needs an odd modulus, which an RSA modulus is. With the toy key n =
        // 55, e = 3, d = 27, message 2 gives 18, and 18 ^ 3 mod 55 gives 2 again.
        if (!s || !ctx ||
            BN_mod_exp_mont_consttime(s.get(), m.get(), d.get(), n.get(), ctx.get(), nullptr) != 1)
            throw std::runtime_error("the RSA private-key operation failed");
        return FromBignum(s.get());
    };
}

std::u16string ExponentText(const CMRsaKeyPair& key)
{
    return key.publicExponent.ToHexText();
}

std::u16string ModulusText(const CMRsaKeyPair& key)
{
    return key.modulus.ToHexText();
}

} // namespace datatool
