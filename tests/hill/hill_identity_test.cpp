#include "hill/hill_identity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/big_integer.h"
#include "core/exception.h"
#include "core/md5.h"
#include "tests/hill/hill_digest.h"
#include "tests/support/narrow_text.h"

namespace
{

// A 512-bit RSA key made for these tests only (it signs nothing else).
const std::u16string kModulus = u"A6C7469C7BC02089A50F9A6FD1F61138C28FF9882AD335D9FB54CC63A3AD2681"
                                u"96687044973FC3E117887747B982A17FD234F5DDE91A7DCD2F83C7E96B97F215";
const std::u16string kPrivateExponent = u"705F89265B03A368DB3CDE3445E664C837E046A40726F4FC012AABE4DF1E05F8"
                                        u"E8419622311800A037E842EF8AFCCD7F578C5BE107FD5BF5C804A4314617A0C1";
const std::u16string kExponent = u"10001";

// A custom hill file; its identity element carries `signature` as its
// signature value.
std::string HillFile(const std::string& signature, const std::string& version = "3",
                     const std::string& altitude = "300")
{
    return "\xEF\xBB\xBF<hill version=\"HVR4-1.13.0\" author=\"Ann\">\r\n"
           "\t<hill-identity version=\"" +
           version + "\" original=\"Lillehammer-HS138-NOR \xC3\xA9\" signature=\"" + signature +
           "\"/>\r\n"
           "\t<location altitude=\"" +
           altitude + "\"/>\r\n</hill>\r\n";
}

// HillFile("") signed outside the game (Python: pow(block, d, n)).
const std::string kSignature = "2386CB51BFA732ED5376122CB737329C094672C282108C868B608566A8242881"
                               "653E242032F99C7AE08F5EB78A64EF143918F4210FEE40529FEE3C22885EBC4E";

using hilltest::Digest;
using hvr4test::Narrow;

// Signs a message the way the hill files are signed: a PKCS #1 v1.5 block of
// type 1 over its MD5 digest, raised to the private exponent.
std::string Sign(const std::string& message)
{
    const std::u16string block = u"1" + std::u16string(2 * 64 - 74, u'F') + u"00" +
                                 u"3020300C06082A864886F70D020505000410" + Digest(message);
    return Narrow(BigIntegerPowMod(CMBigInteger(block, 16), CMBigInteger(kPrivateExponent, 16),
                                   CMBigInteger(kModulus, 16))
                      .ToHexText());
}

struct Result
{
    std::u16string id;
    uint32_t version;
    std::string bytes;
};

// Computes the identity of a file in a buffer with room for one byte more.
Result Identify(const std::string& file)
{
    std::vector<uint8_t> buffer(file.begin(), file.end());
    buffer.push_back(0xAA);
    CMHillIdentity identity(kExponent, kModulus);
    const uint32_t length = identity.Compute(buffer.data(), static_cast<uint32_t>(file.size()),
                                             static_cast<uint32_t>(buffer.size()));
    return {identity.GetId(), identity.GetVersion(),
            std::string(buffer.begin(), buffer.begin() + length + 1)};
}

TEST(HillIdentity, NewIdentity)
{
    const CMHillIdentity identity(kExponent, kModulus);
    EXPECT_EQ(identity.GetVersion(), 0u);
    EXPECT_EQ(identity.GetId(), u"");
}

TEST(HillIdentity, UnsignedFilesAreKnownByTheirDigest)
{
    const std::string file = "\xEF\xBB\xBF<hill version=\"HVR4-1.13.0\"/>\n";
    const Result result = Identify(file);
    EXPECT_EQ(result.id, Digest(file));
    EXPECT_EQ(result.version, 1u);
    // The byte-order mark belongs to the file.
    EXPECT_NE(Identify(file.substr(3)).id, result.id);
    // A digest with leading zero bits keeps its 32 digits.
    EXPECT_EQ(Identify("hill 971").id, u"007019FD38C9554EA3B4CC78C1966C10");
    EXPECT_EQ(Identify("").id, u"D41D8CD98F00B204E9800998ECF8427E");
    // "<hill-identity" needs its blank.
    EXPECT_EQ(Identify("<hill-identity/>").version, 1u);
}

TEST(HillIdentity, SignedFileTakesTheNamedIdentity)
{
    const std::string file = HillFile(kSignature);
    const Result result = Identify(file);
    EXPECT_EQ(result.id, u"Lillehammer-HS138-NOR \u00E9");
    EXPECT_EQ(result.version, 3u);
    // The buffer holds the signed message and a zero byte after it.
    EXPECT_EQ(result.bytes, HillFile("") + '\0');
    // Lower-case digits verify alike.
    std::string lower = kSignature;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(Identify(HillFile(lower)).version, 3u);
}

TEST(HillIdentity, ChangedFilesBecomeUnsignedHills)
{
    // One changed byte outside the signature value.
    const Result tampered = Identify(HillFile(kSignature, "3", "301"));
    EXPECT_EQ(tampered.id, Digest(HillFile("", "3", "301")));
    EXPECT_EQ(tampered.version, 1u);
    // A changed signature value verifies no more; the digest leaves the value
    // out, so two such copies share their identity.
    std::string other = kSignature;
    other[10] = other[10] == 'A' ? 'B' : 'A';
    const Result a = Identify(HillFile(other));
    const Result b = Identify(HillFile("0123"));
    EXPECT_EQ(a.version, 1u);
    EXPECT_EQ(a.id, Digest(HillFile("")));
    EXPECT_EQ(b.id, a.id);
    // A signature made for another version of the element.
    EXPECT_EQ(Identify(HillFile(Sign(HillFile("", "4")), "3")).version, 1u);
}

TEST(HillIdentity, SignedInTheTest)
{
    const std::string message = HillFile("", "7", "1200");
    const Result result = Identify(HillFile(Sign(message), "7", "1200"));
    EXPECT_EQ(result.id, u"Lillehammer-HS138-NOR \u00E9");
    EXPECT_EQ(result.version, 7u);
    // Version 0 is no usable identity: the digest, version 1.
    const std::string zero = HillFile("", "0");
    const Result unusable = Identify(HillFile(Sign(zero), "0"));
    EXPECT_EQ(unusable.id, Digest(zero));
    EXPECT_EQ(unusable.version, 1u);
    // A hexadecimal version reads as ReadDwordAttribute reads it.
    const std::string hex = HillFile("", "0x10");
    EXPECT_EQ(Identify(HillFile(Sign(hex), "0x10")).version, 16u);
}

TEST(HillIdentity, KeysThatVerifyNothing)
{
    const std::string file = HillFile(kSignature);
    // Another key.
    CMHillIdentity other(kExponent, kModulus.substr(0, 127) + u"7");
    std::vector<uint8_t> bytes(file.begin(), file.end());
    other.Compute(bytes);
    EXPECT_EQ(other.GetVersion(), 1u);
    EXPECT_EQ(other.GetId(), Digest(HillFile("")));
    // Without the program's keys no signature verifies.
    CMHillIdentity none;
    bytes.assign(file.begin(), file.end());
    none.Compute(bytes);
    EXPECT_EQ(none.GetVersion(), 1u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), HillFile(""));
    // A modulus too short to hold the block.
    CMHillIdentity tiny(u"3", u"C5");
    bytes.assign(file.begin(), file.end());
    tiny.Compute(bytes);
    EXPECT_EQ(tiny.GetVersion(), 1u);
}

