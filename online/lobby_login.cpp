/*
 * Carries the client through the lobby handshake, one server message at a time. Start sets m_state
 * to 1, and Handle accepts HELLO in state 1, NEGOTIATE in 2, LOGIN in 3 and LOGIN RESULT in 4;
 * "ok" leads to 5. The nonce sent with the client's HELLO is part of what the server must sign,
 * and the key agreed in OnNegotiate feeds both ciphers before the password is sent. Refusals go
 * through Fail, after which a new try needs Start.
 */
#include "online/lobby_login.h"

#include <algorithm>
#include <vector>

#include "core/exception.h"
#include "core/file_reader.h"
#include "core/md5.h"
#include "core/random.h"
#include "core/rc4_cipher.h"
#include "core/text_conversion.h"
#include "online/lobby_screen.h"
#include "online/message_connection.h"
#include "online/peer_number_bounds.h"
#include "platform/machine_state.h"

namespace
{

// x from 32 bytes of the kernel's random source, so that the secret does not
// rest on the guessable machine state of the entropy seed alone.
CMBigInteger SystemSecret()
{
    uint8_t bytes[32] = {};
    // Going on after a failed read could make x from the zeroed buffer, a constant, so the login
    // stops with an exception instead.
    if (!ReadSystemRandomBytes(bytes, sizeof bytes))
        throw CMExceptionInvalidData(u"The system's random source cannot be read.");
    CMBigInteger value(bytes, sizeof bytes);
    std::fill(std::begin(bytes), std::end(bytes), uint8_t(0));
    return value;
}

// Overwrites a text before it is freed.
void Wipe(std::u16string& text)
{
    // clear() only sets the length to zero, so the characters are overwritten first.
    std::fill(text.begin(), text.end(), u'\0');
    text.clear();
}

} // namespace

CMLobbyLogin::CMLobbyLogin(CMMessageConnection& connection, CMRc4Cipher& sendCipher,
                           CMRc4Cipher& receiveCipher)
    : m_connection(connection), m_sendCipher(sendCipher), m_receiveCipher(receiveCipher),
      m_nonceSource(&CreateEntropySeed), m_secretSource(&SystemSecret)
{
}

CMLobbyLogin::~CMLobbyLogin()
{
    ForgetPassword();
}

void CMLobbyLogin::ForgetPassword()
{
    Wipe(m_password);
}

// Drops the results of an earlier login, so the getters give no old values while the new one runs.
// The connection and the ciphers are not touched here.
void CMLobbyLogin::Start(const CMLobbyKeys& keys, const std::u16string& name, const std::u16string& password,
                         bool chat, bool submitHillRecords)
{
    m_keys = keys;
    m_name = name;
    // Wiped before the assignment, which may reuse or free the old buffer without clearing all of
    // it.
    ForgetPassword();
    m_password = password;
    m_chat = chat;
    m_submit = submitHillRecords;
    m_state = 1;
    m_nonce.clear();
    m_loginName.clear();
    m_nation.clear();
    m_rating = 0;
    m_snapshot.clear();
}

bool CMLobbyLogin::IsHexValue(const std::u16string& text)
{
    if (text.empty() || text.size() > 256)
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](char16_t c)
                       { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); });
}

// For k = 0x0102 ToBytes gives 02 01, so the key starts 01 02 and the other 126 bytes stay zero.
// Both sides must fill a short K at the same end, or their keys differ.
void CMLobbyLogin::MakeKeyBytes(const CMBigInteger& k, uint8_t (&bytes)[128])
{
    std::fill(std::begin(bytes), std::end(bytes), uint8_t(0));
    CMByteBuffer little;
    const uint32_t count = std::min<uint32_t>(k.ToBytes(little), 128);
    // ToBytes gives the least significant byte first.
    for (uint32_t i = 0; i < count; ++i)
        bytes[i] = little[little.size() - 1 - i];
}

