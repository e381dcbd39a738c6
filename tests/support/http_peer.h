#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hvr4test
{

// A scripted HTTP server on 127.0.0.1 at an ephemeral port. For each
// connection, one after the other, it reads the request (head and the body
// its Content-Length gives), keeps it, then sends the reply of that
// connection (the last reply serves every later connection) in pieces of
// `pieceSize` bytes (0: at once) and closes, or stays silent and open until
// it goes away when the reply is marked `hold`. With a `readRate` it reads
// the request at about that many bytes a second through a small receive
// buffer, as a slow line would take it. Every wait is bounded.
class HttpPeer
{
public:
    struct Reply
    {
        std::string bytes;
        size_t pieceSize = 0;
        bool hold = false;
        size_t readRate = 0;
    };

    explicit HttpPeer(std::vector<Reply> replies);
    explicit HttpPeer(const std::string& reply, size_t pieceSize = 0);
    ~HttpPeer();
    HttpPeer(const HttpPeer&) = delete;
    HttpPeer& operator=(const HttpPeer&) = delete;

    uint16_t Port() const { return m_port; }
    // The requests received so far, whole.
    std::vector<std::string> Requests();
    // Waits until this many requests were read; false after 20 s.
    bool WaitForRequests(size_t count);

private:
    void Listen();
    void Serve(int fd, const Reply& reply);

    std::vector<Reply> m_replies;
    int m_listenFd = -1;
    int m_stopFd = -1;
    uint16_t m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_requests;
    std::thread m_listener;
};

} // namespace hvr4test
