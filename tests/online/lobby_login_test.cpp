/*
 * Drives the client's side of the lobby login against a fake lobby over a local connection, and
 * checks the outcome each answer leads to. The fixture's Run starts the login, sets the handlers,
 * connects and then pumps the network; each arriving message goes through Client::Message to the
 * login's Handle until an outcome, a close or a loss is noted. The options given to the fake lobby
 * choose which answer goes wrong. The last two tests need no lobby: they call the key derivation
 * and Handle directly.
 */
#include "online/lobby_login.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/rc4_cipher.h"
#include "core/text_conversion.h"
#include "tests/online/online_test_support.h"
#include "tests/support/codec_test_keys.h"
#include "tests/support/fake_lobby.h"

using hvr4test::FakeLobby;
using hvr4test::FakeLobbyOptions;
using onlinetest::NetworkPump;
using Outcome = CMLobbyLogin::Outcome;

namespace
{

std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

// Modulus and prime must be the same ones Run gives the client, and the private exponent must
// belong to that modulus, or no login would get past the signature.
FakeLobbyOptions TestLobby()
{
    FakeLobbyOptions options;
    options.modulus = Narrow(hvr4test::kTestModulus);
    options.privateExponent = Narrow(hvr4test::kTestPrivateExponent);
    options.prime = onlinetest::kPrime;
    return options;
}

class LobbyLoginTest : public ::testing::Test
{
protected:
    // The game's end of one login. The login is built on the connection and the two ciphers, so
    // these are declared before it and outlive it.
    struct Client
    {
        explicit Client(CMNetwork& network) : connection(network), login(connection, send, receive) {}
        void Connected() { ++connects; }
        void Closed(int32_t code) { closes.push_back(code); }
        void Lost() { ++losses; }
        void Message(const std::u16string& text)
        {
            // A successful login ends in state 5. What comes after that is no longer the login's
            // to handle, so it is kept for the test to compare.
            if (login.GetState() == 5)
            {
                later.push_back(text);
                return;
            }
            // Continue means that the login waits for another message and is not noted; a first
            // entry in outcomes is therefore what ends Run's wait.
            const Outcome outcome = login.Handle(text);
            if (outcome != Outcome::Continue)
                outcomes.push_back(outcome);
        }
        CMMessageConnection connection;
        CMRc4Cipher send;
        CMRc4Cipher receive;
        CMLobbyLogin login;
        int connects = 0;
        int losses = 0;
        std::vector<int32_t> closes;
        std::vector<Outcome> outcomes;
        std::vector<std::u16string> later;
    };

    // Runs a login against the lobby until an outcome (or a close) comes;
    // `frame` runs after each batch of the network's messages (by default a
    // tick of 1 ms).
    void Run(Client& client, FakeLobby& lobby, const std::function<void()>& frame = {})
    {
        CMLobbyKeys keys;
        keys.modulus = CMBigInteger(hvr4test::kTestModulus, 16);
        keys.prime = CMBigInteger(AnsiToWide(onlinetest::kPrime), 16);
        // Started before the connection is made, so that the login is ready when the lobby's HELLO
        // arrives. The last two arguments come back in this order as the closing lines of LOGIN,
        // "true" and "false".
        client.login.Start(keys, u"Player One", u"p4ss\u00E4", true, false);
        // The exchange begins with a length field of 2; after a successful login the connection is
        // expected to use 3.
        client.connection.SetLengthFieldSize(2);
        client.connection.SetCloseHandler(&client, &Client::Closed);
        client.connection.SetDisconnectHandler(&client, &Client::Lost);
        client.connection.SetMessageHandler(&client, &Client::Message);
        client.connection.Connect("127.0.0.1", lobby.Port(), &client, &Client::Connected);
        // A close or a loss ends the wait too, so a refused login need not use up the 20 seconds.
        // Such a run may leave outcomes empty, which the tests' comparisons then report.
        const bool ended = pump.Until(
            [&] { return !client.outcomes.empty() || !client.closes.empty() || client.losses > 0; }, frame,
            std::chrono::seconds(20));
        if (!ended)
        {
            for (const std::string& message : lobby.Messages())
                std::fprintf(stderr, "lobby got: %s\n", message.c_str());
            std::fprintf(stderr, "client state %d\n", client.login.GetState());
        }
        // A fatal assertion leaves only Run, not the test that called it; the caller still has to
        // check the outcomes itself.
        ASSERT_TRUE(ended);
    }

