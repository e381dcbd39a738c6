/*
 * Computes an MD5 digest piece by piece through OpenSSL, with each failure thrown as
 * std::bad_alloc.
 */
#include "platform/md5_digest.h"

#include <new>

#include <openssl/evp.h>

namespace platform
{

Md5Digest::Md5Digest() : m_context(EVP_MD_CTX_new())
{
    // MD5 of memory cannot fail short of running out of memory.
    if (m_context == nullptr ||
        EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(m_context), EVP_md5(), nullptr) != 1)
    {
        // The destructor does not run when a constructor throws, so the context is freed here;
        // freeing null is allowed.
        EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(m_context));
        throw std::bad_alloc();
    }
}

Md5Digest::~Md5Digest()
{
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(m_context));
}

void Md5Digest::Update(const void* bytes, size_t length)
{
    if (length > 0 && EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(m_context), bytes, length) != 1)
        throw std::bad_alloc();
}

void Md5Digest::Finish(uint8_t digest[16])
{
    // Finalising ends the context's use: it is not initialised again, so no Update may follow.
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(m_context), digest, &length) != 1 || length != 16)
        throw std::bad_alloc();
}

} // namespace platform
