#include "tests/support/fake_lobby.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/core_names.h>
#include <zlib.h>

#include "tests/support/peer_wait.h"

namespace hvr4test
{
namespace
{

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

void FakeLobby::Rc4::SetKey(const uint8_t* key, size_t length)
{
    for (int k = 0; k < 256; ++k)
        s[k] = static_cast<uint8_t>(k);
    uint8_t jj = 0;
    for (int k = 0; k < 256; ++k)
    {
        jj = static_cast<uint8_t>(jj + s[k] + key[k % length]);
        std::swap(s[k], s[jj]);
    }
    i = 0;
    j = 0;
    uint8_t drop[1024] = {};
    on = true;
    Apply(drop, sizeof drop);
}

void FakeLobby::Rc4::Apply(uint8_t* bytes, size_t length)
{
    if (!on)
        return;
    for (size_t k = 0; k < length; ++k)
    {
        i = static_cast<uint8_t>(i + 1);
        j = static_cast<uint8_t>(j + s[i]);
        std::swap(s[i], s[j]);
        bytes[k] ^= s[static_cast<uint8_t>(s[i] + s[j])];
    }
}

FakeLobby::FakeLobby(FakeLobbyOptions options) : m_options(std::move(options))
{
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_wakeFd < 0 || m_listenFd < 0)
        throw std::runtime_error("fake lobby: no socket");
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_listenFd, 4) != 0)
        throw std::runtime_error("fake lobby: bind or listen failed");
    socklen_t size = sizeof address;
    getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

FakeLobby::~FakeLobby()
{
    m_stop = true;
    const uint64_t one = 1;
    (void)!write(m_wakeFd, &one, sizeof one);
    m_thread.join();
    close(m_listenFd);
    close(m_wakeFd);
}

void FakeLobby::Send(const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.push_back(text);
        m_pendingRaw.push_back(false);
    }
    const uint64_t one = 1;
    (void)!write(m_wakeFd, &one, sizeof one);
}

void FakeLobby::SendRaw(const std::string& bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.push_back(bytes);
        m_pendingRaw.push_back(true);
    }
    const uint64_t one = 1;
    (void)!write(m_wakeFd, &one, sizeof one);
}

void FakeLobby::StopReading()
{
    m_stopReading = true;
    const uint64_t one = 1;
    (void)!write(m_wakeFd, &one, sizeof one);
}

void FakeLobby::Close()
{
    m_closeRequested = true;
    const uint64_t one = 1;
    (void)!write(m_wakeFd, &one, sizeof one);
}

bool FakeLobby::WaitForMessage(const std::string& name, std::string* text, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        while (m_taken < m_messages.size())
        {
            const std::string& message = m_messages[m_taken++];
            if (message.substr(0, message.find('\n')) == name)
            {
                if (text != nullptr)
                    *text = message;
                return true;
            }
        }
        if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout && m_taken >= m_messages.size())
            return false;
    }
}

bool FakeLobby::WaitForLoggedIn(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, limit, [this] { return m_loggedIn; });
}

bool FakeLobby::WaitForLogins(int count, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] { return m_logins >= count; });
}

bool FakeLobby::WaitForClosed(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, limit, [this] { return m_closed; });
}

std::vector<std::string> FakeLobby::Messages()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

void FakeLobby::Record(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.push_back(text);
    m_changed.notify_all();
}

void FakeLobby::QueueFrame(const std::string& text)
{
    std::string frame;
    const uint32_t length = static_cast<uint32_t>(text.size());
    for (int k = 0; k < m_lengthField; ++k)
        frame.push_back(static_cast<char>(length >> (8 * k)));
    frame += text;
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
    for (int k = 0; k < 4; ++k)
        frame.push_back(static_cast<char>(crc >> (8 * k)));
    m_sendCipher.Apply(reinterpret_cast<uint8_t*>(frame.data()), frame.size());
    m_out += frame;
    m_lastQueued = std::chrono::steady_clock::now();
}

bool FakeLobby::Flush(int fd)
{
    while (!m_out.empty())
    {
        const ssize_t sent = send(fd, m_out.data(), m_out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        m_out.erase(0, static_cast<size_t>(sent));
    }
    return true;
}

void FakeLobby::Handle(int fd, const std::string& text)
{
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
        BN_mod_exp(a.get(), two.get(), b.get(), p.get(), context);
        const std::string aText = m_options.negotiateA.empty() ? ToHex(a.get()) : m_options.negotiateA;
        std::string signedText = aText + ":" + m_nonce;
        if (m_options.badSignature)
            signedText += "x";
        const std::string digest = Md5(signedText);
        Bn h(BN_bin2bn(reinterpret_cast<const unsigned char*>(digest.data()), static_cast<int>(digest.size()), nullptr));
        Bn s(BN_new());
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
        BN_bn2bin(k.get(), f);
        uint8_t r[128];
        for (int i = 0; i < 128; ++i)
            r[i] = f[127 - i];
        m_sendCipher.SetKey(f, 128);
        m_receiveCipher.SetKey(r, 128);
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
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_logins;
        m_loggedIn = true;
        m_changed.notify_all();
        return;
    }
    (void)fd;
}

