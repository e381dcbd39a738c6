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

// The server side of a cup server on 127.0.0.1: it greets with HELLO, takes
// the two connection keys the client handed to the lobby (the fake lobby's
// LOGIN CUP SERVER) and from then on deciphers what the client sends with the
// first and enciphers its own frames with the second, with its own framing,
// RC4 and CRC (zlib). Tests script the rest: what the server sends and what
// the client sent. It serves one connection; every wait is bounded.
class FakeCupServer
{
public:
    // `hello` is the whole HELLO text sent when the client connects; empty:
    // no HELLO.
    explicit FakeCupServer(std::string hello = "HELLO\nHVR4 Online Cup Server\n1\nvalue-a\nvalue-b\n");
    ~FakeCupServer();
    FakeCupServer(const FakeCupServer&) = delete;
    FakeCupServer& operator=(const FakeCupServer&) = delete;

    uint16_t Port() const { return m_port; }

    // The key texts of LOGIN CUP SERVER (32 hexadecimal digits each): the
    // client's send key deciphers, its receive key enciphers. Frames queued
    // after this call are enciphered.
    void SetKeys(const std::string& clientSendKey, const std::string& clientReceiveKey);
    // Queues a message (UTF-8 text).
    void Send(const std::string& text);
    // Queues bytes through the send cipher as they are.
    void SendRaw(const std::string& bytes);
    void StopReading();
    void Close();
    // Once the keys are set, an empty frame after this much send silence, as
    // a real cup server sends (0, the default: never). A loaded machine can
    // leave a scripted game silent for longer than the client's receive
    // time-out.
    void SetKeepAlive(std::chrono::milliseconds interval) { m_keepAlive = interval; }

    bool WaitForMessage(const std::string& name, std::string* text = nullptr,
                        std::chrono::milliseconds limit = std::chrono::seconds(30));
    bool WaitForClosed(std::chrono::milliseconds limit = std::chrono::seconds(30));
    bool WaitForConnected(std::chrono::milliseconds limit = std::chrono::seconds(30));
    std::vector<std::string> Messages();
    bool HadBadFrame() const { return m_badFrame; }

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
    enum class Kind
    {
        Text,
        Raw,
        Keys
    };

    void Wake();
    void Serve();
    void QueueFrame(const std::string& text);
    bool Flush(int fd);

    std::string m_hello;
    int m_listenFd = -1;
    int m_wakeFd = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_stopReading{false};
    std::atomic<bool> m_closeRequested{false};
    std::atomic<bool> m_badFrame{false};

    Rc4 m_sendCipher;
    Rc4 m_receiveCipher;
    std::string m_out;
    std::chrono::milliseconds m_keepAlive{0};
    bool m_keyed = false;
    std::chrono::steady_clock::time_point m_lastQueued;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::pair<Kind, std::string>> m_pending;
    std::vector<std::string> m_messages;
    size_t m_taken = 0;
    bool m_connected = false;
    bool m_closed = false;
};

} // namespace hvr4test
