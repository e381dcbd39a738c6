#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/big_integer.h"

class CMMessageConnection;
class CMRc4Cipher;

// The lobby server's public values: its RSA modulus (exponent 65537) and the
// prime of the key agreement (generator 2).
struct CMLobbyKeys
{
    CMBigInteger modulus;
    CMBigInteger prime;
};

// The client side of the lobby login on a connection: the server's HELLO,
// the client's HELLO with a fresh nonce, the server's signed key agreement,
// the ciphers of both directions, and LOGIN with the player's name and
// password. The outcome of each message tells the menu which box to show.
class CMLobbyLogin
{
public:
    enum class Outcome
    {
        Continue,        // the handshake goes on
        LoggedIn,        // LOGIN RESULT "ok": name, nation, rating and the snapshot are read
        UnlistedResult,  // LOGIN RESULT with a word of no meaning: nothing happens
        ProtocolError,   // a message out of turn, unknown or with a bad field (OG007)
        WrongServer,     // not the lobby server, or this client must be updated (OG012)
        SignatureFailed, // the key agreement is not the lobby server's, or "error" (OG009)
        Banned,          // OG011
        Duplicate        // OG013
    };

    static constexpr const char16_t* kClientIdentity = u"HVR4 Online Client";
    static constexpr const char16_t* kClientVersion = u"1.13.0";
    static constexpr const char16_t* kServerIdentity = u"HVR4 Online Lobby Server";

    CMLobbyLogin(CMMessageConnection& connection, CMRc4Cipher& sendCipher, CMRc4Cipher& receiveCipher);
    ~CMLobbyLogin();
    CMLobbyLogin(const CMLobbyLogin&) = delete;
    CMLobbyLogin& operator=(const CMLobbyLogin&) = delete;

    // A new login: state 1 (waiting for HELLO). The password is kept only
    // until LOGIN has been framed.
    void Start(const CMLobbyKeys& keys, const std::u16string& name, const std::u16string& password,
               bool chat, bool submitHillRecords);
    // Handles one message; every outcome but Continue and UnlistedResult
    // leaves the connection closed.
    Outcome Handle(const std::u16string& message);

    int32_t GetState() const { return m_state; }
    const std::u16string& GetNonce() const { return m_nonce; }
    const std::u16string& GetLoginName() const { return m_loginName; }
    const std::u16string& GetNation() const { return m_nation; }
    uint32_t GetRating() const { return m_rating; }
    // The text after the rating line of LOGIN RESULT "ok".
    const std::u16string& GetSnapshot() const { return m_snapshot; }

    // Where the nonce and the secret exponent come from; tests put their own.
    void SetNonceSource(std::function<CMBigInteger()> source) { m_nonceSource = std::move(source); }
    void SetSecretSource(std::function<CMBigInteger()> source) { m_secretSource = std::move(source); }

    // The 128 key bytes of K: its bytes from the most significant one down,
    // zero-filled at the end.
    static void MakeKeyBytes(const CMBigInteger& k, uint8_t (&bytes)[128]);
    // Whether a text is 1 to 256 hexadecimal digits.
    static bool IsHexValue(const std::u16string& text);

private:
    Outcome OnHello(const std::u16string& identity);
    Outcome OnNegotiate(const std::u16string& a, const std::u16string& s);
    Outcome OnLogin();
    Outcome OnLoginResult(const std::u16string& message, size_t afterName);
    Outcome Fail(Outcome outcome);
    void ForgetPassword();

    CMMessageConnection& m_connection;
    CMRc4Cipher& m_sendCipher;
    CMRc4Cipher& m_receiveCipher;
    CMLobbyKeys m_keys;
    int32_t m_state = 0;
    std::u16string m_nonce;
    std::u16string m_name;
    std::u16string m_password;
    bool m_chat = true;
    bool m_submit = true;
    std::u16string m_loginName;
    std::u16string m_nation;
    uint32_t m_rating = 0;
    std::u16string m_snapshot;
    std::function<CMBigInteger()> m_nonceSource;
    std::function<CMBigInteger()> m_secretSource;
};