void FakeLobby::Serve()
{
    for (int served = 0; served < m_options.connections && !m_stop; ++served)
    {
        // A client comes when its game gets there: on a loaded machine a
        // sanitized game has taken minutes to reach its login, and a later
        // client may come a whole cup later. Only a hung test reaches this.
        const int fd = Accept(std::chrono::minutes(20));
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
        m_out.clear();
        ServeConnection(fd);
    }
}

int FakeLobby::Accept(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!m_stop && std::chrono::steady_clock::now() < deadline)
    {
        pollfd waits[2] = {{m_wakeFd, POLLIN, 0}, {m_listenFd, POLLIN, 0}};
        if (poll(waits, 2, 1000) < 0 || m_stop)
            return -1;
        if (waits[1].revents & POLLIN)
        {
            const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                return fd;
        }
        uint64_t count = 0;
        (void)!read(m_wakeFd, &count, sizeof count);
    }
    return -1;
}

void FakeLobby::ServeConnection(int fd)
{
    m_state = 1;
    if (!m_options.silent)
        QueueFrame("HELLO\n" + m_options.identity + "\n");
    std::string raw;
    bool haveLength = false;
    uint32_t length = 0;
    // Only a hung test reaches this; a scripted cup on a loaded machine has
    // kept a connection for minutes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(20);
    bool open = true;
    while (!m_stop && open && std::chrono::steady_clock::now() < deadline)
    {
        // A silent lobby sends an empty frame, as a real one does, in every
        // state but the key switch: between its NEGOTIATE and the client's,
        // the client already reads enciphered frames and the lobby cannot
        // write them yet.
        if (m_options.keepAlive.count() > 0 && m_state != 2 &&
            std::chrono::steady_clock::now() - m_lastQueued >= m_options.keepAlive)
            QueueFrame("");
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            while (!m_pending.empty())
            {
                if (m_pendingRaw.front())
                {
                    std::string bytes = m_pending.front();
                    m_sendCipher.Apply(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
                    m_out += bytes;
                }
                else
                {
                    QueueFrame(m_pending.front());
                }
                m_pending.pop_front();
                m_pendingRaw.pop_front();
            }
        }
        if (m_closeRequested)
            break;
        if (!Flush(fd))
            break;
        if (!WaitForPeerBytes(m_wakeFd, fd, !m_stopReading, !m_out.empty(), raw))
            break;
        // Frames one at a time: a cipher or size switched by one applies to
        // the next.
        for (;;)
        {
            if (!haveLength)
            {
                if (raw.size() < static_cast<size_t>(m_lengthField))
                    break;
                uint8_t bytes[4] = {};
                for (int k = 0; k < m_lengthField; ++k)
                    bytes[k] = static_cast<uint8_t>(raw[static_cast<size_t>(k)]);
                m_receiveCipher.Apply(bytes, static_cast<size_t>(m_lengthField));
                length = bytes[0] | bytes[1] << 8 | bytes[2] << 16;
                raw.erase(0, static_cast<size_t>(m_lengthField));
                haveLength = true;
                if (length > (1u << 20))
                {
                    m_badFrame = true;
                    open = false;
                    break;
                }
            }
            if (raw.size() < length + 4)
                break;
            std::string body = raw.substr(0, length + 4);
            raw.erase(0, length + 4);
            haveLength = false;
            m_receiveCipher.Apply(reinterpret_cast<uint8_t*>(body.data()), body.size());
            if (length == 0)
            {
                ++m_keepAlives;
                continue;
            }
            const uint32_t crc =
                static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), length));
            const auto* c = reinterpret_cast<const uint8_t*>(body.data() + length);
            if ((c[0] | c[1] << 8 | c[2] << 16 | static_cast<uint32_t>(c[3]) << 24) != crc)
            {
                m_badFrame = true;
                open = false;
                break;
            }
            body.resize(length);
            if (!m_options.silent)
                Handle(fd, body);
            else
                Record(body);
        }
    }
    close(fd);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
    m_changed.notify_all();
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