    // The pump is built on the window manager, so this order of the two members must stay.
    CMWindowManager wm{nullptr};
    NetworkPump pump{wm};
};

TEST_F(LobbyLoginTest, ALoginReadsTheResultAndLeavesBothDirectionsEnciphered)
{
    FakeLobbyOptions options = TestLobby();
    options.snapshot = "Hi there\n0\n0\n0\n";
    FakeLobby lobby(options);
    Client client(*wm.GetNetwork());
    Run(client, lobby);
    ASSERT_EQ(client.outcomes, std::vector<Outcome>{Outcome::LoggedIn});
    // The name is the one in the lobby's result, not the "Player One" that was typed in.
    EXPECT_EQ(client.login.GetLoginName(), u"Tester");
    EXPECT_EQ(client.login.GetNation(), u"FIN");
    EXPECT_EQ(client.login.GetRating(), 1500u);
    EXPECT_EQ(client.login.GetSnapshot(), u"Hi there\n0\n0\n0\n");
    EXPECT_EQ(client.connection.GetLengthFieldSize(), 3);

    std::string hello;
    ASSERT_TRUE(lobby.WaitForMessage("HELLO", &hello));
    EXPECT_EQ(hello, "HELLO\nHVR4 Online Client\n1.13.0\n" + Narrow(client.login.GetNonce()) + "\n");
    std::string login;
    ASSERT_TRUE(lobby.WaitForMessage("LOGIN", &login));
    EXPECT_EQ(login, WideToUtf8(u"LOGIN\nPlayer One\np4ss\u00E4\ntrue\nfalse\n"));
    // The password went into LOGIN's frame and is kept nowhere else.
    EXPECT_EQ(client.connection.GetLastSentLine(), u"LOGIN");

    // Enciphered both ways from now on.
    client.connection.Send(u"SAY PUBLIC\nhello\n");
    ASSERT_TRUE(lobby.WaitForMessage("SAY PUBLIC"));
    lobby.Send("SYSTEM MESSAGE\nup");
    // The message arrives through the network, so the pump has to run before it can be in the
    // list.
    ASSERT_TRUE(pump.Until([&] { return !client.later.empty(); }));
    EXPECT_EQ(client.later, std::vector<std::u16string>{u"SYSTEM MESSAGE\nup"});
    EXPECT_FALSE(lobby.HadBadFrame());
}

TEST_F(LobbyLoginTest, FramesOfASlowMachineAreNotTheLobbysSilence)
{
    // Each frame of a starved machine outlasts the time-out, and the lobby's
    // prompt answer arrives within it: the game's own slow frames are not
    // the lobby's silence.
    FakeLobby lobby(TestLobby());
    Client client(*wm.GetNetwork());
    client.connection.SetReceiveTimeout(30000);
    uint64_t answered = 0;
    Run(client, lobby,
        [&]
        {
            // Ticks only after a new frame has come. Two ticks of 40000 with no frame between them
            // would be real silence beyond the time-out of 30000, and the connection could rightly
            // close.
            if (client.connection.GetFramesReceived() == answered)
                return;
            answered = client.connection.GetFramesReceived();
            client.connection.Tick(40000);
        });
    EXPECT_EQ(client.outcomes, std::vector<Outcome>{Outcome::LoggedIn});
    EXPECT_TRUE(client.closes.empty());
    // At least one such frame passed (the answers may come in fewer
    // batches than messages).
    EXPECT_GE(answered, 1u);
}

TEST_F(LobbyLoginTest, TheTestLobbyKeepsAWaitingClientAliveBeforeTheLogin)
{
    // The process tests rely on it: a real lobby sends empty frames whenever
    // it has been silent, also while a slow client has not answered HELLO.
    FakeLobbyOptions options = TestLobby();
    options.keepAlive = std::chrono::milliseconds(20);
    FakeLobby lobby(options);
    Client client(*wm.GetNetwork());
    client.connection.SetLengthFieldSize(2);
    // The client reads what comes and answers nothing.
    struct Reader
    {
        void Message(const std::u16string& text) { messages.push_back(text); }
        std::vector<std::u16string> messages;
    } reader;
    client.connection.SetMessageHandler(&reader, &Reader::Message);
    client.connection.Connect("127.0.0.1", lobby.Port(), &client, &Client::Connected);
    // Empty frames count as received but do not reach the message handler: of three frames or
    // more, only HELLO shows up in the reader's messages.
    ASSERT_TRUE(pump.Until([&] { return client.connection.GetFramesReceived() >= 3; }));
    EXPECT_EQ(client.connects, 1);
    EXPECT_TRUE(client.connection.IsConnected());
    ASSERT_EQ(reader.messages.size(), 1u);
    EXPECT_EQ(reader.messages[0].substr(0, 6), u"HELLO\n");
    // The login was never started and the reader sends nothing, so the lobby must still be waiting
    // for its first message.
    EXPECT_TRUE(lobby.Messages().empty());
}

TEST_F(LobbyLoginTest, EachRefusalHasItsOutcomeAndClosesTheConnection)
{
    const struct
    {
        const char* word;
        Outcome outcome;
        // Whether the client ends the connection itself. A result it does not list leaves the
        // connection open.
        bool closed;
    } cases[] = {{"banned", Outcome::Banned, true},
                 {"duplicate", Outcome::Duplicate, true},
                 {"update client", Outcome::WrongServer, true},
                 {"invalid client", Outcome::WrongServer, true},
                 {"error", Outcome::SignatureFailed, true},
                 {"Banned", Outcome::UnlistedResult, false},
                 {"maintenance", Outcome::UnlistedResult, false}};
    for (const auto& test : cases)
    {
        // Each word gets a lobby and a client of its own, so no state carries over. Words are
        // compared with their case: "banned" is listed, "Banned" is not.
        FakeLobbyOptions options = TestLobby();
        options.loginResult = test.word;
        FakeLobby lobby(options);
        Client client(*wm.GetNetwork());
        Run(client, lobby);
        EXPECT_EQ(client.outcomes, std::vector<Outcome>{test.outcome}) << test.word;
        EXPECT_EQ(client.connection.IsConnected(), !test.closed) << test.word;
    }
}

TEST_F(LobbyLoginTest, ServersThatAreNotTheLobbyAreRefused)
{
    struct Case
    {
        const char* what;
        std::function<void(FakeLobbyOptions&)> set;
        Outcome outcome;
    };
    // A of 1 or P - 1 is refused because it would fix the shared key whatever x the client picks:
    // 1 to any power is 1, and P - 1 to any power is 1 or P - 1. The prime has 256 digits, so P -
    // 1 is made by changing its last digit to "e".
    const Case cases[] = {
        {"wrong identity", [](FakeLobbyOptions& o) { o.identity = "Some Other Server"; }, Outcome::WrongServer},
        {"update", [](FakeLobbyOptions& o) { o.update = true; }, Outcome::WrongServer},
        {"bad signature", [](FakeLobbyOptions& o) { o.badSignature = true; }, Outcome::SignatureFailed},
        {"HELLO twice", [](FakeLobbyOptions& o) { o.helloTwice = true; }, Outcome::ProtocolError},
        {"A of 1", [](FakeLobbyOptions& o) { o.negotiateA = "1"; }, Outcome::SignatureFailed},
        {"A of P - 1", [](FakeLobbyOptions& o) { o.negotiateA = onlinetest::kPrime.substr(0, 255) + "e"; },
         Outcome::SignatureFailed},
        {"A not hexadecimal", [](FakeLobbyOptions& o) { o.negotiateA = "12G4"; }, Outcome::SignatureFailed},
        {"S of 257 digits", [](FakeLobbyOptions& o) { o.negotiateS = std::string(257, '1'); },
         Outcome::SignatureFailed},
        {"S not hexadecimal", [](FakeLobbyOptions& o) { o.negotiateS = "-"; }, Outcome::SignatureFailed},
    };
    for (const Case& test : cases)
    {
        FakeLobbyOptions options = TestLobby();
        test.set(options);
        FakeLobby lobby(options);
        Client client(*wm.GetNetwork());
        Run(client, lobby);
        EXPECT_EQ(client.outcomes, std::vector<Outcome>{test.outcome}) << test.what;
        EXPECT_FALSE(client.connection.IsConnected()) << test.what;
    }
}

TEST_F(LobbyLoginTest, AShortKeyAndAShortNonceAgreeOnBothSides)
{
    // x = 3 and a server secret that makes K shorter than 128 bytes.
    FakeLobbyOptions options = TestLobby();
    // The secret is searched for with the client's x of 3, so this "3" and the secret source below
    // must change together. An empty result means that none was found.
    options.secret = FakeLobby::FindShortKeySecret(onlinetest::kPrime, "3");
    ASSERT_FALSE(options.secret.empty());
    FakeLobby lobby(options);
    Client client(*wm.GetNetwork());
    client.login.SetSecretSource([] { return CMBigInteger(3); });
    // The nonce goes out without leading zeros, as the two digits "1F", and both sides must use it
    // in that form.
    client.login.SetNonceSource([] { return CMBigInteger(0x1F); });
    Run(client, lobby);
    ASSERT_EQ(client.outcomes, std::vector<Outcome>{Outcome::LoggedIn});
    EXPECT_EQ(client.login.GetNonce(), u"1F");
    EXPECT_FALSE(lobby.HadBadFrame());
}

TEST_F(LobbyLoginTest, KeyBytesArePaddedAtTheEnd)
{
    uint8_t bytes[128];
    // The number's bytes come first, highest byte in front, and zeros fill the rest. Padding in
    // front would put 1, 2, 3 at bytes 125 to 127 and give another key.
    CMLobbyLogin::MakeKeyBytes(CMBigInteger(0x010203u), bytes);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(bytes[127], 0);

    // Both directions' keys of K = 0x0102030405, as tools/online_vectors.py has them.
    uint8_t f[128];
    CMLobbyLogin::MakeKeyBytes(CMBigInteger(u"0102030405", 16), f);
    uint8_t r[128];
    // The other direction's key is the same 128 bytes reversed, padding included: r begins with
    // 123 zeros and ends in 5, 4, 3, 2, 1.
    for (int i = 0; i < 128; ++i)
        r[i] = f[127 - i];
    const struct
    {
        const uint8_t* key;
        std::vector<uint8_t> stream;
    } cases[] = {{f, {0xB9, 0x43, 0x66, 0xCC}}, {r, {0x3B, 0xE9, 0x65, 0x1F}}};
    for (const auto& test : cases)
    {
        CMRc4Cipher cipher;
        cipher.SetKey(test.key, 128);
        // The start of the keystream is dropped before use, so the expected bytes are those that
        // follow the dropped part.
        cipher.DiscardKeystream();
        std::vector<uint8_t> stream(4, 0);
        // RC4 combines data with its keystream by exclusive or, so transforming zeros yields the
        // keystream itself.
        cipher.Transform(stream.data(), 4);
        EXPECT_EQ(stream, test.stream);
    }
}

TEST_F(LobbyLoginTest, MessagesOutOfTurnOrUnknownAreProtocolErrors)
{
    CMMessageConnection connection(*wm.GetNetwork());
    CMRc4Cipher send;
    CMRc4Cipher receive;
    CMLobbyLogin login(connection, send, receive);
    const char16_t* const messages[] = {u"LOGIN", u"NEGOTIATE\n10\n10", u"LOGIN RESULT\nok", u"UPDATE", u"WHAT",
                                        u""};
    for (const char16_t* message : messages)
    {
        // Start puts the login back to its beginning after the error of the pass before, so each
        // message is judged as the first one, where HELLO is due. NEGOTIATE and LOGIN RESULT are
        // thus refused for coming too early, not for being unknown.
        login.Start(CMLobbyKeys(), u"a", u"b", true, true);
        EXPECT_EQ(login.Handle(message), Outcome::ProtocolError) << Narrow(message);
    }
}

} // namespace
