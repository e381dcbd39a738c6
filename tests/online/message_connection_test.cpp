#include "online/message_connection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.h"
#include "core/md5.h"
#include "core/rc4_cipher.h"
#include "core/text_conversion.h"
#include "engine/net/socket.h"
#include "online/message_frames.h"
#include "tests/online/online_test_support.h"
#include "tests/support/loopback_peer.h"

using hvr4test::LoopbackPeer;
using hvr4test::PeerMode;
using onlinetest::NetworkPump;

namespace
{

std::vector<uint8_t> Frame(const std::string& body, int size, CMStreamCipher* cipher = nullptr)
{
    std::vector<uint8_t> out;
    message_frame::AppendFrame(out, body, size, cipher);
    return out;
}

// Feeds bytes to a reader in pieces of `piece` bytes; the results other than
// More, with the texts of the messages.
struct Fed
{
    std::vector<CMFrameReader::Result> results;
    std::vector<std::u16string> texts;
};

Fed Feed(CMFrameReader& reader, const std::vector<uint8_t>& bytes, size_t piece)
{
    Fed fed;
    size_t at = 0;
    while (at < bytes.size())
    {
        const size_t count = std::min<size_t>({piece, reader.GetWanted(), bytes.size() - at});
        std::copy(bytes.begin() + at, bytes.begin() + at + count, reader.GetBuffer());
        at += count;
        const CMFrameReader::Result result = reader.Received(static_cast<uint32_t>(count));
        if (result == CMFrameReader::Result::More)
            continue;
        fed.results.push_back(result);
        if (result == CMFrameReader::Result::Message)
            fed.texts.push_back(reader.GetText());
    }
    return fed;
}

TEST(MessageFrames, LoginAtTwoBytesIsTheKnownFrame)
{
    EXPECT_EQ(Frame("LOGIN", 2), (std::vector<uint8_t>{0x05, 0x00, 0x4C, 0x4F, 0x47, 0x49, 0x4E, 0xA0, 0x09, 0x5C, 0x5D}));
    // A keep-alive is the length field and the CRC of nothing.
    EXPECT_EQ(Frame("", 3), std::vector<uint8_t>(7, 0));
}

TEST(MessageFrames, CipherVectorsAndTheSignedText)
{
    uint8_t key[16];
    for (int i = 0; i < 16; ++i)
        key[i] = static_cast<uint8_t>(i);
    CMRc4Cipher cipher;
    cipher.SetKey(key, 16);
    cipher.DiscardKeystream();
    uint8_t stream[4] = {};
    cipher.Transform(stream, 4);
    EXPECT_EQ(std::vector<uint8_t>(stream, stream + 4), (std::vector<uint8_t>{0x8A, 0x01, 0xA8, 0x16}));

    const std::string text = "1F:ABCDEF";
    EXPECT_EQ(ComputeMd5Text(text.data(), static_cast<uint32_t>(text.size())), u"87324D8F586735D4A6E8B55C683DA98A");
}

TEST(MessageFrames, PiecesOfAnySizeGiveTheSameMessages)
{
    std::vector<uint8_t> bytes = Frame("HELLO\nworld", 3);
    const std::vector<uint8_t> second = Frame(WideToUtf8(u"\u00E4\u00B7 chat"), 3);
    const std::vector<uint8_t> keepAlive = Frame("", 3);
    bytes.insert(bytes.end(), keepAlive.begin(), keepAlive.end());
    bytes.insert(bytes.end(), second.begin(), second.end());
    for (size_t piece : {size_t(1), size_t(2), size_t(5), size_t(1 << 20)})
    {
        CMFrameReader reader;
        const Fed fed = Feed(reader, bytes, piece);
        ASSERT_EQ(fed.results.size(), 3u) << piece;
        EXPECT_EQ(fed.results[1], CMFrameReader::Result::KeepAlive);
        EXPECT_EQ(fed.texts, (std::vector<std::u16string>{u"HELLO\nworld", u"\u00E4\u00B7 chat"})) << piece;
    }
}

TEST(MessageFrames, ASizeOrCipherSetBetweenFramesAppliesToTheNextOne)
{
    uint8_t key[3] = {1, 2, 3};
    CMRc4Cipher sender;
    sender.SetKey(key, 3);
    CMRc4Cipher receiver;
    receiver.SetKey(key, 3);
    std::vector<uint8_t> bytes = Frame("LOGIN", 2);
    const std::vector<uint8_t> next = Frame("LOGIN RESULT\nok", 3, &sender);
    bytes.insert(bytes.end(), next.begin(), next.end());

    CMFrameReader reader;
    reader.SetLengthFieldSize(2);
    size_t at = 0;
    std::vector<std::u16string> texts;
    while (at < bytes.size())
    {
        const uint32_t count = 1;
        *reader.GetBuffer() = bytes[at++];
        if (reader.Received(count) == CMFrameReader::Result::Message)
        {
            texts.push_back(reader.GetText());
            // As the login does inside its handler.
            reader.SetLengthFieldSize(3);
            reader.SetCipher(&receiver);
        }
    }
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"LOGIN", u"LOGIN RESULT\nok"}));
}

