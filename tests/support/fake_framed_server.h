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

// The socket, framing, RC4, CRC (zlib) and message queues that the fake lobby
// and the fake cup server share: both speak the same frames on 127.0.0.1 and
// differ only in how they greet and answer. Kept in one place so that a
// change of the wire format reaches both fakes at once. Every wait is
// bounded; a derived server starts the serving thread with Start() once it
// is built and stops it with Stop() in its destructor, before its own
// members go.
class FakeFramedServer
{
public:
    virtual ~FakeFramedServer();
    FakeFramedServer(const FakeFramedServer&) = delete;
    FakeFramedServer& operator=(const FakeFramedServer&) = delete;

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
    bool WaitForClosed(std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Everything received so far (keep-alive frames are counted, not kept).
    std::vector<std::string> Messages();
    bool HadBadFrame() const { return m_badFrame; }

protected:
    struct Rc4
    {
        uint8_t s[256];
        uint8_t i = 0;
        uint8_t j = 0;
        bool on = false;
        void SetKey(const uint8_t* key, size_t length);
        void Apply(uint8_t* bytes, size_t length);
    };

    // `what` names the fake in the errors of a failed set-up.
    explicit FakeFramedServer(const std::string& what);

    void Start();
    void Stop();
    void Wake();
    // The serving thread's work.
    virtual void Serve() = 0;
    // The next client, or -1 when none came before the deadline or the
    // server stops.
    int Accept(std::chrono::steady_clock::time_point deadline);
    // Serves one accepted connection until it closes, then closes `fd`.
    void ServeConnection(int fd);
    // Whether an empty frame may go out after send silence now.
    virtual bool KeepAliveAllowed() const = 0;
    // A whole message from the client.
    virtual void Receive(const std::string& text) { Record(text); }
    void Record(const std::string& text);
    // Queues the key switch (receive key, then send key, as many bytes each)
    // in order with the messages queued by the test.
    void QueueKeys(const std::string& receiveKey, const std::string& sendKey);
    void QueueFrame(const std::string& text);
    bool Flush(int fd);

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
    std::chrono::milliseconds m_keepAlive{0};
    std::chrono::steady_clock::time_point m_lastQueued;
    int m_lengthField = 3;
    Rc4 m_sendCipher;
    Rc4 m_receiveCipher;
    std::string m_out;
    // A queued message has gone out enciphered.
    bool m_sentEnciphered = false;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_messages;
    size_t m_taken = 0;
    bool m_closed = false;

private:
    enum class Kind
    {
        Text,
        Raw,
        Keys
    };
    struct Pending
    {
        Kind kind;
        std::string bytes;
    };

    void Queue(Kind kind, std::string bytes);

    std::deque<Pending> m_pending;
};

} // namespace hvr4test
