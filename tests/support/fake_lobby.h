#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hvr4test
{

// What the fake lobby does; the defaults log a player in.
struct FakeLobbyOptions
{
    std::string identity = "HVR4 Online Lobby Server";
    // The LOGIN RESULT word; "ok" adds the name, nation, rating and snapshot.
    std::string loginResult = "ok";
    std::string loginName = "Tester";
    std::string nation = "FIN";
    std::string rating = "1500";
    std::string snapshot = "Welcome\n0\n0\n0\n";
    // The signing key (hexadecimal): the lobby's modulus and private exponent.
    std::string modulus;
    std::string privateExponent;
    // The key agreement's prime (hexadecimal) and the server's secret (empty:
    // random).
    std::string prime;
    std::string secret;
    // Hostile or refusing turns.
    bool badSignature = false;   // the signature of another text
    bool helloTwice = false;     // a second HELLO after the client's HELLO
    bool update = false;         // UPDATE instead of NEGOTIATE
    bool silent = false;         // never sends anything
    bool closeAfterHello = false; // closes once the client's HELLO arrived
    std::string negotiateA;      // sent as A instead of the real value
    std::string negotiateS;      // sent as S instead of the real value
    // Connections served one after the other (a player who logs in again).
    int connections = 1;
    // An empty frame after this much send silence, as a real lobby sends (0:
    // never). A loaded machine can leave a scripted game silent for longer
    // than the client's receive time-out.
    std::chrono::milliseconds keepAlive{0};
};

// The server side of the lobby login and the lobby messages on 127.0.0.1,
// with its own framing, RC4, CRC (zlib) and big numbers (OpenSSL). It serves
// one connection; tests then send lobby messages and read what the client
// sent. Every wait is bounded.
class FakeLobby
{
public:
    explicit FakeLobby(FakeLobbyOptions options);
    ~FakeLobby();
    FakeLobby(const FakeLobby&) = delete;
    FakeLobby& operator=(const FakeLobby&) = delete;

    uint16_t Port() const { return m_port; }

    // Queues a message (UTF-8 text) framed and enciphered as the connection
    // stands.
    void Send(const std::string& text);
    // Queues bytes that go through the send cipher as they are.
    void SendRaw(const std::string& bytes);
    // Stops reading from the client (a peer whose buffers fill up).
    void StopReading();
    // Closes the connection.
    void Close();

    // Waits for a message from the client whose first line is `name`; its
    // whole text in `text`. Messages are taken in order of arrival.
    bool WaitForMessage(const std::string& name, std::string* text = nullptr,
                        std::chrono::milliseconds limit = std::chrono::seconds(30));
    bool WaitForLoggedIn(std::chrono::milliseconds limit = std::chrono::seconds(30));
    bool WaitForClosed(std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Waits until `count` logins have been completed over all connections.
    bool WaitForLogins(int count, std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Everything received so far (keep-alive frames are counted, not kept).
    std::vector<std::string> Messages();
    int KeepAlives() const { return m_keepAlives; }
    bool HadBadFrame() const { return m_badFrame; }
    const std::string& ClientNonce() const { return m_nonce; }

    // A server secret for which K = 2^(secret x clientSecret) mod prime has
    // fewer than 128 significant bytes (hexadecimal in and out).
    static std::string FindShortKeySecret(const std::string& prime, const std::string& clientSecret);
    // Reads the modulus and private exponent of a PEM key file; false when
    // it cannot be read.
    static bool ReadPemKey(const std::string& path, std::string& modulus, std::string& privateExponent);

private:
    struct Rc4
    {
        uint8_t s[256];
        uint8_t i = 0;
        uint8_t j = 0;
        bool on = false;
        void SetKey(const uint8_t* key, size_t length);
        void Apply(uint8_t* bytes, size_t length);
    };

    void Serve();
    // The next client, or -1 when none came within the limit or the lobby stops.
    int Accept(std::chrono::milliseconds limit);
    void ServeConnection(int fd);
    void Handle(int fd, const std::string& text);
    void QueueFrame(const std::string& text);
    bool Flush(int fd);
    void Record(const std::string& text);

    FakeLobbyOptions m_options;
    int m_listenFd = -1;
    int m_wakeFd = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_stopReading{false};
    std::atomic<bool> m_closeRequested{false};
    std::atomic<int> m_keepAlives{0};
    std::atomic<bool> m_badFrame{false};

    // Server thread state.
    int m_state = 0;
    std::chrono::steady_clock::time_point m_lastQueued;
    int m_lengthField = 2;
    Rc4 m_sendCipher;
    Rc4 m_receiveCipher;
    std::string m_nonce;
    std::string m_secret;
    std::string m_out;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_pending; // text or raw bytes queued by the test
    std::deque<bool> m_pendingRaw;
    std::vector<std::string> m_messages;
    size_t m_taken = 0;
    bool m_loggedIn = false;
    int m_logins = 0;
    bool m_closed = false;
};

} // namespace hvr4test
