/*
 * Plays the lobby's end of a login, one client after another. Serve resets the connection state
 * and greets, then the frame loop passes each message to Handle, where m_state decides which one
 * is answered: HELLO with a signed Diffie-Hellman value, NEGOTIATE with the key switch and a login
 * request, LOGIN with the result. Options replace or spoil single steps so tests can script
 * failures. The two static helpers at the end prepare input for such tests: a secret that yields a
 * short shared key, and the numbers of an RSA key file.
 */
#include "tests/support/fake_lobby.h"

#include <cstdio>
#include <stdexcept>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace hvr4test
{
namespace
{

// Numbers held this way are also freed when FromHex throws in the middle of a handshake.
struct BnDeleter
{
    void operator()(BIGNUM* n) const { BN_free(n); }
};
using Bn = std::unique_ptr<BIGNUM, BnDeleter>;

Bn FromHex(const std::string& hex)
{
    BIGNUM* n = nullptr;
    if (hex.empty() || BN_hex2bn(&n, hex.c_str()) == 0)
        throw std::runtime_error("bad hexadecimal number");
    return Bn(n);
}

std::string ToHex(const BIGNUM* n)
{
    char* text = BN_bn2hex(n);
    std::string result(text);
    OPENSSL_free(text);
    return result;
}

// A final newline adds no empty line, but empty lines in between are kept: "a\n\nb\n" gives "a",
// "" and "b".
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos)
        {
            if (start < text.size())
                lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string Md5(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    return std::string(reinterpret_cast<char*>(digest), length);
}

} // namespace

FakeLobby::FakeLobby(FakeLobbyOptions options) : FakeFramedServer("fake lobby"), m_options(std::move(options))
{
    // Set before Start, because the serving thread reads it without a lock.
    m_keepAlive = m_options.keepAlive;
    Start();
}

FakeLobby::~FakeLobby()
{
    Stop();
}

bool FakeLobby::WaitForLoggedIn(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, limit, [this] { return m_loggedIn; });
}

bool FakeLobby::WaitForLogins(int count, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Counts over all connections, whereas m_loggedIn is cleared for each new client.
    return m_changed.wait_for(lock, limit, [&] { return m_logins >= count; });
}

void FakeLobby::Receive(const std::string& text)
{
    if (!m_options.silent)
        Handle(text);
    else
        Record(text);
}

void FakeLobby::Handle(const std::string& text)
{
    // Recorded before the state is looked at, so tests also see messages that get no answer.
    Record(text);
    const std::vector<std::string> lines = Lines(text);
    const std::string name = lines.empty() ? std::string() : lines[0];
    if (m_state == 1 && name == "HELLO")
    {
        m_nonce = lines.size() > 3 ? lines[3] : std::string();
        if (m_options.closeAfterHello)
        {
            m_closeRequested = true;
            return;
        }
        if (m_options.helloTwice)
        {
            // The state stays 1, so another HELLO from the client is answered the same way.
            QueueFrame("HELLO\n" + m_options.identity + "\n");
            return;
        }
        if (m_options.update)
        {
            QueueFrame("UPDATE\n");
            return;
        }
        const Bn p = FromHex(m_options.prime);
        Bn b(BN_new());
        if (m_options.secret.empty())
            BN_rand_range(b.get(), p.get());
        else
            b = FromHex(m_options.secret);
        m_secret = ToHex(b.get());
        BN_CTX* context = BN_CTX_new();
        Bn a(BN_new());
        Bn two(BN_new());
        BN_set_word(two.get(), 2);
        // The public value is 2^b mod p; with p = 23 and b = 5 it would be 32 mod 23 = 9.
        BN_mod_exp(a.get(), two.get(), b.get(), p.get(), context);
        const std::string aText = m_options.negotiateA.empty() ? ToHex(a.get()) : m_options.negotiateA;
        // The signature covers the exact text sent, including a value set by negotiateA, joined to
        // the client's nonce.
        std::string signedText = aText + ":" + m_nonce;
        if (m_options.badSignature)
            signedText += "x";
        const std::string digest = Md5(signedText);
        Bn h(BN_bin2bn(reinterpret_cast<const unsigned char*>(digest.data()), static_cast<int>(digest.size()), nullptr));
        Bn s(BN_new());
        // The bare MD5 digest is raised to the private exponent, without padding.
        BN_mod_exp(s.get(), h.get(), FromHex(m_options.privateExponent).get(), FromHex(m_options.modulus).get(),
                   context);
        BN_CTX_free(context);
        const std::string sText = m_options.negotiateS.empty() ? ToHex(s.get()) : m_options.negotiateS;
        QueueFrame("NEGOTIATE\n" + aText + "\n" + sText + "\n");
        m_state = 2;
        return;
    }
    if (m_state == 2 && name == "NEGOTIATE" && lines.size() > 1)
    {
        const Bn p = FromHex(m_options.prime);
        const Bn y = FromHex(lines[1]);
        Bn k(BN_new());
        BN_CTX* context = BN_CTX_new();
        BN_mod_exp(k.get(), y.get(), FromHex(m_secret).get(), p.get(), context);
        BN_CTX_free(context);
        uint8_t f[128] = {};
        // BN_bn2bin writes no leading zeros, so a key shorter than 128 bytes starts at f[0] and
        // leaves its zeros at the end. The prime may have at most 1024 bits, or the result would
        // not fit.
        BN_bn2bin(k.get(), f);
        uint8_t r[128];
        // The receive key is the send key back to front.
        for (int i = 0; i < 128; ++i)
            r[i] = f[127 - i];
        m_sendCipher.SetKey(f, 128);
        m_receiveCipher.SetKey(r, 128);
        // Order matters: this frame is already enciphered but still has a two-byte length, and
        // only the frames after it, in both directions, use three.
        QueueFrame("LOGIN\n");
        m_lengthField = 3;
        m_state = 3;
        return;
    }
    if (m_state == 3 && name == "LOGIN")
    {
        std::string result = "LOGIN RESULT\n" + m_options.loginResult + "\n";
        if (m_options.loginResult == "ok")
            result += m_options.loginName + "\n" + m_options.nation + "\n" + m_options.rating + "\n" + m_options.snapshot;
        QueueFrame(result);
        m_state = 4;
        // The result is already in m_out, so a message that a woken test sends follows it.
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_logins;
        m_loggedIn = true;
        m_changed.notify_all();
        return;
    }
}