TEST(MessageFrames, BrokenFramesAreReported)
{
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
        CMFrameReader::Result result;
    } cases[] = {
        {"length over 2^20", {0x01, 0x00, 0x10}, CMFrameReader::Result::TooLong},
        {"length of 0xFFFFFF", {0xFF, 0xFF, 0xFF}, CMFrameReader::Result::TooLong},
        {"bad CRC", {0x01, 0x00, 0x00, 'A', 0, 0, 0, 0}, CMFrameReader::Result::BadCrc},
        {"bad UTF-8", Frame("\xC0\xAF", 3), CMFrameReader::Result::BadText},
        {"lone continuation", Frame("a\x80", 3), CMFrameReader::Result::BadText},
    };
    for (const auto& test : cases)
    {
        CMFrameReader reader;
        const Fed fed = Feed(reader, test.bytes, 1);
        ASSERT_EQ(fed.results.size(), 1u) << test.what;
        EXPECT_EQ(fed.results[0], test.result) << test.what;
    }
    // The text stops at the first NUL byte.
    CMFrameReader reader;
    const Fed fed = Feed(reader, Frame(std::string("ab\0cd", 5), 3), 7);
    EXPECT_EQ(fed.texts, std::vector<std::u16string>{u"ab"});
}

// `count` frames of "SAY PUBLIC\nx\n" and `text` with the frame's number.
std::string ChatFrames(int count, const std::string& text = "")
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
    {
        const std::vector<uint8_t> frame = Frame("SAY PUBLIC\nx\n" + text + std::to_string(i), 3);
        bytes.append(frame.begin(), frame.end());
    }
    return bytes;
}

class ConnectionTest : public ::testing::Test
{
protected:
    CMWindowManager wm{nullptr};
    NetworkPump pump{wm};

    struct Handlers
    {
        void Connected() { ++connects; }
        void Closed(int32_t code) { closes.push_back(code); }
        void Lost()
        {
            ++losses;
            messagesAtLoss = messages.size();
        }
        void Message(const std::u16string& text)
        {
            messages.push_back(text);
            if (onMessage)
                onMessage(text);
        }
        int connects = 0;
        int losses = 0;
        size_t messagesAtLoss = 0;
        std::vector<int32_t> closes;
        std::vector<std::u16string> messages;
        std::function<void(const std::u16string&)> onMessage;
    };

    void Wire(CMMessageConnection& connection, Handlers& handlers)
    {
        connection.SetCloseHandler(&handlers, &Handlers::Closed);
        connection.SetDisconnectHandler(&handlers, &Handlers::Lost);
        connection.SetMessageHandler(&handlers, &Handlers::Message);
    }

    // Wires and connects with a receive time-out of 30 s; the test gives
    // every tick itself, so the time-out sees only the milliseconds it names.
    bool ConnectTickedByHand(CMMessageConnection& connection, Handlers& handlers, const LoopbackPeer& peer)
    {
        Wire(connection, handlers);
        connection.SetReceiveTimeout(30000);
        connection.Connect("127.0.0.1", peer.Port(), &handlers, &Handlers::Connected);
        return pump.Until([&] { return handlers.connects == 1; }, [] {});
    }
};