TEST(HillIdentity, ElementWithoutEndKeepsNothing)
{
    const std::string file = "<hill>\n<hill-identity version=\"3\" original=\"x\" signature=\"00\"";
    const Result result = Identify(file);
    EXPECT_EQ(result.version, 0u);
    EXPECT_EQ(result.id, u"");
    EXPECT_EQ(result.bytes, file + '\xAA');
}

TEST(HillIdentity, SignatureWrittenAnotherWay)
{
    // Blanks around "=", or a tab before the name: the attribute reads, but
    // its value cannot be found to be cut out. The file is an unsigned hill.
    for (const std::string& attribute : {" signature = \"", "\tsignature=\""})
    {
        const std::string file =
            "<hill><hill-identity version=\"3\" original=\"x\"" + attribute + kSignature + "\"/></hill>";
        const Result result = Identify(file);
        EXPECT_EQ(result.id, Digest(file));
        EXPECT_EQ(result.version, 1u);
        EXPECT_EQ(result.bytes, file + '\xAA');
    }
}

TEST(HillIdentity, BadElements)
{
    // Bytes that are not UTF-8 inside the element.
    try
    {
        Identify("<hill-identity version=\"3\" original=\"\xFF\" signature=\"1\"/>");
        FAIL();
    }
    catch (const CMExceptionInvalidData& e)
    {
        EXPECT_EQ(e.GetMessage(), u"Invalid data exception.");
    }
    // Overlong and truncated sequences.
    EXPECT_THROW(Identify("<hill-identity original=\"\xC0\xAF\"/>"), CMExceptionInvalidData);
    EXPECT_THROW(Identify("<hill-identity original=\"\xE2\x82\"/>"), CMExceptionInvalidData);
    // Not well-formed on its own, a missing attribute, a version that is no
    // number: the XML reader's errors.
    EXPECT_THROW(Identify("<hill-identity version=\"3\" original=\"x\" signature=\"1\">"),
                 CMExceptionXMLSyntaxError);
    EXPECT_THROW(Identify("<hill-identity version=\"3\" signature=\"1\"/>"), CMExceptionXMLMissingAttribute);
    EXPECT_THROW(Identify("<hill-identity version=\"three\" original=\"x\" signature=\"1\"/>"),
                 CMExceptionXMLSyntaxError);
    // A signature longer than a big integer holds.
    EXPECT_THROW(Identify("<hill-identity version=\"3\" original=\"x\" signature=\"" +
                          std::string(1200, '7') + "\"/>"),
                 CMExceptionInvalidData);
}