// State 0 matches none of the states Handle asks for, so later messages fail too until Start is
// called.
CMLobbyLogin::Outcome CMLobbyLogin::Fail(Outcome outcome)
{
    m_connection.Close();
    ForgetPassword();
    m_state = 0;
    return outcome;
}

CMLobbyLogin::Outcome CMLobbyLogin::Handle(const std::u16string& message)
{
    const size_t end = message.find(u'\n');
    const std::u16string name = message.substr(0, end);
    auto line = [&message, end](int index) -> std::u16string
    {
        // Line `index` (2 = the first after the name); empty past the end.
        size_t start = end;
        // For "NEGOTIATE\nA\nB\n" the name ends at 9; line(3) moves start on to the break at 11
        // and returns "B".
        for (int i = 2; i < index && start != std::u16string::npos; ++i)
            start = message.find(u'\n', start + 1);
        if (start == std::u16string::npos)
            return std::u16string();
        const size_t stop = message.find(u'\n', start + 1);
        return message.substr(start + 1, stop == std::u16string::npos ? std::u16string::npos : stop - start - 1);
    };
    if (name == u"HELLO")
        return m_state == 1 ? OnHello(line(2)) : Fail(Outcome::ProtocolError);
    if (name == u"UPDATE")
        return m_state == 2 ? Fail(Outcome::WrongServer) : Fail(Outcome::ProtocolError);
    if (name == u"NEGOTIATE")
        return m_state == 2 ? OnNegotiate(line(2), line(3)) : Fail(Outcome::ProtocolError);
    if (name == u"LOGIN")
        return m_state == 3 ? OnLogin() : Fail(Outcome::ProtocolError);
    if (name == u"LOGIN RESULT")
        return m_state == 4 ? OnLoginResult(message, end) : Fail(Outcome::ProtocolError);
    // A message the login does not know is a server that breaks the protocol.
    return Fail(Outcome::ProtocolError);
}

CMLobbyLogin::Outcome CMLobbyLogin::OnHello(const std::u16string& identity)
{
    if (identity != kServerIdentity)
        return Fail(Outcome::WrongServer);
    m_nonce = m_nonceSource().ToHexText();
    m_connection.Send(u"HELLO\n" + std::u16string(kClientIdentity) + u"\n" + kClientVersion + u"\n" + m_nonce +
                      u"\n");
    // A connection lost during Send is reported at once, not left waiting in state 2.
    if (!m_connection.IsConnected())
        return Fail(Outcome::ProtocolError);
    m_state = 2;
    return Outcome::Continue;
}

CMLobbyLogin::Outcome CMLobbyLogin::OnNegotiate(const std::u16string& aText, const std::u16string& sText)
{
    // Values the arithmetic below was not made for are refused, not computed.
    if (!IsHexValue(aText) || !IsHexValue(sText))
        return Fail(Outcome::SignatureFailed);
    const CMBigInteger& p = m_keys.prime;
    const CMBigInteger a(aText, 16);
    // With 0, 1 or p - 1 as A, K could take at most two values whatever x is.
    if (a < CMBigInteger(2) || a > p - CMBigInteger(2))
        return Fail(Outcome::SignatureFailed);
    // The hash covers A as the server wrote it, so the text must not be rebuilt from the number:
    // "0a" and "A" are one number but hash differently. The nonce ties the signature to this
    // login.
    const std::string signedText = WideToUtf8(aText + u":" + m_nonce);
    const CMBigInteger h = ComputeMd5(signedText.data(), static_cast<uint32_t>(signedText.size()));
    const CMBigInteger s(sText, 16);
    // The signature holds when s to the power 65537, modulo the modulus, equals h. An s at or
    // above the modulus is refused, since adding the modulus to a good s would otherwise pass as
    // well.
    if (m_keys.modulus <= s || CMBigInteger::PowMod(s, CMBigInteger(0x10001u), m_keys.modulus) != h)
        return Fail(Outcome::SignatureFailed);
    // x falls in 0 to p - 2. The server gets y = 2^x and can raise it to its own exponent, which
    // gives the same K as a^x here.
    const CMBigInteger x = m_secretSource() % (p - CMBigInteger(1));
    const CMBigInteger k = CMBigInteger::PowMod(a, x, p);
    const CMBigInteger y = CMBigInteger::PowMod(CMBigInteger(2), x, p);
    uint8_t f[128];
    MakeKeyBytes(k, f);
    uint8_t r[128];
    // Sending uses the receiving key's bytes in reverse order, so r[0] is f[127]. One RC4 key for
    // both directions would give both the same keystream.
    for (int i = 0; i < 128; ++i)
        r[i] = f[127 - i];
    m_state = 3;
    m_receiveCipher.SetKey(f, 128);
    m_receiveCipher.DiscardKeystream();
    m_connection.SetReceiveCipher(&m_receiveCipher);
    // Sent before the send cipher is set, so y travels without it. The receive cipher is already
    // in place for the server's next message.
    m_connection.Send(u"NEGOTIATE\n" + y.ToHexText() + u"\n");
    m_sendCipher.SetKey(r, 128);
    m_sendCipher.DiscardKeystream();
    m_connection.SetSendCipher(&m_sendCipher);
    std::fill(std::begin(f), std::end(f), uint8_t(0));
    std::fill(std::begin(r), std::end(r), uint8_t(0));
    return Outcome::Continue;
}