TEST_F(ConnectionTest, MessagesGoThereAndBackAndTheSizeLimitsHold)
{
    LoopbackPeer peer(PeerMode::Echo);
    CMMessageConnection connection(*wm.GetNetwork());
    Handlers handlers;
    Wire(connection, handlers);
    connection.SetLengthFieldSize(2);
    connection.Connect("127.0.0.1", peer.Port(), &handlers, &Handlers::Connected);
    ASSERT_TRUE(pump.Until([&] { return handlers.connects == 1; }));

    connection.Send(u"HELLO\nthere");
    connection.Send(std::u16string());
    connection.Send(std::u16string(65535, u'x'));
    EXPECT_THROW(connection.Send(std::u16string(65536, u'x')), CMExceptionNetwork);
    ASSERT_TRUE(pump.Until([&] { return handlers.messages.size() == 2; }));
    EXPECT_EQ(handlers.messages[0], u"HELLO\nthere");
    EXPECT_EQ(handlers.messages[1].size(), 65535u);
    EXPECT_EQ(connection.GetLastSentLine(), std::u16string(65536, u'x'));

    EXPECT_TRUE(handlers.closes.empty());

    // At three bytes the 2^20 limit is the lower one.
    LoopbackPeer wide(PeerMode::Echo);
    CMMessageConnection large(*wm.GetNetwork());
    Handlers big;
    Wire(large, big);
    large.Connect("127.0.0.1", wide.Port(), &big, &Handlers::Connected);
    ASSERT_TRUE(pump.Until([&] { return big.connects == 1; }));
    large.Send(std::u16string(1 << 20, u'y'));
    EXPECT_THROW(large.Send(std::u16string((1 << 20) + 1, u'y')), CMExceptionNetwork);
    ASSERT_TRUE(pump.Until([&] { return big.messages.size() == 1; }));
    EXPECT_EQ(big.messages[0].size(), size_t(1) << 20);
    EXPECT_TRUE(big.closes.empty());
}

TEST_F(ConnectionTest, OnlyTheFirstLineOfASentMessageIsKept)
{
    CMMessageConnection connection(*wm.GetNetwork());
    connection.Send(u"LOGIN\nname\nsecret\ntrue\ntrue\n");
    EXPECT_EQ(connection.GetLastSentLine(), u"LOGIN");
}

TEST_F(ConnectionTest, SilenceEndsInATimeOutAndKeepAlivesGoOut)
{
    LoopbackPeer peer(PeerMode::Silent);
    CMMessageConnection connection(*wm.GetNetwork());
    Handlers handlers;
    connection.SetKeepAliveInterval(10000);
    // Nothing is counted before the connection stands.
    connection.Tick(40000);
    EXPECT_TRUE(handlers.closes.empty());
    ASSERT_TRUE(ConnectTickedByHand(connection, handlers, peer));
    connection.Tick(10000);
    connection.Tick(19999);
    EXPECT_TRUE(handlers.closes.empty());
    connection.Tick(1);
    EXPECT_EQ(handlers.closes, std::vector<int32_t>{0});
    EXPECT_FALSE(connection.IsConnected());
    peer.Release();
}

TEST_F(ConnectionTest, ALongFrameAfterAMessageIsNotThePeersSilence)
{
    // A handler that loads a hill can hold the frame longer than the
    // time-out; the silence counts from the message, not from the frame.
    LoopbackPeer peer(PeerMode::Echo);
    CMMessageConnection connection(*wm.GetNetwork());
    Handlers handlers;
    ASSERT_TRUE(ConnectTickedByHand(connection, handlers, peer));
    connection.Tick(20000);
    connection.Send(u"START CUP");
    ASSERT_TRUE(pump.Until([&] { return handlers.messages.size() == 1; }, [] {}));
    connection.Tick(31000);
    EXPECT_TRUE(handlers.closes.empty());
    // Real silence after it still ends the connection.
    connection.Tick(29999);
    EXPECT_TRUE(handlers.closes.empty());
    connection.Tick(1);
    EXPECT_EQ(handlers.closes, std::vector<int32_t>{0});
}

TEST_F(ConnectionTest, KeepAlivesKeepTheOtherSideFromTimingOut)
{
    // An echoing peer sends each keep-alive back: the time-out never comes.
    LoopbackPeer peer(PeerMode::Echo);
    CMMessageConnection connection(*wm.GetNetwork());
    Handlers handlers;
    connection.SetKeepAliveInterval(10000);
    ASSERT_TRUE(ConnectTickedByHand(connection, handlers, peer));
    for (uint64_t i = 1; i <= 20; ++i)
    {
        connection.Tick(10000);
        // Each keep-alive comes back as a whole frame before the next tick.
        ASSERT_TRUE(pump.Until([&] { return connection.GetFramesReceived() == i; }, [] {})) << i;
    }
    EXPECT_TRUE(handlers.closes.empty());
    EXPECT_TRUE(handlers.messages.empty());
}

