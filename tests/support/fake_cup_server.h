#pragma once

#include <chrono>
#include <string>

#include "tests/support/fake_framed_server.h"

namespace hvr4test
{

// The server side of a cup server on 127.0.0.1: it greets with HELLO, takes
// the two connection keys the client handed to the lobby (the fake lobby's
// LOGIN CUP SERVER) and from then on deciphers what the client sends with the
// first and enciphers its own frames with the second, with its own framing,
// RC4 and CRC (zlib). Tests script the rest: what the server sends and what
// the client sent. It serves one connection; every wait is bounded.
class FakeCupServer : public FakeFramedServer
{
public:
    // `hello` is the whole HELLO text sent when the client connects; empty:
    // no HELLO.
    explicit FakeCupServer(std::string hello = "HELLO\nHVR4 Online Cup Server\n1\nvalue-a\nvalue-b\n");
    ~FakeCupServer() override;

    // The key texts of LOGIN CUP SERVER (32 hexadecimal digits each): the
    // client's send key deciphers, its receive key enciphers. Frames queued
    // after this call are enciphered.
    void SetKeys(const std::string& clientSendKey, const std::string& clientReceiveKey);
    // Once the keys are set, an empty frame after this much send silence, as
    // a real cup server sends (0, the default: never). A loaded machine can
    // leave a scripted game silent for longer than the client's receive
    // time-out.
    void SetKeepAlive(std::chrono::milliseconds interval) { m_keepAlive = interval; }

    bool WaitForConnected(std::chrono::milliseconds limit = std::chrono::seconds(30));

private:
    void Serve() override;
    // Keep-alives wait for the first message after the keys: the client
    // enciphers from then on.
    bool KeepAliveAllowed() const override { return m_sentEnciphered; }

    std::string m_hello;
    bool m_connected = false;
};

} // namespace hvr4test