CMLobbyLogin::Outcome CMLobbyLogin::OnLogin()
{
    m_connection.SetLengthFieldSize(3);
    std::u16string text = u"LOGIN\n" + m_name + u"\n" + m_password + u"\n" + (m_chat ? u"true" : u"false") +
                          u"\n" + (m_submit ? u"true" : u"false") + u"\n";
    // If Send throws, the message text and m_password still hold the password, so both are wiped
    // before the exception goes on.
    try
    {
        m_connection.Send(text);
    }
    catch (...)
    {
        Wipe(text);
        ForgetPassword();
        throw;
    }
    Wipe(text);
    ForgetPassword();
    m_state = 4;
    return Outcome::Continue;
}

CMLobbyLogin::Outcome CMLobbyLogin::OnLoginResult(const std::u16string& message, size_t afterName)
{
    // Without the test, npos + 1 would wrap to 0 and the name line would be read as the result.
    CMTokenizer lines(afterName == std::u16string::npos ? std::u16string() : message.substr(afterName + 1));
    const std::u16string word = lines.Next(u"\n");
    if (word == u"ok")
    {
        std::u16string loginName = lines.Next(u"\n");
        std::u16string nation = lines.Next(u"\n");
        const std::u16string ratingText = lines.Next(u"\n");
        uint32_t rating = 0;
        try
        {
            // The player's own rating has the form and bound of every other.
            CMLobbyLines number(ratingText, u"Login result");
            rating = number.NextNumber(PeerNumbers::kRating);
        }
        catch (const CMException&)
        {
            return Fail(Outcome::ProtocolError);
        }
        // Stored only after the rating has passed, so a refused result leaves these fields as
        // Start cleared them.
        m_loginName = std::move(loginName);
        m_nation = std::move(nation);
        m_rating = rating;
        // The tokenizer counts from the text after the name line, so afterName + 1 is added to get
        // the place in the whole message.
        const size_t rest = afterName + 1 + lines.GetPosition();
        m_snapshot = rest < message.size() ? message.substr(rest) : std::u16string();
        m_state = 5;
        m_connection.SetKeepAliveInterval(10000);
        return Outcome::LoggedIn;
    }
    if (word == u"banned")
        return Fail(Outcome::Banned);
    if (word == u"duplicate")
        return Fail(Outcome::Duplicate);
    if (word == u"update client" || word == u"invalid client")
        return Fail(Outcome::WrongServer);
    if (word == u"error")
        return Fail(Outcome::SignatureFailed);
    // The state stays 4 and the connection open, so a later LOGIN RESULT is still handled.
    return Outcome::UnlistedResult;
}