void FakeLobby::Serve()
{
    for (int served = 0; served < m_options.connections && !m_stop; ++served)
    {
        // A client comes when its game gets there: on a loaded machine a
        // sanitized game has taken minutes to reach its login, and a later
        // client may come a whole cup later. Only a hung test reaches this.
        const int fd = Accept(std::chrono::steady_clock::now() + std::chrono::minutes(20));
        if (fd < 0)
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_loggedIn = false;
            m_closed = false;
        }
        // Every connection starts unkeyed with two-byte lengths.
        m_lengthField = 2;
        m_sendCipher.on = false;
        m_receiveCipher.on = false;
        // Drops what the previous client never received, which would otherwise lead the new
        // stream.
        m_out.clear();
        m_state = 1;
        if (!m_options.silent)
            QueueFrame("HELLO\n" + m_options.identity + "\n");
        ServeConnection(fd);
    }
}

std::string FakeLobby::FindShortKeySecret(const std::string& prime, const std::string& clientSecret)
{
    const Bn p = FromHex(prime);
    BN_CTX* context = BN_CTX_new();
    Bn two(BN_new());
    BN_set_word(two.get(), 2);
    Bn y(BN_new());
    BN_mod_exp(y.get(), two.get(), FromHex(clientSecret).get(), p.get(), context);
    Bn k(BN_dup(y.get()));
    std::string result;
    for (unsigned long b = 1; b < 1000000; ++b)
    {
        // Here k is y^b mod p: y itself for b = 1, which is skipped, then y^2 for b = 2. The first
        // b whose key has a leading zero byte is returned, or an empty text if none is found.
        if (b > 1 && BN_num_bytes(k.get()) < 128)
        {
            Bn secret(BN_new());
            BN_set_word(secret.get(), b);
            result = ToHex(secret.get());
            break;
        }
        BN_mod_mul(k.get(), k.get(), y.get(), p.get(), context);
    }
    BN_CTX_free(context);
    return result;
}

bool FakeLobby::ReadPemKey(const std::string& path, std::string& modulus, std::string& privateExponent)
{
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return false;
    EVP_PKEY* key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    if (key == nullptr)
        return false;
    // Null pointers make the getter allocate the numbers, and BN_free accepts null, so one
    // clean-up serves success and failure. The output strings change only on success.
    BIGNUM* n = nullptr;
    BIGNUM* d = nullptr;
    const bool ok = EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_N, &n) == 1 &&
                    EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_D, &d) == 1;
    if (ok)
    {
        modulus = ToHex(n);
        privateExponent = ToHex(d);
    }
    BN_free(n);
    BN_free(d);
    EVP_PKEY_free(key);
    return ok;
}

} // namespace hvr4test