TEST(HillIdentity, NothingIsWrittenBeyondTheBuffer)
{
    // No room after the text: the zero byte is left out (a heap buffer of the
    // exact size, so a write beyond it would be caught).
    std::vector<uint8_t> exact;
    const std::string empty = HillFile("");
    exact.assign(empty.begin(), empty.end());
    CMHillIdentity identity(kExponent, kModulus);
    EXPECT_EQ(identity.Compute(exact.data(), static_cast<uint32_t>(exact.size()),
                               static_cast<uint32_t>(exact.size())),
              exact.size());
    EXPECT_EQ(identity.GetId(), Digest(empty));
    // The byte-buffer form shortens the buffer.
    const std::string file = HillFile(kSignature);
    std::vector<uint8_t> bytes(file.begin(), file.end());
    identity.Compute(bytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), empty);
    EXPECT_EQ(identity.GetVersion(), 3u);
    std::vector<uint8_t> none;
    identity.Compute(none);
    EXPECT_EQ(identity.GetId(), u"D41D8CD98F00B204E9800998ECF8427E");
}

TEST(HillIdentity, FindBytes)
{
    const uint8_t data[] = {'a', 'b', 'c', 'a', 'b', 'c', 'd'};
    EXPECT_EQ(CMHillIdentity::FindBytes(data, "bc", 7), data + 1);
    EXPECT_EQ(CMHillIdentity::FindBytes(data, "cd", 7), data + 5);
    // Only where the whole pattern fits within the length.
    EXPECT_EQ(CMHillIdentity::FindBytes(data, "cd", 6), nullptr);
    EXPECT_EQ(CMHillIdentity::FindBytes(data, "abcabcd", 7), data);
    EXPECT_EQ(CMHillIdentity::FindBytes(data, "abcabcde", 7), nullptr);
    EXPECT_EQ(CMHillIdentity::FindBytes(data, "a", 0), nullptr);
    EXPECT_EQ(CMHillIdentity::FindBytes(data, "B", 7), nullptr);
}

} // namespace
