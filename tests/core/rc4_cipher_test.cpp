/*
 * Checks the RC4 cipher against published keystream vectors and then against its own output. Hex
 * text is turned into bytes, a cipher is keyed with them, and zero bytes are run through it so
 * that the bare keystream can be compared. The later tests cover what depends on state: dropping
 * the start of the stream, cutting one transform into pieces, setting a key again, and keeping two
 * ciphers in step. SetKey has to come first, because it sets the state that DiscardKeystream and
 * Transform then advance.
 */
#include "core/rc4_cipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.h"

namespace
{

std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    // Two digits make one byte, so "833222772a" gives the five bytes 83 32 22 77 2a. The bound k +
    // 1 < size skips a lone last digit and makes empty text give no bytes.
    for (size_t k = 0; k + 1 < hex.size(); k += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(k, 2), nullptr, 16)));
    return bytes;
}

// RC4 XORs its stream into the buffer, so zero bytes come out as the keystream itself.
std::vector<uint8_t> Keystream(const std::vector<uint8_t>& key, uint32_t length)
{
    CMRc4Cipher cipher;
    cipher.SetKey(key.data(), static_cast<uint32_t>(key.size()));
    std::vector<uint8_t> stream(length, 0);
    cipher.Transform(stream.data(), length);
    return stream;
}

struct Rfc6229Case
{
    std::string key;
    uint32_t offset;
    std::string stream;
};

// Keystream test vectors for RC4 (RFC 6229).
const Rfc6229Case kRfc6229[] = {
    {"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
    {"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
    {"0102030405", 240, "28cb1132c96ce286421dcaadb8b69eae"},
    {"0102030405", 256, "1cfcf62b03eddb641d77dfcf7f8d8c93"},
    {"0102030405", 768, "eb62638d4f0ba1fe9fca20e05bf8ff2b"},
    {"0102030405", 1008, "45129048e6a0ed0b56b490338f078da5"},
    {"0102030405", 1024, "30abbcc7c20b01609f23ee2d5f6bb7df"},
    {"0102030405", 1536, "d8729db41882259bee4f825325f5a130"},
    {"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
    {"0102030405060708090a0b0c0d0e0f10", 1024, "bdf0324e6083dcc6d3cedd3ca8c53c16"},
    {"0102030405060708090a0b0c0d0e0f10", 1536, "ffa0b514647ec04f6306b892ae661181"},
    {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 0,
     "eaa6bd25880bf93d3f5d1e4ca2611d91"},
    {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 1024,
     "7fec5bfd9f9b89ce6548309092d7e958"},
    {"833222772a", 0, "80ad97bdc973df8a2e879e92a497efda"},
    {"833222772a", 1024, "7828d074119cab5c22b294d7a9bfa0bb"},
};

TEST(Rc4Cipher, Rfc6229Keystream)
{
    for (const Rfc6229Case& c : kRfc6229)
    {
        // The stream is generated from its start and just the last 16 bytes are compared: offset
        // 1024 needs 1040 bytes.
        const std::vector<uint8_t> stream = Keystream(FromHex(c.key), c.offset + 16);
        EXPECT_EQ(std::vector<uint8_t>(stream.begin() + c.offset, stream.end()), FromHex(c.stream))
            << c.key << " @ " << c.offset;
    }
}

TEST(Rc4Cipher, DiscardKeystreamDropsTheFirst1024Bytes)
{
    for (const Rfc6229Case& c : kRfc6229)
    {
        // Vectors below 1024 lie in the part that is dropped and can't be seen afterwards.
        if (c.offset < 1024)
            continue;
        const std::vector<uint8_t> key = FromHex(c.key);
        CMRc4Cipher cipher;
        cipher.SetKey(key.data(), static_cast<uint32_t>(key.size()));
        cipher.DiscardKeystream();
        // Positions now count from byte 1024, so the vector at 1536 needs 512 + 16 = 528 bytes and
        // is again the last 16 of them.
        std::vector<uint8_t> stream(c.offset - 1024 + 16, 0);
        cipher.Transform(stream.data(), static_cast<uint32_t>(stream.size()));
        EXPECT_EQ(std::vector<uint8_t>(stream.end() - 16, stream.end()), FromHex(c.stream)) << c.key;
    }
}

TEST(Rc4Cipher, PiecewiseTransformContinuesTheKeystream)
{
    const std::vector<uint8_t> key = FromHex("0102030405");
    const std::vector<uint8_t> whole = Keystream(key, 1040);
    CMRc4Cipher cipher;
    cipher.SetKey(key.data(), 5);
    std::vector<uint8_t> pieces(1040, 0);
    uint32_t done = 0;
    // The sizes add up to 1040. The zero must leave the cipher where it was, and the longer pieces
    // run past 256 bytes, where RC4's 8-bit index wraps.
    for (uint32_t size : {1u, 0u, 7u, 300u, 2u, 730u})
    {
        cipher.Transform(pieces.data() + done, size);
        done += size;
    }
    EXPECT_EQ(done, 1040u);
    EXPECT_EQ(pieces, whole);

    // A new key restarts the schedule, whatever ran before.
    cipher.SetKey(key.data(), 5);
    std::vector<uint8_t> again(16, 0);
    cipher.Transform(again.data(), 16);
    EXPECT_EQ(again, FromHex("b2396305f03dc027ccc3524a0a1118a8"));
}

TEST(Rc4Cipher, TwoCiphersWithOneKeyRoundTrip)
{
    const std::vector<uint8_t> key = FromHex("00112233445566778899aabbccddeeff");
    CMRc4Cipher sender;
    CMRc4Cipher receiver;
    sender.SetKey(key.data(), 16);
    receiver.SetKey(key.data(), 16);
    sender.DiscardKeystream();
    receiver.DiscardKeystream();

    const std::string text = "HELLO\nlobby\n\xC3\xA9t\xC3\xA9";
    std::vector<uint8_t> buffer(text.begin(), text.end());
    // The sender goes through the base class and the receiver is called directly, so both routes
    // must yield the same stream.
    CMStreamCipher& send = sender;
    send.Transform(buffer.data(), static_cast<uint32_t>(buffer.size()));
    EXPECT_NE(std::string(buffer.begin(), buffer.end()), text);
    receiver.Transform(buffer.data(), static_cast<uint32_t>(buffer.size()));
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), text);
}

TEST(Rc4Cipher, EmptyKeyIsRefused)
{
    CMRc4Cipher cipher;
    const uint8_t key[1] = {1};
    // Each argument is spoiled alone: a valid pointer with length 0, then a null pointer with a
    // length that would be accepted.
    EXPECT_THROW(cipher.SetKey(key, 0), CMExceptionInvalidData);
    EXPECT_THROW(cipher.SetKey(nullptr, 16), CMExceptionInvalidData);
}

} // namespace