TEST_F(ConnectionTest, AHostilePeerClosesTheConnectionWithCodeZero)
{
    // The close handler may read what was wrong, for its box.
    const struct
    {
        std::vector<uint8_t> bytes;
        const char16_t* failure;
    } cases[] = {
        {{0x01, 0x00, 0x00, 'A', 1, 2, 3, 4}, u"A message whose check sum does not match its bytes."},
        {{0xFF, 0xFF, 0xFF}, u"A message of 16777215 bytes, more than the 1048576 a message may have."},
        {Frame("\xFF\xFE", 3), u"A message that is not UTF-8 text."},
        // Half a surrogate pair written as UTF-8; the refusal names the
        // message by its first line, a name's.
        {Frame("SAY PUBLIC\nBob\n\xED\xA0\x80", 3),
         u"Message SAY PUBLIC with bytes that are not UTF-8 text."},
        {Frame("SAY PUBLIC \xED\xA0\x80\nBob", 3), u"A message that is not UTF-8 text."},
        {Frame(std::string(33, 'A') + "\n\xFF", 3), u"A message that is not UTF-8 text."},
    };
    for (const auto& c : cases)
    {
        LoopbackPeer peer(PeerMode::Reply, std::string(c.bytes.begin(), c.bytes.end()));
        CMMessageConnection connection(*wm.GetNetwork());
        Handlers handlers;
        Wire(connection, handlers);
        connection.Connect("127.0.0.1", peer.Port(), &handlers, &Handlers::Connected);
        ASSERT_TRUE(pump.Until([&] { return !handlers.closes.empty() || handlers.losses > 0; }));
        EXPECT_EQ(handlers.closes, std::vector<int32_t>{0});
        EXPECT_TRUE(handlers.messages.empty());
        EXPECT_EQ(connection.GetFailure(), c.failure);
    }
}

TEST_F(ConnectionTest, AHandlerThatThrowsEndsTheConnectionNotTheProgram)
{
    std::string bytes;
    for (const char* text : {"ONE", "TWO"})
    {
        const std::vector<uint8_t> frame = Frame(text, 3);
        bytes.append(frame.begin(), frame.end());
    }
    LoopbackPeer peer(PeerMode::Reply, bytes);
    CMMessageConnection connection(*wm.GetNetwork());
    Handlers handlers;
    Wire(connection, handlers);
    handlers.onMessage = [](const std::u16string&) { throw CMExceptionInvalidData(u"ONE is not taken."); };
    EXPECT_EQ(connection.GetFailure(), u"");
    connection.Connect("127.0.0.1", peer.Port(), &handlers, &Handlers::Connected);
    ASSERT_TRUE(pump.Until([&] { return !handlers.closes.empty(); }));
    EXPECT_EQ(handlers.messages, std::vector<std::u16string>{u"ONE"});
    EXPECT_EQ(handlers.closes, std::vector<int32_t>{0});
    // The handler's words are the connection's failure until it connects anew.
    EXPECT_EQ(connection.GetFailure(), u"ONE is not taken.");
    connection.Connect("127.0.0.1", peer.Port(), &handlers, &Handlers::Connected);
    EXPECT_EQ(connection.GetFailure(), u"");
    connection.Close();
}

TEST_F(ConnectionTest, APeerThatNeverReadsIsGivenUp)
{
    LoopbackPeer peer(PeerMode::Silent);
    CMMessageConnection connection(*wm.GetNetwork());
    Handlers handlers;
    Wire(connection, handlers);
    connection.Connect("127.0.0.1", peer.Port(), &handlers, &Handlers::Connected);
    ASSERT_TRUE(pump.Until([&] { return handlers.connects == 1; }));
    const std::u16string block(1 << 20, u'z');
    for (int i = 0; i < 64 && handlers.closes.empty(); ++i)
        connection.Send(block);
    EXPECT_EQ(handlers.closes, std::vector<int32_t>{0});
    EXPECT_FALSE(connection.IsConnected());
    peer.Release();
}

