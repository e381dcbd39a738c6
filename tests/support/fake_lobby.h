#pragma once

#include <chrono>
#include <string>

#include "tests/support/fake_framed_server.h"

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
class FakeLobby : public FakeFramedServer
{
public:
    explicit FakeLobby(FakeLobbyOptions options);
    ~FakeLobby() override;

    bool WaitForLoggedIn(std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Waits until `count` logins have been completed over all connections.
    bool WaitForLogins(int count, std::chrono::milliseconds limit = std::chrono::seconds(30));
    int KeepAlives() const { return m_keepAlives; }
    const std::string& ClientNonce() const { return m_nonce; }

    // A server secret for which K = 2^(secret x clientSecret) mod prime has
    // fewer than 128 significant bytes (hexadecimal in and out).
    static std::string FindShortKeySecret(const std::string& prime, const std::string& clientSecret);
    // Reads the modulus and private exponent of a PEM key file; false when
    // it cannot be read.
    static bool ReadPemKey(const std::string& path, std::string& modulus, std::string& privateExponent);

private:
    void Serve() override;
    // A silent lobby sends an empty frame, as a real one does, in every
    // state but the key switch: between its NEGOTIATE and the client's, the
    // client already reads enciphered frames and the lobby cannot write them
    // yet.
    bool KeepAliveAllowed() const override { return m_state != 2; }
    void Receive(const std::string& text) override;
    void Handle(const std::string& text);

    FakeLobbyOptions m_options;

    // Server thread state.
    int m_state = 0;
    std::string m_nonce;
    std::string m_secret;

    bool m_loggedIn = false;
    int m_logins = 0;
};

} // namespace hvr4test
