/*
 * Checks CMBigInteger, an unsigned number held in 12-bit limbs, at most 343 of them, which makes
 * 4116 bits or 1029 hex digits. Fixed cases cover parsing, bytes, bits, arithmetic and the
 * capacity limit, where an operation throws CMExceptionInvalidData. Random cases compare small
 * values with the compiler's 128-bit integers and check large divisions by multiplying back. RSA
 * examples run the modular power at real sizes. Several tests look at the stored limb count as
 * well as the value, since leading zero limbs may be kept and count towards the capacity.
 */
#include "core/big_integer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/exception.h"
#include "tests/support/temp_folder.h"

// Reads the private count of stored limbs, leading zero limbs included. GetLimbCount leaves those
// out, so the two can differ for equal values. The class has to grant this struct access by its
// name.
struct CMBigIntegerTestAccess
{
    static uint32_t Count(const CMBigInteger& value) { return value.m_count; }
};

namespace
{

using u128 = unsigned __int128;

uint32_t RawCount(const CMBigInteger& value)
{
    return CMBigIntegerTestAccess::Count(value);
}

CMBigInteger HexNumber(const std::u16string& text)
{
    return CMBigInteger(text, 16);
}

std::u16string Repeat(char16_t c, size_t n)
{
    return std::u16string(n, c);
}

// Independent of the code under test: __int128 to text.
std::u16string ToHex(u128 value)
{
    // The loop below writes no digit for zero, so zero needs its own answer to match the text the
    // class gives.
    if (value == 0)
        return u"0";
    std::u16string text;
    while (value != 0)
    {
        // The lowest four bits come off first, so each digit goes in front of the ones already
        // written.
        text.insert(text.begin(), u"0123456789ABCDEF"[static_cast<int>(value & 15)]);
        value >>= 4;
    }
    return text;
}

std::u16string ToDecimal(u128 value)
{
    if (value == 0)
        return u"0";
    std::u16string text;
    while (value != 0)
    {
        text.insert(text.begin(), static_cast<char16_t>(u'0' + static_cast<int>(value % 10)));
        value /= 10;
    }
    return text;
}

// Goes through hex text, so tests built on it also depend on the parser that HexTextParsing
// checks.
CMBigInteger FromU128(u128 value)
{
    return HexNumber(ToHex(value));
}

// Turns the expected exception into its message, so one comparison checks both that it was thrown
// and why. If nothing is thrown the result is a text that differs from the message; an exception
// of another type passes through and fails the test.
template <typename F> std::u16string OutOfRangeMessage(F&& operation)
{
    try
    {
        operation();
    }
    catch (const CMExceptionInvalidData& e)
    {
        return e.GetMessage();
    }
    return u"(no exception)";
}

const std::u16string kOutOfRange = u"Big integer out of range";

TEST(BigInteger, HexTextParsing)
{
    struct Case
    {
        std::u16string text;
        std::u16string hex;
        uint32_t rawCount;
    };
    // Three digits fill one limb, and the stored count follows the length of the text, not its
    // value: "00000FFF" has eight digits and takes 3 limbs, though FFF needs one. A character that
    // is no hex digit keeps its place as 0, so "1g2" reads as 102.
    const Case cases[] = {
        {u"10001", u"10001", 2}, {u"FFF", u"FFF", 1},      {u"xyz", u"0", 1},
        {u"", u"0", 0},          {u"00000FFF", u"FFF", 3}, {u"abcDEF", u"ABCDEF", 2},
        {u"1g2", u"102", 1},     {u"1000", u"1000", 2},    {u"0", u"0", 1},
    };
    for (const Case& c : cases)
    {
        const CMBigInteger value = HexNumber(c.text);
        EXPECT_EQ(value.ToHexText(), c.hex) << hvr4test::U8(c.text);
        EXPECT_EQ(RawCount(value), c.rawCount);
    }
    EXPECT_EQ(HexNumber(u"10001"), CMBigInteger(65537u));
}

TEST(BigInteger, TextCapacity)
{
    // 1029 digits / 3 = 343 limbs, and 343 * 12 = 4116 bits: the largest value there is room for.
    const CMBigInteger largest = HexNumber(Repeat(u'F', 1029));
    EXPECT_EQ(RawCount(largest), 343u);
    EXPECT_EQ(largest.GetBitLength(), 4116u);
    // The value would be zero, yet the text is refused, because 1030 digits would need a 344th
    // limb.
    EXPECT_EQ(OutOfRangeMessage([] { HexNumber(Repeat(u'0', 1030)); }), kOutOfRange);
}

TEST(BigInteger, DecimalTextAndOtherRadixes)
{
    EXPECT_EQ(CMBigInteger(u"65537", 10).ToHexText(), u"10001");
    // As in hex, a wrong character counts as the digit 0 and still moves the others up: 12a4
    // becomes 1204.
    EXPECT_EQ(CMBigInteger(u"12a4", 10), CMBigInteger(1204u));
    EXPECT_EQ(CMBigInteger(u"", 10).ToDecimalText(), u"0");
    // Radixes 8 and 2 are not read: the result is zero and nothing is thrown, even for digits that
    // would be valid there.
    EXPECT_EQ(CMBigInteger(u"777", 8), CMBigInteger());
    EXPECT_EQ(CMBigInteger(u"777", 2), CMBigInteger());
    EXPECT_EQ(CMBigInteger().ToDecimalText(), u"0");
    EXPECT_EQ(CMBigInteger(65537u).ToDecimalText(), u"65537");
    // 4096 is the first value that needs a second limb, with the lower limb all zero.
    EXPECT_EQ(CMBigInteger(4096u).ToDecimalText(), u"4096");
}

// Written with an independent arbitrary-precision implementation.
const std::u16string kX =
    u"2D1C153E7C2A26A2C0BD3B1287FFF52DDF5D616499C9E25A7605AEC6F0245BD86D40FC891B4A6A50DF4DB4D66A3A4746"
    u"9A4D8CDB305FDD2E16096E36AAB0D1BC52D9230D977EE22571594720771F8CA8181166D2287672FDF2022A96FB1A14A0"
    u"F9E77F1B103CDF1582B0EAB477D26415479C65DC9F503F63AF83BD0561E6211C70CF49952399C4AAEAC137DC76FB0F17"
    u"A3007E62AA0A1DF9FD789C6539382B0537E65AFFB2297631A992F0CE583505C6AF0758D5563DAB2CD31EE315128862C3"
    u"3A4FB774EB5248DB40AF72158370D269A9A5AE658F33FE3B890B93F448B3A5AA3C814F426DCBB394FB36BB2D420F0F88"
    u"080B10A3D6B2AA05E11A";
// kX in decimal, used both as the expected output and as text to parse back.
const std::u16string kXDecimal =
    u"202311836949210754673728723111299535469004656304752799616114838471301121242063018536648001696759"
    u"357332350309332764154930092446768403309329852636852258533760697549703359099700330770253313767417"
    u"644136170105854394963519767409130375555258795356382386078401367044840615231732680668887140891757"
    u"240358155363240672636905268451555200048867444614350947250026740019157037348539418092587952430439"
    u"612478347974311161977527316815843441673280539851796868457845302061507667059712319167673605657645"
    u"771715608676189024239707794489241428225579462913123747118470348805901449205272765054888531464495"
    u"49158542319000068135706906";
const std::u16string kY =
    u"5D158F2EE4E4519F9919C895FD7B326B94C7F9118BB16000F49C81A358CA00D75985D99C94309570DC1951C2442F9298"
    u"CB3A570CCEC313571810AFC132D0D113DB17D30CBC97D0FEF792866836886A260CD0B7B45145C1A81682C64E50CAD662"
    u"37A0465E7E4236472F1A38F2C6EC8CC4169A3AE3A2B7FDFE01893F3AED0B6C7AC1491DEF88334E647CB8F74E69A5D0DD"
    u"27A65BD628881AD1B72DBA7ABE1C29E1A8EF4F341E07A83F73F16DBF4A8B2B0C4312D20203626F3FE39C0519088F590F"
    u"BBD119C1CAAF75E8766ED88DAF4016B4013EF254B0C4E010C4759482C9CBC43435CC52EAE05CF96D0CC5FD4C28C2E7C2"
    u"6847F0316909E3BBBE9EAA8948C893B61867626BB7DBD";
// kX times kY. Dividing it by kY must therefore give kX with nothing left over.
const std::u16string kXY =
    u"10670040647A7664BAE6D3B884DBC0878857FDCFF35CCB44D4D66B37ED1A99FBE4DC615D2B3105A74744355B838B8ED8"
    u"F01206D9CBAF9058A7F5491BAFA737F477FD068EB647E82C3D736C872B339E84DC5707461A4D5D5B08AD5AE27475157B"
    u"71D1AE8CB541FB46B9449DB3E6EA7336164B9A343BFBBED9C07BA790DBA42250F505A788C9944363FE45007B62CA4E7C"
    u"35B1ACB0E0AF7F20490983A01CFA647701EDE7E8ED86317FFF76A1363757012E60490170DEEB3B76417D85229864B18F"
    u"C0466F82BACF26EC11DAD48D0A10C451F03B844D7B08385D31C25F1E1046BFFAB816B00E79C4D9C3BFF0490628FE345A"
    u"48CC1F1F3726355BDE1D304643CB3CFBC46B7C2F7A95F5EBB76BBB5864480205B0B495B7C30AB7EECBE985066DFCA2B8"
    u"D276A95000A2A90907A388D5431DF147821E77E2545C543D6DA97144AE4449310056E5C616AD1590E2377025D90C6158"
    u"9DB9DFC419A71BA4177A5681C9E0942AF2012440A958C3B9628B816AAA9224F15B7171F4479064BFEB2FA9CF351C17FB"
    u"617BEC6350196E10BA5B66A4DE20828D5B39256A7EC04BD6BD7E52A4BA87E09B3EEE9C6C7C62FE3F49A46CE20BAF5E27"
    u"E483DB9ACFF6A0D28C60F3D12A3089CCC9E12157509E8D52D51DA1C5468CB9626528508793CBCED03F1644CCFFCECA13"
    u"0A1D9E21A5D1E2C2FBC0D8D9C43FFAA0CCC1E671DC3F8C2365DED2E9DAF3EE232";
const std::u16string kA =
    u"7EBFF2867347214CDD2055930D6EAF14F4733F3E7D1BFBC7A2EA20B2F14C942E05319ACB5C74273F98E2774CBD87AD5C"
    u"90A9587403E430EC66A78795E761D17731AF10506BF2EFC6F877186D76B07E881ED162AE2EB1547F15052434B9B5DF9E"
    u"7769B10F4205B4907A70C31012F037B64CE4228C38FB2918F135D25F557203301850C5A38FD547923A736994E3BF911A"
    u"61DBE22E44158BAE97BA94D0EDA82F8F6D05584EF8AA38922766581E27A1C08A6A63EC24EDE6A46B4CB2424A23D59622"
    u"17BEADDBC496CB8E81973E0BECD7B03898D190F9EBDACC0CB1E29C658CDA1495E60AF593BD04CF0FD630F1F29D0DA995"
    u"3F48F1A09F76B5A170B33839263059F28C105D1FB17C2390C192CFD3AC94AF0F21DDB66CAD4A268D116ECE1738F7D93D"
    u"9C172411E20B8F6B0D549B6F03675A1600A35A099950D836F675CC81E74EF5E8E25D940ED904759531985D5D9DC9F818"
    u"18E811892F902BD23F0824128B2F330C5C7FD0A6A3A4506513270E269E0D37F2A74DE452E6B438";
const std::u16string kB =
    u"B27159795E8229451ABD81F1D69ED617F5E837D70820FE119A72D174C9DF6ACC011CDD9474031B7F26144B98289FCD59"
    u"A54A7BB1FEE08F571242425051C1CCD17F9ACAE01F5057CA02135E92B1D3F28EDE0D7AC3BAEA9E13DEEF86AB1031D0F6"
    u"46E1F40A097C976BF46C697D2CAF82EEEACBE226E875555790F82EC1D3FCFF2A3AF4D46B0A18E8830E07BC1E398F1012"
    u"BD4ACEFAECBD389BE4BCFC49B64A0872E6CC3ABABCED2057EE05CDE00902C7";
// kA divided by kB, rounded down. Together with kRemainder it satisfies kA = kQuotient * kB +
// kRemainder, which the test also works out with the class itself.
const std::u16string kQuotient =
    u"B5D6EA941ACE792C76474FFB19D9CC9FBA7BD94C1E841DB3B7F361B39913600B1438123C02661931F1B1433219715E80"
    u"129DF7A4836D381BDFD507BC46EB941369A13E5B33AA77C184E7EBD77D039F002395C008C8049E5B257DA46969D09615"
    u"DA460FF9CFF06CEE52CF29873139448330337FD17F09DF09E28F0BB2190210541FA9897DA5AF702F618E810B4391F180"
    u"6FB6AA22326EC20C5D0E9DC4E319756E1DB3DE04A569486E3BF5F50B070E6BD829A92502FBF977D91CB9B51EE1F1811C"
    u"D02157DCD32392F9";
const std::u16string kRemainder =
    u"840F2F4FB634B00FF86A538FEDDA9066CB990DEBA8BB0A6FCA4A77B4F39A2EE39661AE5976EEA90BB432AD5E5E366B2A"
    u"40B9D1E2DB2013779E3997D9BD7DAB1A0BB9742C2E66852C4D95AD801DFF1B9126667DC94F8807DE8B28516F501C1C81"
    u"D5FA835CD720C3D57010ED7A98F0966011369CBC66F341521DEDF56DC51938B26C5F665C601DE2B1CA3B651BE6784A29"
    u"CAB9FF84035ECF1067D5C2F8FA3AEC91C096DA7E9060A8EB02C56E05882A9";

TEST(BigInteger, LargeKnownValues)
{
    const CMBigInteger x = HexNumber(kX);
    EXPECT_EQ(x.ToDecimalText(), kXDecimal);
    EXPECT_EQ(CMBigInteger(kXDecimal, 10), x);
    EXPECT_EQ((x * HexNumber(kY)).ToHexText(), kXY);
    EXPECT_EQ((HexNumber(kXY) / HexNumber(kY)).ToHexText(), kX);
    EXPECT_EQ((HexNumber(kXY) % HexNumber(kY)).ToHexText(), u"0");

    const CMBigInteger a = HexNumber(kA);
    const CMBigInteger b = HexNumber(kB);
    EXPECT_EQ((a / b).ToHexText(), kQuotient);
    EXPECT_EQ((a % b).ToHexText(), kRemainder);
    EXPECT_EQ((HexNumber(kQuotient) * b + HexNumber(kRemainder)), a);
    // Without its remainder, the dividend is an exact multiple of b.
    EXPECT_EQ((a - HexNumber(kRemainder)) % b, CMBigInteger());
}

TEST(BigInteger, FromBytes)
{
    // 515 bytes are 4120 bits, four more than fit, so shorter lengths of the same buffer serve for
    // the valid cases.
    const std::vector<uint8_t> ff(515, 0xFF);
    // 2048 bits / 12 is 170.67, so 171 limbs are needed, the top one only partly used.
    EXPECT_EQ(RawCount(CMBigInteger(ff.data(), 256)), 171u);
    EXPECT_EQ(CMBigInteger(ff.data(), 256).GetBitLength(), 2048u);
    // The longest input that fits: 4112 bits, which take 343 limbs.
    EXPECT_EQ(RawCount(CMBigInteger(ff.data(), 514)), 343u);
    EXPECT_EQ(OutOfRangeMessage([&] { CMBigInteger(ff.data(), 515); }), kOutOfRange);

    const std::vector<uint8_t> zeros(256, 0);
    const CMBigInteger zero(zeros.data(), 256);
    EXPECT_EQ(RawCount(zero), 171u); // leading zero limbs are kept
    EXPECT_EQ(zero, CMBigInteger());
    // No bytes give no limbs at all, unlike 256 zero bytes, although both stand for zero.
    EXPECT_EQ(RawCount(CMBigInteger(zeros.data(), 0)), 0u);

    const uint8_t bytes[] = {0x01, 0x00, 0x01};
    EXPECT_EQ(CMBigInteger(bytes, 3), CMBigInteger(65537u));
    // Shows the byte order, which the symmetrical 01 00 01 above cannot: the first byte is the
    // lowest, so EF ends up as the last two hex digits.
    const uint8_t mixed[] = {0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01};
    EXPECT_EQ(CMBigInteger(mixed, 8).ToHexText(), u"123456789ABCDEF");
}

TEST(BigInteger, ToBytes)
{
    CMByteBuffer out{1, 2, 3};
    // Zero is written as no bytes at all, and the old content of the buffer is dropped.
    EXPECT_EQ(CMBigInteger().ToBytes(out), 0u);
    EXPECT_TRUE(out.empty());

    EXPECT_EQ(CMBigInteger(65537u).ToBytes(out), 3u);
    EXPECT_EQ(out, (CMByteBuffer{0x01, 0x00, 0x01}));
    // The value is 256, so two bytes come out, the low one first: 00 01.
    EXPECT_EQ(HexNumber(u"000100").ToBytes(out), 2u); // leading zero limbs do not count
    EXPECT_EQ(out, (CMByteBuffer{0x00, 0x01}));

    std::mt19937 random(11);
    for (uint32_t length = 1; length <= 514; length += 37)
    {
        std::vector<uint8_t> bytes(length);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        // The last byte is the highest one. If it were zero, ToBytes would leave it out and the
        // length would no longer match.
        bytes.back() |= 0x80;
        EXPECT_EQ(CMBigInteger(bytes.data(), length).ToBytes(out), length);
        EXPECT_EQ(out, bytes);
    }
}

TEST(BigInteger, UnsignedConstruction)
{
    // Zero made from an integer stores no limb, while the text "0" stores one.
    EXPECT_EQ(RawCount(CMBigInteger(0u)), 0u);
    EXPECT_EQ(RawCount(CMBigInteger(4095u)), 1u);
    EXPECT_EQ(RawCount(CMBigInteger(4096u)), 2u);
    // 32 bits need three limbs, of which the top one holds only 8 bits.
    EXPECT_EQ(RawCount(CMBigInteger(0xFFFFFFFFu)), 3u);
    EXPECT_EQ(CMBigInteger(0xFFFFFFFFu).ToHexText(), u"FFFFFFFF");
    EXPECT_EQ(CMBigInteger(0xFFFFFFFFu).GetLow32(), 0xFFFFFFFFu);
    EXPECT_EQ(HexNumber(u"123456789ABCDEF").GetLow32(), 0x89ABCDEFu);
    EXPECT_EQ(CMBigInteger().GetLow32(), 0u);

    CMBigInteger value = HexNumber(kX);
    // The old limbs are given up as well: the count falls to 1 and is not left at the size of kX.
    value.SetUnsigned(7);
    EXPECT_EQ(value, CMBigInteger(7u));
    EXPECT_EQ(RawCount(value), 1u);
}

TEST(BigInteger, Bits)
{
    CMBigInteger value;
    EXPECT_FALSE(value.TestBit(0));
    // A bit above the stored limbs reads as clear; testing it neither throws nor grows the number.
    EXPECT_FALSE(value.TestBit(100000));
    value.SetBit(24, true);
    // Bit 24 is the lowest bit of the third limb, since 24 / 12 = 2, so three limbs are in use.
    EXPECT_EQ(RawCount(value), 3u);
    EXPECT_EQ(value, CMBigInteger(1u << 24));
    EXPECT_TRUE(value.TestBit(24));
    EXPECT_EQ(value.GetBitLength(), 25u);
    value.SetBit(24, false);
    EXPECT_EQ(value.GetBitLength(), 0u);
    EXPECT_EQ(value.GetLimbCount(), 0u);

    // Clearing a bit beyond the limbs in use still grows them.
    value.SetBit(120, false);
    // Bit 120 lies in limb 120 / 12 = 10, counted from 0, so eleven limbs are stored although the
    // value remains zero.
    EXPECT_EQ(RawCount(value), 11u);
    EXPECT_EQ(value, CMBigInteger());

    // The last valid bit: 343 * 12 - 1 = 4115.
    value.SetBit(4115, true);
    EXPECT_EQ(RawCount(value), 343u);
    EXPECT_EQ(value.GetBitLength(), 4116u);
    const CMBigInteger before = value;
    // The position is refused even for clearing, which would not change the value, because the
    // limb for it could not be stored.
    EXPECT_EQ(OutOfRangeMessage([&] { value.SetBit(4116, false); }), kOutOfRange);
    // The largest position would wrap to 0 if a range check added one to it first; it has to be
    // refused as well, and the number left as it was.
    EXPECT_EQ(OutOfRangeMessage([&] { value.SetBit(0xFFFFFFFFu, true); }), kOutOfRange);
    EXPECT_EQ(RawCount(value), 343u);
    EXPECT_EQ(value, before);
}

TEST(BigInteger, CompareIgnoresLeadingZeroLimbs)
{
    // Twelve digits make four stored limbs, three of them zero, against the single limb of 4095.
    const CMBigInteger padded = HexNumber(u"000000000FFF");
    const CMBigInteger plain(4095u);
    EXPECT_EQ(padded.Compare(plain), 0);
    EXPECT_TRUE(padded == plain);
    EXPECT_FALSE(padded != plain);
    EXPECT_TRUE(padded <= plain);
    EXPECT_EQ(padded.GetLimbCount(), 1u);
    EXPECT_EQ(HexNumber(u"000000").Compare(CMBigInteger()), 0);

    EXPECT_EQ(CMBigInteger(4096u).Compare(CMBigInteger(4095u)), 1);
    EXPECT_EQ(CMBigInteger(4095u).Compare(CMBigInteger(4096u)), -1);
    // The top limbs 2 and 1 decide, although the low limb 001 is smaller than FFF.
    EXPECT_EQ(HexNumber(u"2001").Compare(HexNumber(u"1FFF")), 1);
    EXPECT_TRUE(HexNumber(u"1FFF") < HexNumber(u"2001"));
    // "0001FFF" stores three limbs and "2001" only two, so comparing stored counts first would
    // give the wrong answer.
    EXPECT_TRUE(HexNumber(u"2001") > HexNumber(u"0001FFF"));
    EXPECT_FALSE(HexNumber(u"2001") <= HexNumber(u"1FFF"));
}

TEST(BigInteger, EdgeArithmetic)
{
    const CMBigInteger three(3u), five(5u), seven(7u), zero;
    // Subtraction stops at zero instead of wrapping or throwing, and the result holds no limbs.
    const CMBigInteger difference = five - seven;
    EXPECT_EQ(difference, zero);
    EXPECT_EQ(RawCount(difference), 0u);
    EXPECT_EQ(seven - seven, zero);
    // Dividing by zero does not throw: the quotient is zero and the remainder is the dividend. The
    // in-place operators at the end of this test follow the same rule.
    EXPECT_EQ(seven / zero, zero);
    EXPECT_EQ(seven % zero, seven);
    EXPECT_EQ(three / five, zero);
    EXPECT_EQ(three % five, three);
    EXPECT_EQ(seven / seven, CMBigInteger(1u));
    EXPECT_EQ(seven % seven, zero);
    EXPECT_EQ(zero / seven, zero);
    EXPECT_EQ(zero % seven, zero);

    CMBigInteger value(4096u);
    // Twelve bits are exactly one limb, so this shift moves whole limbs without carrying bits
    // between them.
    value >>= 12;
    EXPECT_EQ(value, CMBigInteger(1u));
    value = CMBigInteger(4096u);
    value >>= 13;
    EXPECT_EQ(value, zero);
    value = HexNumber(kX);
    value >>= 100000;
    EXPECT_EQ(value, zero);
    value = HexNumber(u"123456789ABCDEF0123");
    // 32 bits are two limbs and 8 bits more, which mixes both kinds of shift. Eight hex digits
    // drop off: 19 digits become 11.
    BigIntegerShiftRight(value, 32);
    EXPECT_EQ(value.ToHexText(), u"123456789AB");

    CMBigInteger inPlace(5u);
    inPlace -= seven;
    EXPECT_EQ(inPlace, zero);
    inPlace = seven;
    inPlace %= zero;
    EXPECT_EQ(inPlace, seven);
    inPlace /= zero;
    EXPECT_EQ(inPlace, zero);
}

TEST(BigInteger, AndXor)
{
    const CMBigInteger a = HexNumber(u"FFFF0000F0F0");
    // Stored in six limbs against four for a, so both operators must cope with operands of unequal
    // length, in either order.
    const CMBigInteger b = HexNumber(u"00000000000FF00FF");
    // Only the low 24 bits overlap: 00F0F0 and FF00FF share just F0. For the exclusive or, the
    // upper digits FFFF00 of a pass through unchanged.
    EXPECT_EQ((a & b).ToHexText(), u"F0");
    EXPECT_EQ((a ^ b).ToHexText(), u"FFFF00FFF00F");
    EXPECT_EQ((b ^ a), (a ^ b));
    EXPECT_EQ((a & CMBigInteger()).ToHexText(), u"0");

    const CMBigInteger digest = HexNumber(u"0123456789ABCDEF0011223344556677");
    EXPECT_EQ(BigIntegerAnd(digest, 0xFFFFFFFFu).GetLow32(), 0x44556677u);
    // The digest ends in 6677, and the mask keeps its upper byte, 66.
    EXPECT_EQ(BigIntegerAnd(digest, HexNumber(u"FF00")), CMBigInteger(0x6600u));
}

TEST(BigInteger, CapacityOfSumsAndProducts)
{
    const CMBigInteger largest = HexNumber(Repeat(u'F', 1029));
    const CMBigInteger one(1u);
    CMBigInteger value = largest;
    // With each of the 4116 bits set, adding one carries out of the top limb.
    EXPECT_EQ(OutOfRangeMessage([&] { value += one; }), kOutOfRange);
    EXPECT_EQ(value, largest); // the destination keeps its value
    EXPECT_EQ(OutOfRangeMessage([&] { (void)(one + largest); }), kOutOfRange);
    // Being full is no error in itself: without a carry the sum is allowed.
    EXPECT_EQ(largest + CMBigInteger(), largest);

    // The product takes every limb of both factors, leading zero limbs too.
    const CMBigInteger padded171 = HexNumber(Repeat(u'0', 510) + u"001");
    const CMBigInteger padded172 = HexNumber(Repeat(u'0', 513) + u"001");
    // 171 + 172 = 343 limbs just fit. The next product would need 344 and is refused, although its
    // value is 1.
    EXPECT_EQ(RawCount(padded171 * padded172), 343u);
    EXPECT_EQ(padded171 * padded172, one);
    EXPECT_EQ(OutOfRangeMessage([&] { (void)(padded172 * padded172); }), kOutOfRange);
    value = padded172;
    EXPECT_EQ(OutOfRangeMessage([&] { value *= padded172; }), kOutOfRange);
    // The failed product must leave the destination as it was, down to its leading zero limbs.
    EXPECT_EQ(RawCount(value), 172u);
}

TEST(BigInteger, CopyAndAssign)
{
    const CMBigInteger x = HexNumber(kX);
    CMBigInteger copy(x);
    EXPECT_EQ(copy, x);
    CMBigInteger assigned(5u);
    assigned = x;
    EXPECT_EQ(assigned, x);
    const CMBigInteger& alias = assigned;
    // Assigning a number to itself must not lose its limbs.
    assigned = alias;
    EXPECT_EQ(assigned, x);
    CMBigInteger viaAssign;
    viaAssign.Assign(HexNumber(u"00ABC"));
    // Assign copies the stored limbs as they are: five digits take two limbs, and the upper zero
    // limb stays.
    EXPECT_EQ(RawCount(viaAssign), 2u);
    EXPECT_EQ(viaAssign.ToHexText(), u"ABC");
}

TEST(BigInteger, PowModSmall)
{
    const CMBigInteger zero, one(1u);
    // An exponent of zero gives 1 before the modulus is looked at, even for modulus 1, where
    // arithmetic would say 0. With exponent 1 the same modulus does give 0.
    EXPECT_EQ(BigIntegerPowMod(CMBigInteger(5u), zero, one), one);
    EXPECT_EQ(BigIntegerPowMod(CMBigInteger(5u), zero, zero), one);
    EXPECT_EQ(BigIntegerPowMod(CMBigInteger(5u), one, one), zero);
    EXPECT_EQ(BigIntegerPowMod(CMBigInteger(4u), CMBigInteger(13u), CMBigInteger(497u)), CMBigInteger(445u));
    EXPECT_EQ(CMBigInteger::PowMod(CMBigInteger(2u), CMBigInteger(100u), CMBigInteger(1000000007u)),
              CMBigInteger(976371285u));
    // Unreduced base, and a modulus of zero (nothing is reduced).
    EXPECT_EQ(BigIntegerPowMod(CMBigInteger(1000u), CMBigInteger(1u), CMBigInteger(7u)), CMBigInteger(6u));
    EXPECT_EQ(BigIntegerPowMod(CMBigInteger(3u), CMBigInteger(5u), zero), CMBigInteger(243u));
}

// Values of random sizes up to 64 bits against unsigned __int128.
TEST(BigInteger, RandomSmallValuesAgainstReference)
{
    std::mt19937_64 random(20240611);
    auto draw = [&random]() -> uint64_t
    {
        // The width is drawn first, from 0 to 64 bits, so short values turn up about as often as
        // long ones. Drawing 64 random bits alone would almost always give large numbers.
        const unsigned bits = static_cast<unsigned>(random() % 65);
        if (bits == 0)
            return 0;
        uint64_t value = random();
        // Shifting a 64-bit value by 64 is undefined in C++, so the full width skips the mask.
        if (bits < 64)
            value &= (uint64_t{1} << bits) - 1;
        switch (random() % 8) // limb patterns that stress carries and quotient estimates
        {
        case 0:
            // Sets limbs 0, 2 and 4 to FFF, counted from the lowest, which makes long carries
            // likely. The value may become wider than the width drawn above.
            return value | 0xFFF000FFF000FFFull;
        case 1:
            return value & 0xFFF000FFF000FFF0ull;
        default:
            return value;
        }
    };
    for (int round = 0; round < 4000; ++round)
    {
        const uint64_t a = draw();
        uint64_t b = draw();
        if (round % 5 == 0 && a > 1)
            b = a - 1 - (random() % 3 == 0 ? 0 : random() % (a - 1)); // close divisors
        const CMBigInteger x = FromU128(a);
        const CMBigInteger y = FromU128(b);
        SCOPED_TRACE(testing::Message() << "a=" << a << " b=" << b);

        EXPECT_EQ(x.ToHexText(), ToHex(a));
        EXPECT_EQ(x.ToDecimalText(), ToDecimal(a));
        EXPECT_EQ(CMBigInteger(ToDecimal(a), 10), x);
        // One operand is widened first so that the carry out of 64 bits is kept.
        EXPECT_EQ((x + y).ToHexText(), ToHex(u128{a} + b));
        // The reference repeats the class's rule that a negative difference becomes zero.
        EXPECT_EQ((x - y).ToHexText(), ToHex(a > b ? a - b : 0));
        EXPECT_EQ((x * y).ToHexText(), ToHex(u128{a} * b));
        EXPECT_EQ((x / y).ToHexText(), ToHex(b == 0 ? 0 : a / b));
        EXPECT_EQ((x % y).ToHexText(), ToHex(b == 0 ? a : a % b));
        EXPECT_EQ((x & y).ToHexText(), ToHex(a & b));
        EXPECT_EQ((x ^ y).ToHexText(), ToHex(a ^ b));
        EXPECT_EQ(x.Compare(y), a < b ? -1 : (a > b ? 1 : 0));
        EXPECT_EQ(x.GetLow32(), static_cast<uint32_t>(a));
        // The builtin is undefined for 0, so that case is answered separately.
        EXPECT_EQ(x.GetBitLength(), a == 0 ? 0u : 64u - static_cast<uint32_t>(__builtin_clzll(a)));
        // Goes up to 69 to cover shifts beyond the value's width; the reference answers those
        // itself, as C++ leaves them undefined.
        const uint32_t shift = static_cast<uint32_t>(random() % 70);
        CMBigInteger shifted = x;
        shifted >>= shift;
        EXPECT_EQ(shifted.ToHexText(), ToHex(shift >= 64 ? 0 : a >> shift));
        const uint32_t bit = static_cast<uint32_t>(random() % 64);
        EXPECT_EQ(x.TestBit(bit), ((a >> bit) & 1) != 0);

        CMBigInteger inPlace = x;
        inPlace *= y;
        inPlace += y;
        EXPECT_EQ(inPlace.ToHexText(), ToHex(u128{a} * b + b)); // (a + 1) b < 2^128
        inPlace /= y;
        // (a * b + b) / b is a + 1, which can need 65 bits when a is at its largest.
        EXPECT_EQ(inPlace.ToHexText(), ToHex(b == 0 ? 0 : u128{a} + 1));
        inPlace %= x;
        // Follows the chain on: (a + 1) % a is 1 for a above 1 and 0 for a = 1. For a = 0 the
        // divisor is zero, so the 1 stays; for b = 0 the value was already zero.
        EXPECT_EQ(inPlace.ToHexText(), ToHex(b == 0 ? 0 : (a == 0 ? 1 : (u128{a} + 1) % a)));
    }
}

TEST(BigInteger, RandomSmallPowModAgainstReference)
{
    std::mt19937_64 random(77);
    for (int round = 0; round < 300; ++round)
    {
        const uint64_t base = random();
        // The random shift gives exponents of many lengths, zero among the possible ones.
        const uint64_t exponent = random() >> (random() % 64);
        // Setting the lowest bit keeps the modulus from being zero, for which the % below would be
        // undefined. It also makes every modulus here odd.
        const uint64_t modulus = (random() >> (random() % 63)) | 1;
        u128 expected = 1;
        const u128 reducedBase = base % modulus;
        // Takes the exponent from its top bit down, squaring each time and multiplying where the
        // bit is set. Both factors are below 2^64, so their product fits 128 bits. Exponent 5,
        // binary 101, gives base, base^2, then base^4 * base.
        for (int bit = 63; bit >= 0; --bit)
        {
            expected = expected * expected % modulus;
            if ((exponent >> bit) & 1)
                expected = expected * reducedBase % modulus;
        }
        // With modulus 1 the loop would leave 0, but the class returns 1 for an exponent of zero,
        // so the reference does the same.
        if (exponent == 0)
            expected = 1;
        EXPECT_EQ(BigIntegerPowMod(FromU128(base), FromU128(exponent), FromU128(modulus)).ToHexText(),
                  ToHex(expected))
            << base << "^" << exponent << " mod " << modulus;
    }
}

// Quotient and remainder of random large values must rebuild the dividend.
TEST(BigInteger, RandomLargeDivisionIdentity)
{
    std::mt19937 random(5);
    auto draw = [&random](uint32_t limbs)
    {
        std::u16string text;
        // Three digits a limb give exactly the wanted number of stored limbs, though the top ones
        // may be zero.
        for (uint32_t k = 0; k < limbs * 3; ++k)
        {
            const uint32_t pick = random() % 10;
            // Three digits in ten are F and two in ten are 0, besides those from the random draw.
            // Full and empty limbs are thus frequent, and they are the hard cases for estimating
            // quotient digits.
            text.push_back(pick < 3 ? u'F' : (pick < 5 ? u'0' : u"0123456789ABCDEF"[random() % 16]));
        }
        return HexNumber(text);
    };
    for (int round = 0; round < 400; ++round)
    {
        const uint32_t limbsA = 1 + random() % 300;
        // The divisor gets at most as many limbs as the dividend, so quotients range from very
        // short to nearly the full length.
        const uint32_t limbsB = 1 + random() % limbsA;
        const CMBigInteger a = draw(limbsA);
        const CMBigInteger b = draw(limbsB);
        const CMBigInteger q = a / b;
        const CMBigInteger r = a % b;
        // A short divisor can be drawn as all zeros. The rule for division by zero applies then,
        // and r < b could not hold.
        if (b == CMBigInteger())
        {
            EXPECT_EQ(q, CMBigInteger());
            EXPECT_EQ(r, a);
            continue;
        }
        // A remainder below the divisor, together with the identity on the next line, fixes
        // quotient and remainder uniquely; the identity alone would also accept a quotient that is
        // too small.
        EXPECT_TRUE(r < b);
        EXPECT_EQ(q * b + r, a) << hvr4test::U8(a.ToHexText()) << " / " << hvr4test::U8(b.ToHexText());
    }
}

// A PKCS #1 v1.5 MD5 signature made with a 2048-bit key, opened with the
// public exponent.
TEST(BigInteger, OpensRsaSignature)
{
    const CMBigInteger modulus = HexNumber(
        u"C410F3FA29545C70CC5ECD8DD32E1B1B52273CA714F571A1669269C60740234F083986AD13737577D092C1CA6B3A5E6E"
        u"045A9F5D0558B942C1EEC595DF297157F76794B37FD590C69E03A033ADCF5DB80DC31DB4C1244D498BA2EFCAFE98B6D1"
        u"D817E8BD1A7937C54477FE49AC8401234C39389553549552E181A71DE729B8E3B4AB88EBAF06E1DF8B223582F5F2E450"
        u"96A2708CF73C4363B02D27E6D081017DE19412B291F7AAD5D0E2B681866963DECB6FACD642CB2E4640E19631BA600E62"
        u"9896949FDC985705CED7C3A46184523617A9ECA2DAD1F91F6E377C6F0E27712EBBE737D1BA4DA8BCA95456314A1408A2"
        u"E5FD11D12D48D186CF63A4B23562ADFD");
    const CMBigInteger signature = HexNumber(
        u"A918265E4A4A66BA4075EB228C81E441686D3E6F132D59DB5FB2D4207730F2DD13AA151D646712B2A08DAF724D5F86C5"
        u"4E64779E3441DDFDAF185D545C9DF97816C44F26151557A12DFB38E1D3567C111B05C82F487FB2D0583353DBDCAE8170"
        u"6331EDEC06D1086CF2D66E8D5894FA6A24DB7D1C6F4A7A34C5E279D0A43761B56E60C737A5159484E74F7745D3772799"
        u"781970E3D927822CA29B1CA50A8DBF15559B6871724FBA2962258125E8BD2C6FFA590C8D8497D20F9C70105897C6A3E9"
        u"11FE02BE1E5CE48281616854D804D55565EDABDC9B1923BEAB965AFC00A6C79F0FBBF5697DB5947D10714192E27C9CBF"
        u"66F368CF5999E1F425C290DEDD8CC088");
    EXPECT_EQ(modulus.GetBitLength(), 2048u);
    EXPECT_EQ(modulus.GetLimbCount(), 171u);
    // The padded block is 256 bytes: 00 01, then 219 bytes FF, a 00, 18 bytes that name MD5 and
    // the digest's length, and the 16-byte digest. ToHexText drops leading zeros, so the text
    // begins with the 1, followed by 219 * 2 = 438 times F.
    const std::u16string expected = u"1" + Repeat(u'F', 438) + u"00" +
                                    u"3020300C06082A864886F70D020505000410" +
                                    u"95B4AAD85A3E2909E4B953EC9732D5DA";
    EXPECT_EQ(BigIntegerPowMod(signature, HexNumber(u"10001"), modulus).ToHexText(), expected);
}

TEST(BigInteger, RsaWithPrivateExponent)
{
    const CMBigInteger modulus = HexNumber(
        u"9DE17E1A9F1A2FA3F4D11108590DD46129212EA2A597E8D9C71863E7206AF0E966562CDD9B667061A9024B626BD928E7"
        u"1DD5D4683586BBEE5D2FA25D7BBAB2F7");
    const CMBigInteger privateExponent = HexNumber(
        u"79AF62D281EE5CE9B1B7B1B90D6A6B56B7ACAB9510AC94FBC5483737DCF48FD91EECF301143F26D0A766A6818EFC3C47"
        u"2DE2234C23A3C9022DD3124AE8592501");
    // Has three digits fewer than the modulus and is therefore smaller. Only then does opening the
    // signature give back the message itself and not its remainder.
    const CMBigInteger message = HexNumber(
        u"781F9D6645FA9E8A8529F035EFA259B08923D10C67FD994B2B8FDA02F34A6795B929E9A9A80FDEA7B5BF55EB561A4216"
        u"363698B529B4A97B750923CEB3FFD");
    const CMBigInteger signature = HexNumber(
        u"691A7EB31EC327425FA7AD7E3AB321C06A409B73AA130413D8085E64DE2498F4326305166DCA40553511B924109E5A81"
        u"B987457B36514649C758CD6EB773ED8A");
    EXPECT_EQ(BigIntegerPowMod(message, privateExponent, modulus), signature);
    EXPECT_EQ(BigIntegerPowMod(signature, CMBigInteger(65537u), modulus), message);
}

// The largest modulus the capacity allows, with an unreduced full-size base.
TEST(BigInteger, PowModAtFullModulusSize)
{
    // 513 digits are 171 limbs. A product of two reduced values takes up to 342 limbs and fits in
    // 343, while one limb more in the modulus could need 344.
    const CMBigInteger modulus = HexNumber(Repeat(u'F', 513));
    EXPECT_EQ(modulus.GetLimbCount(), 171u);
    // The modulus is 2^2052 - 1, so the addition carries into one more limb and leaves a base
    // above the modulus, which has to be reduced before it is squared.
    const CMBigInteger base = modulus + CMBigInteger(12346u); // unreduced, 172 limbs
    EXPECT_EQ(base.GetLimbCount(), 172u);
    const CMBigInteger result = BigIntegerPowMod(base, CMBigInteger(65537u), modulus);
    EXPECT_TRUE(result < modulus);
    // base = modulus + 12346, so base^e = 12346^e (mod modulus).
    EXPECT_EQ(result, BigIntegerPowMod(CMBigInteger(12346u), CMBigInteger(65537u), modulus));
}

} // namespace