TEST_F(ConnectionTest, MessagesBeyondTheFramesShareWaitForTheNextTick)
{
    LoopbackPeer peer(PeerMode::Reply, ChatFrames(5));
    CMMessageConnection connection(*wm.GetNetwork());
    // Every message uses up the whole share, also the larger one of a
    // connection that is behind.
    uint64_t now = 0;
    connection.SetClock([&now] { return now += CMMessageConnection::kBehindBudgetMicroseconds; });
    Handlers handlers;
    Wire(connection, handlers);
    connection.Connect("127.0.0.1", peer.Port(), &handlers, &Handlers::Connected);
    ASSERT_TRUE(pump.Until([&] { return handlers.messages.size() == 1; }, [] {}));
    // Without ticks nothing more comes, however long the queue is pumped.
    pump.Until([] { return false; }, [] {}, std::chrono::seconds(1));
    EXPECT_EQ(handlers.messages.size(), 1u);
    for (size_t expected = 2; expected <= 5; ++expected)
    {
        connection.Tick(16);
        ASSERT_TRUE(pump.Until([&] { return handlers.messages.size() >= expected; }, [] {}));
        EXPECT_EQ(handlers.messages.size(), expected);
    }
}

// A flood of chat ahead of a message the owner must act on, all in the
// socket at once: the first frame hands over its share and the connection
// is behind from the next tick on, when the larger share takes many messages
// a frame; once a frame has handed over all there was, it is behind no more.
TEST_F(ConnectionTest, AFloodAheadOfAMessageComesOverInFewFramesAndTellsItIsBehind)
{
    constexpr int kLines = 3000;
    std::string bytes = ChatFrames(kLines, "line ");
    const std::vector<uint8_t> last = Frame("START CUP\n5000", 3);
    bytes.append(last.begin(), last.end());
    LoopbackPeer peer(PeerMode::Reply, bytes);
    CMMessageConnection connection(*wm.GetNetwork());
    // Each message takes 100 us of the frame's share.
    uint64_t now = 0;
    connection.SetClock([&now] { return now += 100; });
    Handlers handlers;
    Wire(connection, handlers);
    connection.Connect("127.0.0.1", peer.Port(), &handlers, &Handlers::Connected);
    ASSERT_TRUE(pump.Until([&] { return !handlers.messages.empty(); }, [] {}));
    EXPECT_FALSE(connection.IsBehind());
    const size_t firstFrame = handlers.messages.size();
    EXPECT_LE(firstFrame, CMMessageConnection::kDeliveryBudgetMicroseconds / 100);
    std::vector<bool> behind;
    int ticks = 0;
    while (handlers.messages.size() < kLines + 1 && ticks < 1000)
    {
        const size_t before = handlers.messages.size();
        connection.Tick(16);
        ++ticks;
        behind.push_back(connection.IsBehind());
        pump.Until([&] { return handlers.messages.size() > before; }, [] {}, std::chrono::seconds(5));
    }
    ASSERT_EQ(handlers.messages.size(), static_cast<size_t>(kLines + 1));
    EXPECT_EQ(handlers.messages.back(), u"START CUP\n5000");
    // A share of 8 ms takes 80 messages of 100 us a frame: 3,000 need about
    // 38 frames, where the first frame's share alone would need 600.
    EXPECT_LE(ticks, static_cast<int>(kLines / (CMMessageConnection::kBehindBudgetMicroseconds / 100)) + 5);
    EXPECT_TRUE(behind.front());
    // The last message may have spent its frame's share: the frame after
    // hands over nothing more and is not behind.
    connection.Tick(16);
    connection.Tick(16);
    EXPECT_FALSE(connection.IsBehind());
}

// What was read before the peer closed comes over, a frame's share at a
// time, before the loss is told.
TEST_F(ConnectionTest, MessagesReadBeforeThePeerClosedComeBeforeTheLoss)
{
    LoopbackPeer peer(PeerMode::Reply, ChatFrames(200));
    CMMessageConnection connection(*wm.GetNetwork());
    uint64_t now = 0;
    connection.SetClock([&now] { return now += CMMessageConnection::kBehindBudgetMicroseconds; });
    Handlers handlers;
    Wire(connection, handlers);
    connection.Connect("127.0.0.1", peer.Port(), &handlers, &Handlers::Connected);
    int ticks = 0;
    ASSERT_TRUE(pump.Until([&] { return handlers.losses == 1; },
                           [&]
                           {
                               wm.GetNetwork()->Tick(16);
                               ++ticks;
                           }));
    EXPECT_GE(ticks, 199);
    EXPECT_EQ(handlers.messagesAtLoss, 200u);
    EXPECT_EQ(handlers.messages.size(), 200u);
    EXPECT_EQ(handlers.messages.back(), u"SAY PUBLIC\nx\n199");
}

} // namespace
