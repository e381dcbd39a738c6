/*
 * Pins down the exact results of parsing and formatting numbers and booleans, of converting
 * between UTF-8 and wide text, and of small text and number helpers. Tables of inputs and expected
 * results drive many of the tests, and round trips feed the formatters' output back to the
 * parsers. Refusals are compared by their whole message through ThrownMessage: the wide number
 * parsers quote the input, the narrow ones give a general text. The half-metre setting outlives a
 * call, so the test that switches it on also switches it off again.
 */
#include "core/text_conversion.h"

#include "core/exception.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "tests/core/quiet_nan.h"

namespace
{

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMax = std::numeric_limits<float>::max();
// About 1.4e-45. Numbers up to half of it read as zero, larger ones round up to it.
constexpr float kDenormMin = std::numeric_limits<float>::denorm_min();

// Runs the call and returns the message of the CMExceptionInvalidData it throws. Without an
// exception it returns a marker text, so that the comparison fails and shows why. Other exception
// types are not caught here and fail the test by themselves.
template <class F> std::u16string ThrownMessage(F&& call)
{
    try
    {
        call();
    }
    catch (const CMExceptionInvalidData& e)
    {
        return e.GetMessageText();
    }
    return u"<no exception>";
}

// Widens char by char without decoding, which is right for ASCII only. Where char is signed, the
// byte 0xC2 becomes 0xFFC2.
std::u16string Ascii(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Same float, bit for bit (tells -0 from 0).
::testing::AssertionResult SameFloat(float expected, float actual)
{
    // Comparing with == would take -0 and 0 as equal and a NaN as different from itself.
    if (std::bit_cast<uint32_t>(expected) == std::bit_cast<uint32_t>(actual))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << expected << " got " << actual;
}

// ---------------------------------------------------------------------------
// Float parsing.

struct FloatCase
{
    const char* text;
    float value;
};

// Leading white space is skipped, the longest decimal number is read and the rest is ignored.
// Values too small become zero but keep their sign. An exact tie goes to the float with the even
// last bit: 1.000000059604644775390625 lies midway between 1 and the next float and gives 1, while
// 16777219 lies between 16777218 and 16777220 and gives the latter.
const FloatCase kFloatCases[] = {
    {"  -1.5e2xyz", -150.0f},
    {"1.5m", 1.5f},
    {"12 34", 12.0f},
    {"1,5", 1.0f},
    {".5", 0.5f},
    {"5.", 5.0f},
    {"+2", 2.0f},
    {"-0", -0.0f},
    {"-0.0e5", -0.0f},
    {"0e999999999999", 0.0f},
    {"\t\n\r\v\f 7", 7.0f},
    {"1E3", 1000.0f},
    {"1e-3", 0.001f},
    {"2.5e+1", 25.0f},
    {"1e", 1.0f}, // an exponent without digits is not part of the number
    {"1e+", 1.0f},
    {"1e5.5", 1e5f},
    {"1..5", 1.0f},
    {"0x1p3", 0.0f}, // no hexadecimal floats: the 0 is read, x ends it
    {"0.1", 0.1f},
    {"00000000000000000000001.5", 1.5f},
    {"123456789012345678901234567890", 1.2345679e29f},
    {"3.4028235e38", kMax},
    {"-3.4028235e38", -kMax},
    {"3.40282356e38", kMax}, // just below the halfway point to infinity
    {"1.17549435e-38", std::numeric_limits<float>::min()},
    {"1e-45", kDenormMin},
    {"7.1e-46", kDenormMin},
    {"7e-46", 0.0f}, // below half the smallest float
    {"1e-50", 0.0f},
    {"-1e-50", -0.0f},
    {"1e-99999999999999999999999", 0.0f},
    // Ties between floats decided by digits far out.
    {"1.000000059604644775390625", 1.0f},
    {"1.00000005960464477539062500001", 1.00000012f},
    {"1.00000005960464477539062499999", 1.0f},
    {"16777217", 16777216.0f},
    {"16777219", 16777220.0f},
};

// The wide, the exponent and the narrow variant must agree on each row; they differ in their
// messages for refused text.
TEST(TextToFloat, ReadsTheNearestFloatOfTheLeadingNumber)
{
    for (const FloatCase& c : kFloatCases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(SameFloat(c.value, TextToFloat(Ascii(c.text))));
        EXPECT_TRUE(SameFloat(c.value, TextToFloatExp(Ascii(c.text))));
        EXPECT_TRUE(SameFloat(c.value, TextToFloat(c.text)));
    }
}

// Digits may not be dropped after some fixed count, since a far one can still decide the rounding,
// and the exponent may not be applied before the position of the point is known.
TEST(TextToFloat, ManyDigitsStillGiveTheNearestFloat)
{
    // Exactly halfway between 1 and the next float, then a 1 after 3000 zeros.
    std::string above = "1.000000059604644775390625" + std::string(3000, '0') + "1";
    EXPECT_TRUE(SameFloat(1.00000012f, TextToFloat(Ascii(above))));
    std::string tie = "1.000000059604644775390625" + std::string(3000, '0');
    // The same digits without the final 1 are an exact tie again, which goes to the even float.
    EXPECT_TRUE(SameFloat(1.0f, TextToFloat(Ascii(tie))));
    // Leading zeros after the point moved back by the exponent.
    std::string shifted = "0." + std::string(400, '0') + "15e401";
    // 400 zeros and then 15 is 15e-402; times 1e401 that is 1.5. Neither number alone fits a
    // float.
    EXPECT_TRUE(SameFloat(1.5f, TextToFloat(Ascii(shifted))));
    std::string longInteger = "1" + std::string(5000, '0') + "e-5000";
    // 1e5000 times 1e-5000. An overflow on the way must not show in the result.
    EXPECT_TRUE(SameFloat(1.0f, TextToFloat(Ascii(longInteger))));
    std::string huge = "1" + std::string(50, '0');
    // 1e50 is above the largest float and is refused instead of becoming infinity. The message
    // quotes all 51 characters.
    EXPECT_EQ(ThrownMessage([&] { TextToFloat(Ascii(huge)); }),
              u"Invalid float value: \"" + Ascii(huge) + u"\".");
}

TEST(TextToFloat, RefusesTextWithoutANumberQuotingItExactly)
{
    // Two kinds of refusal: text without a digit where the number should start, and numbers that
    // would round to infinity. 3.4028236e38 is just past the halfway point, whereas 3.40282356e38
    // in the table above still gives the largest float. The words inf and nan are refused although
    // FloatToText writes them, so such values do not read back.
    const char* refused[] = {"",
                             "   ",
                             ".",
                             "-",
                             "+",
                             "e5",
                             ".e5",
                             "+.e1",
                             "inf",
                             "-inf",
                             "nan",
                             "NaN",
                             "abc",
                             "+-1",
                             "- 1",
                             "--1",
                             "infinity",
                             "1e39",
                             "-1e39",
                             "1e99",
                             "3.4028236e38",
                             "1e999999999999999999999"};
    for (const char* text : refused)
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(ThrownMessage([&] { TextToFloat(Ascii(text)); }),
                  u"Invalid float value: \"" + Ascii(text) + u"\".");
        // The added (e) tells in the message which of the two functions refused the text.
        EXPECT_EQ(ThrownMessage([&] { TextToFloatExp(Ascii(text)); }),
                  u"Invalid float (e) value: \"" + Ascii(text) + u"\".");
        EXPECT_EQ(ThrownMessage([&] { TextToFloat(text); }), u"Invalid data exception.");
    }
    // A null pointer is treated like empty text.
    EXPECT_EQ(ThrownMessage([] { TextToFloat(static_cast<const char16_t*>(nullptr)); }),
              u"Invalid float value: \"\".");
    EXPECT_EQ(ThrownMessage([] { TextToFloat(static_cast<const char*>(nullptr)); }),
              u"Invalid data exception.");
    // The message quotes the text as given, not as far as it was read.
    EXPECT_EQ(ThrownMessage([] { TextToFloat(u"  x1.5 \u00e9"); }),
              u"Invalid float value: \"  x1.5 \u00e9\".");
}

TEST(TextToFloat, NonAsciiCharactersEndTheNumber)
{
    EXPECT_EQ(TextToFloat(u"2\uff15"), 2.0f); // full-width digit five
    // The low byte of U+0130 is 0x30, the digit 0. Code that cut characters to bytes would read 20
    // here.
    EXPECT_EQ(TextToFloat(u"2\u0130"), 2.0f);
    // The no-break space is not among the white space that is skipped.
    EXPECT_EQ(ThrownMessage([] { TextToFloat(u"\u00a01"); }), u"Invalid float value: \"\u00a01\".");
    // The byte 0xFF is a negative number where char is signed, and must still end the number.
    EXPECT_EQ(TextToFloat("3\xff"), 3.0f);
}

// ---------------------------------------------------------------------------
// Integer parsing.

struct IntegerCase
{
    const char* text;
    // TextToInteger returns the same 32 bits taken as a signed number.
    uint32_t detected; // TextToUnsigned and TextToInteger
    uint32_t decimal;  // TextToUnsignedDecimal
};

// With detection, 0x starts a hexadecimal number, another leading 0 an octal one. The sign is
// applied modulo 2 to the 32nd: -017 is -15, so 0xFFFFFFF1, while the decimal reading is -17, so
// 0xFFFFFFEF. Large values keep their low 32 bits: eleven octal sevens are 33 one bits, of which
// 32 remain. The decimal reading of 0x10 stops at the x and gives 0.
const IntegerCase kIntegerCases[] = {
    {"0", 0, 0},
    {"17", 17, 17},
    {"017", 15, 17},
    {"09", 0, 9}, // 9 is no octal digit
    {"08", 0, 8},
    {"0x10", 16, 0},
    {"0X1f", 31, 0},
    {"0xAbC", 0xABC, 0},
    {"0xffffffff", 0xFFFFFFFF, 0},
    {"0x1G", 1, 0},
    {"4294967295", 0xFFFFFFFF, 0xFFFFFFFF},
    {"4294967296", 0, 0},
    {"4294967297", 1, 1},
    {"-1", 0xFFFFFFFF, 0xFFFFFFFF},
    {"-4294967297", 0xFFFFFFFF, 0xFFFFFFFF},
    {"-0x10", 0xFFFFFFF0, 0},
    {"-017", 0xFFFFFFF1, 0xFFFFFFEF},
    {"0x100000000", 0, 0},
    {"077777777777", 0xFFFFFFFF, 77777777777ull % 4294967296ull},
    {"2147483648", 0x80000000, 0x80000000},
    {" +12", 12, 12},
    {"\t\n\r\v\f12", 12, 12},
    {"12 34", 12, 12},
    {"12abc", 12, 12},
    {"1.9", 1, 1},
    {"-0", 0, 0},
};

TEST(TextToUnsigned, ReadsWithBaseDetectionAndWrapsModulo2To32)
{
    for (const IntegerCase& c : kIntegerCases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToUnsigned(Ascii(c.text)), c.detected);
        EXPECT_EQ(TextToUnsigned(c.text), c.detected);
        EXPECT_EQ(TextToInteger(Ascii(c.text)), static_cast<int32_t>(c.detected));
        EXPECT_EQ(TextToUnsignedDecimal(Ascii(c.text)), c.decimal);
    }
    EXPECT_EQ(TextToInteger(u"-2147483648"), std::numeric_limits<int32_t>::min());
    // 0xff00ff00 is 4278255360; less 4294967296 that is -16711936. Colours with a high top byte
    // therefore come out negative.
    EXPECT_EQ(TextToInteger(u"0xff00ff00"), -16711936);
}

TEST(TextToUnsigned, RefusesTextWithoutANumber)
{
    // A 0x without a hexadecimal digit after it is refused, not read as the 0 in front of the x.
    // The last text holds a non-ASCII character; Ascii widens it in the same way for the call and
    // for the expected message.
    const char* refused[] = {"",    "   ", "-",   "+",   "0x",  "0X", "0xg",
                             "-0x", "x1",  "abc", "- 1", "+-1", ".5", "\u00a01"};
    for (const char* text : refused)
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(ThrownMessage([&] { TextToUnsigned(Ascii(text)); }),
                  u"Invalid unsigned integer value: \"" + Ascii(text) + u"\".");
        EXPECT_EQ(ThrownMessage([&] { TextToInteger(Ascii(text)); }),
                  u"Invalid integer value: \"" + Ascii(text) + u"\".");
        EXPECT_EQ(ThrownMessage([&] { TextToUnsigned(text); }), u"Invalid data exception.");
    }
    // Decimal only: "0x" reads as 0 there, other refusals are the same.
    EXPECT_EQ(TextToUnsignedDecimal(u"0x"), 0u);
    // TextToUnsignedDecimal uses the same message text as TextToUnsigned, so the message does not
    // tell them apart.
    EXPECT_EQ(ThrownMessage([] { TextToUnsignedDecimal(u" x"); }),
              u"Invalid unsigned integer value: \" x\".");
    EXPECT_EQ(ThrownMessage([] { TextToUnsigned(static_cast<const char16_t*>(nullptr)); }),
              u"Invalid unsigned integer value: \"\".");
    EXPECT_EQ(ThrownMessage([] { TextToInteger(static_cast<const char16_t*>(nullptr)); }),
              u"Invalid integer value: \"\".");
    EXPECT_EQ(ThrownMessage([] { TextToUnsigned(static_cast<const char*>(nullptr)); }),
              u"Invalid data exception.");
}

TEST(TextToUnsigned, StopsAtAnEmbeddedNul)
{
    // The literal is split because \034 would be read as one octal escape. The length 5 is needed,
    // as the constructor without it would stop at the NUL.
    EXPECT_EQ(TextToUnsigned(std::u16string(u"12\0"
                                            u"34",
                                            5)),
              12u);
    // The NUL ends the quoted text too, so the message shows nothing between the quotes.
    EXPECT_EQ(ThrownMessage(
                  []
                  {
                      TextToUnsigned(std::u16string(u"\0"
                                                    u"1",
                                                    2));
                  }),
              u"Invalid unsigned integer value: \"\".");
}

// ---------------------------------------------------------------------------
// Booleans.

TEST(TextToBoolean, WholeWordIgnoringAsciiCase)
{
    for (const char16_t* text : {u"true", u"True", u"TRUE", u"tRuE"})
        EXPECT_TRUE(TextToBoolean(text));
    for (const char16_t* text : {u"false", u"False", u"FALSE", u"fAlSe"})
        EXPECT_FALSE(TextToBoolean(std::u16string(text)));
    // The whole text must match, without trimming, and 1 or yes do not count. The last three hold
    // Cyrillic letters that look like E and t, and a dotless i; case folding must not turn them
    // into ASCII.
    for (const char16_t* text : {u"", u" true", u"true ", u"yes", u"1", u"truex", u"tru", u"fals",
                                 u"tru\u0415", u"\u0442rue", u"t\u0131rue"})
        EXPECT_EQ(ThrownMessage([&] { TextToBoolean(text); }),
                  u"Invalid boolean value: \"" + std::u16string(text) + u"\".");
    EXPECT_EQ(ThrownMessage([] { TextToBoolean(static_cast<const char16_t*>(nullptr)); }),
              u"Invalid boolean value: \"\".");
    // The written words are in lower case, which TextToBoolean accepts.
    EXPECT_EQ(BooleanToText(true), u"true");
    EXPECT_EQ(BooleanToText(false), u"false");
}

// ---------------------------------------------------------------------------
// Float formatting.

struct FixedCase
{
    float value;
    // A negative count stands for six decimals, as in the rows with -1.
    int decimals;
    const char* text;
};

// The exact binary value of the float decides, not the decimal number it was written as. 0.125f is
// exact, so it is a tie and gives 0.13, while 1.005f is slightly below 1.005 and gives 1.00. The
// sign stays even if nothing else is left, as in -0.00.
const FixedCase kFixedCases[] = {
    {12.5f, 2, "12.50"},
    {-3.2f, 0, "-3"},
    {2.5f, 0, "3"},
    {3.5f, 0, "4"},
    {0.5f, 0, "1"},
    {-0.5f, 0, "-1"},
    {1.5f, 0, "2"},
    {0.125f, 2, "0.13"},
    {-0.125f, 2, "-0.13"},
    {0.375f, 2, "0.38"},
    {7.0f, 2, "7.00"},
    {0.005f, 2, "0.00"}, // the float lies just below 0.005
    {1.005f, 2, "1.00"},
    {0.015f, 2, "0.01"},
    {2.675f, 2, "2.67"},
    {1.45f, 1, "1.5"}, // the float lies just above 1.45
    {9.995f, 2, "9.99"},
    {9.996f, 2, "10.00"},
    {99.5f, 0, "100"},
    {0.999f, 0, "1"},
    {-0.999f, 0, "-1"},
    {0.0f, 0, "0"},
    {0.0f, 3, "0.000"},
    {-0.0f, 2, "-0.00"},
    {-0.001f, 2, "-0.00"},
    {123.456f, 1, "123.5"},
    {0.1f, 8, "0.10000000"},
    {0.1f, 9, "0.100000001"},
    {16777216.0f, 0, "16777216"},
    {1e10f, 2, "10000000000.00"},
    {kMax, 0, "340282346638528859811704183484516925440"},
    {kDenormMin, 8, "0.00000000"},
    {1.5f, -1, "1.500000"},
    {kInf, 2, "inf"},
    {-kInf, 2, "-inf"},
    {kNaN, 2, "nan"},
};

// The wide and the narrow function must give the same characters.
TEST(FloatToText, RoundsTheExactValueHalfAwayFromZero)
{
    for (const FixedCase& c : kFixedCases)
    {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(FloatToText(c.value, c.decimals), Ascii(c.text));
        EXPECT_EQ(FloatToTextNarrow(c.value, c.decimals), c.text);
    }
}

TEST(FloatToText, TextsLongerThan127CharactersFail)
{
    // The digit 1, the point and 125 decimals make 127 characters, the longest text allowed. One
    // more decimal, or a minus sign as in the third check, makes 128.
    EXPECT_EQ(FloatToText(1.0f, 125).size(), 127u);
    EXPECT_EQ(ThrownMessage([] { FloatToText(1.0f, 126); }), u"Invalid data exception.");
    EXPECT_EQ(ThrownMessage([] { FloatToText(-1.0f, 125); }), u"Invalid data exception.");
    // A length added up in int would overflow for this count; it has to be refused like any other
    // that is too large.
    EXPECT_EQ(ThrownMessage([] { FloatToText(1.0f, std::numeric_limits<int>::max()); }),
              u"Invalid data exception.");
    // The largest float has 39 digits before the point; with the point and 100 decimals that is
    // 140 characters.
    EXPECT_EQ(ThrownMessage([] { FloatToTextNarrow(kMax, 100); }), u"Invalid data exception.");
}

// Against an independent exact formatter: the results may differ only on an
// exact tie, which is rounded away from zero here.
TEST(FloatToText, AgreesWithExactRoundingAwayFromTies)
{
    // The step from float to double is exact, so both formatters work on the same number.
    auto fixed = [](float value, int decimals)
    {
        // Large enough for the values below: at most 31 digits before the point, a sign, the point
        // and 49 decimals. The error code of to_chars is not looked at, so wider limits need a
        // larger buffer.
        char buffer[256];
        auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                 std::chars_format::fixed, decimals)
                       .ptr;
        return std::string(buffer, end);
    };
    // A fixed start makes the sequence the same in every run, so a failure can be repeated.
    uint32_t state = 12345;
    int ties = 0;
    for (int i = 0; i < 40000; ++i)
    {
        // Unsigned arithmetic wraps modulo 2 to the 32nd. Even rounds take the result as the bits
        // of a float; odd rounds take its top 20 bits as a signed number and divide it by a power
        // of two from 1 to 4096.
        state = state * 1664525u + 1013904223u;
        // Half of the values with few fraction bits, so that ties occur.
        const float value = i % 2 == 0 ? std::bit_cast<float>(state)
                                       : std::ldexp(static_cast<float>(static_cast<int32_t>(state) >> 12),
                                                    -static_cast<int>(state % 13));
        if (!std::isfinite(value) || std::fabs(value) > 1e30f)
            continue;
        // The top three bits give 0 to 7, and i % 3 adds up to 2, so 0 to 9 decimals occur.
        const int decimals = static_cast<int>(state >> 29) + (i % 3);
        const std::string ours = FloatToTextNarrow(value, decimals);
        if (ours == fixed(value, decimals))
            continue;
        // Must be a tie: the exact value ends in a 5 one digit further out.
        ++ties;
        // 40 more decimals show what was cut off. For 0.125 with 2 decimals the first dropped
        // digit is the 5, and zeros must follow it to the end.
        const std::string longer = fixed(value, decimals + 40);
        const size_t point = longer.find('.');
        EXPECT_EQ(longer[point + static_cast<size_t>(decimals) + 1], '5') << longer << " " << decimals;
        EXPECT_EQ(longer.find_first_not_of('0', point + static_cast<size_t>(decimals) + 2), std::string::npos)
            << longer << " " << decimals;
    }
    // Without ties the loop would pass but prove nothing about them.
    EXPECT_GT(ties, 100);
}

struct ExponentCase
{
    float value;
    int decimals;
    const char* text;
};

// Rounding can carry into a new leading digit and then raises the exponent: 9.5 without decimals
// becomes 10 and is written 1e+001, and 99999.5 with 4 decimals becomes 1.0000e+005. Ties go away
// from zero as in FloatToText, and a negative count again means six decimals.
const ExponentCase kExponentCases[] = {
    {125.0f, 8, "1.25000000e+002"},
    {125.0f, 3, "1.250e+002"},
    {0.005f, 1, "5.0e-003"},
    {0.0f, 2, "0.00e+000"},
    {-0.0f, 0, "-0e+000"},
    {1.0f, 0, "1e+000"},
    {9.5f, 0, "1e+001"},
    {9.4f, 0, "9e+000"},
    {0.125f, 1, "1.3e-001"},
    {-0.125f, 1, "-1.3e-001"},
    {99999.5f, 4, "1.0000e+005"},
    {-123.456f, 2, "-1.23e+002"},
    {kMax, 8, "3.40282347e+038"},
    {kDenormMin, 3, "1.401e-045"},
    {1e-40f, 8, "9.99994610e-041"},
    {1.5f, -1, "1.500000e+000"},
    {kInf, 3, "inf"},
    {kNaN, 3, "nan"},
};

TEST(FloatToTextExp, OneDigitPointDecimalsAndAThreeDigitExponent)
{
    for (const ExponentCase& c : kExponentCases)
    {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(FloatToTextExp(c.value, c.decimals), Ascii(c.text));
    }
    // The limit of 127 characters holds for the exponent form as well.
    EXPECT_EQ(ThrownMessage([] { FloatToTextExp(1.0f, 200); }), u"Invalid data exception.");
}

// Nine significant digits name every float, so the exponent form written by
// the replays reads back bit for bit.
TEST(FloatToTextExp, NineDigitsReadBackExactly)
{
    uint32_t state = 777;
    for (int i = 0; i < 20000; ++i)
    {
        state = state * 1664525u + 1013904223u;
        // Random bits rather than random values, so that very small and very large exponents occur
        // as often as ordinary ones.
        const float value = std::bit_cast<float>(state);
        if (!std::isfinite(value))
            continue;
        // Eight decimals and the digit before the point make nine significant digits.
        const std::u16string text = FloatToTextExp(value, 8);
        // An assertion, so that one mistake does not print thousands of failures.
        ASSERT_TRUE(SameFloat(value, TextToFloatExp(text))) << std::string(text.begin(), text.end());
    }
    // The ends of the float range, read this time with TextToFloat, which takes the exponent form
    // too.
    for (float value : {kMax, -kMax, kDenormMin, std::numeric_limits<float>::min(), 0.1f, 1.0f / 3.0f})
        EXPECT_TRUE(SameFloat(value, TextToFloat(FloatToTextExp(value, 8))));
}

// ---------------------------------------------------------------------------
// Integer formatting.

TEST(IntegerFormatting, DecimalAndHexadecimalTexts)
{
    EXPECT_EQ(UnsignedToText(0), u"0");
    EXPECT_EQ(UnsignedToText(4294967295u), u"4294967295");
    EXPECT_EQ(UnsignedToTextNarrow(1234567), "1234567");
    EXPECT_EQ(IntegerToText(0), u"0");
    EXPECT_EQ(IntegerToText(-1), u"-1");
    // The positive counterpart 2147483648 does not fit into int32_t, so simply negating the number
    // would overflow.
    EXPECT_EQ(IntegerToText(std::numeric_limits<int32_t>::min()), u"-2147483648");
    EXPECT_EQ(IntegerToText(std::numeric_limits<int32_t>::max()), u"2147483647");
    EXPECT_EQ(ColorToText(0xFF0000), u"0x00ff0000");
    EXPECT_EQ(ColorToText(0), u"0x00000000");
    EXPECT_EQ(ColorToText(0xFFFFFFFF), u"0xffffffff");
    // Six is the least number of digits, not the most: a value with more bits is written in full,
    // as 0x12345678 shows.
    EXPECT_EQ(ColorRgbToText(0x123), u"0x000123");
    EXPECT_EQ(ColorRgbToText(0xABCDEF), u"0xabcdef");
    EXPECT_EQ(ColorRgbToText(0x12345678), u"0x12345678");
    // The values around 0x80000000 are where the signed reading turns negative.
    for (uint32_t value : {0u, 1u, 8u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu})
    {
        // Base detection does no harm here, because decimal texts are written without leading
        // zeros and colours carry the 0x prefix.
        EXPECT_EQ(TextToUnsigned(UnsignedToText(value)), value);
        EXPECT_EQ(TextToUnsigned(ColorToText(value)), value);
        EXPECT_EQ(TextToInteger(IntegerToText(static_cast<int32_t>(value))), static_cast<int32_t>(value));
    }
}

// ---------------------------------------------------------------------------
// Encodings.

TEST(Utf8, WideToUtf8EncodesPairsAndReplacesLoneSurrogates)
{
    struct Case
    {
        std::u16string wide;
        std::string utf8;
    };
    // A surrogate without its partner becomes U+FFFD, the bytes EF BF BD. In D800 D800 DC00 the
    // first one is alone, while the second forms U+10000 with DC00, so the scan must not skip a
    // unit after an error. A NUL ends the text even if the string is longer.
    const Case cases[] = {
        {u"", ""},
        {u"Ski", "Ski"},
        {u"\u00e9", "\xC3\xA9"},
        {u"\u07ff\u0800", "\xDF\xBF\xE0\xA0\x80"},
        {u"\u20ac", "\xE2\x82\xAC"},
        {u"\uffff", "\xEF\xBF\xBF"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {std::u16string(1, char16_t(0xD800)) + u"x", "\xEF\xBF\xBDx"},
        {u"x" + std::u16string(1, char16_t(0xDC00)), "x\xEF\xBF\xBD"},
        {std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::u16string{char16_t(0xD800), char16_t(0xD800), char16_t(0xDC00)},
         "\xEF\xBF\xBD\xF0\x90\x80\x80"},
        {std::u16string(u"ab\0cd", 5), "ab"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(WideToUtf8(c.wide), c.utf8);
        // The Ansi functions are held to the same UTF-8 results.
        EXPECT_EQ(WideToAnsi(c.wide), c.utf8);
    }
}

TEST(Utf8, Utf8ToWideReplacesEachIllFormedPartByOneReplacementCharacter)
{
    const std::u16string r(1, char16_t(0xFFFD));
    struct Case
    {
        std::string utf8;
        std::u16string wide;
    };
    // A lead byte and the continuation bytes that may follow it count as one error, so E2 82
    // before x gives one replacement. ED A0 80 gives three: A0 is not allowed after ED, so the
    // lead byte fails alone and each remaining byte fails by itself. A byte that ends a sequence
    // is read again as a start, which keeps the C3 A9 after F0 9F 98.
    const Case cases[] = {
        {"", u""},
        {"Ski", u"Ski"},
        {"\xC3\xA9", u"\u00e9"},
        {"\xE2\x82\xAC", u"\u20ac"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"\xEF\xBB\xBFx", u"\ufeffx"},
        {"\xC3", r},
        {"\xC3(", r + u"("},
        {"\x80", r},
        {"\xBF\x80", r + r},
        {"\xFF", r},
        {"\xF5\x80", r + r},
        {"\xC0\xAF", r + r}, // overlong
        {"\xC1\xBF", r + r},
        {"\xE0\x80\x80", r + r + r}, // overlong
        {"\xE0\x9F\xBF", r + r + r},
        {"\xED\xA0\x80", r + r + r}, // surrogate
        {"\xED\x9F\xBF", u"\ud7ff"},
        {"\xF0\x80\x80\x80", r + r + r + r}, // overlong
        {"\xF4\x90\x80\x80", r + r + r + r}, // above U+10FFFF
        {"\xE2\x82x", r + u"x"},             // a truncated sequence is one error
        {"\xF0\x9F\x98"
         "A",
         r + u"A"},
        {"\xF0\x9F\x98\xC3\xA9", r + u"\u00e9"},
        {"a\xE2\x82", u"a" + r},
        {std::string("a\0b", 3), u"a"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
        EXPECT_EQ(Utf8ToWide(c.utf8.c_str()), c.wide);
        EXPECT_EQ(AnsiToWide(c.utf8), c.wide);
    }
    EXPECT_EQ(ThrownMessage([] { Utf8ToWide(static_cast<const char*>(nullptr)); }),
              u"Invalid data exception.");
}

TEST(Utf8, EveryCharacterSurvivesTheRoundTrip)
{
    std::u16string all;
    // Starts at 1 because a NUL would end the text. Above U+FFFF a step of 97 keeps the text short
    // while still covering the whole range.
    for (char32_t c = 1; c <= 0x10FFFF; c += (c < 0x10000 ? 1 : 97))
    {
        // Lone surrogates would come back as replacement characters.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        if (c >= 0x10000)
        {
            // For U+1F600 the offset is 0xF600: the upper ten bits give 0xD83D, the lower ten
            // 0xDE00.
            all += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            all += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        else
            all += static_cast<char16_t>(c);
    }
    EXPECT_EQ(Utf8ToWide(WideToUtf8(all)), all);
    EXPECT_EQ(AnsiToWide(WideToAnsi(all)), all);
    std::string ascii;
    for (int c = 1; c < 128; ++c)
        ascii += static_cast<char>(c);
    EXPECT_EQ(WideToAnsi(AnsiToWide(ascii)), ascii);
    EXPECT_EQ(AnsiToWide(ascii).size(), 127u);
}

// ---------------------------------------------------------------------------
// Text operations.

TEST(FitText, CutsWithAFullStopOrPadsWithBlanks)
{
    // The result has exactly the given width. Text that is too long keeps width - 1 characters and
    // gets a full stop, so width 1 leaves just the stop and width 0 nothing.
    EXPECT_EQ(FitTextLeft(u"Kowalski", 5), u"Kowa.");
    EXPECT_EQ(FitTextRight(u"Kowalski", 5), u"Kowa.");
    EXPECT_EQ(FitTextLeft(u"Kowalski", 1), u".");
    EXPECT_EQ(FitTextLeft(u"Kowalski", 0), u"");
    EXPECT_EQ(FitTextRight(u"", 0), u"");
    // FitTextRight puts the blanks in front and FitTextLeft puts them behind; cutting is the same
    // in both.
    EXPECT_EQ(FitTextRight(u"12", 5), u"   12");
    EXPECT_EQ(FitTextLeft(u"12", 5), u"12   ");
    EXPECT_EQ(FitTextLeft(u"Nowak", 6), u"Nowak ");
    EXPECT_EQ(FitTextLeft(u"Malysz", 6), u"Malysz");
    EXPECT_EQ(FitTextRight(u"Malysz", 6), u"Malysz");
    EXPECT_EQ(FitTextLeft(u"Ahonena", 6), u"Ahone.");
    EXPECT_EQ(FitTextRight(u"", 3), u"   ");
}

TEST(ReplaceAll, ReplacesLeftmostOccurrencesWithoutRescanning)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* searched;
        const char16_t* replacement;
        const char16_t* result;
    };
    // The search goes on behind each match in the original text. In aaa the match at 0 leaves one
    // a, which gives ba, and the x replaced by xx is not looked at again, which would never end.
    const Case cases[] = {
        {u"aaa", u"aa", u"b", u"ba"},
        {u"x", u"x", u"xx", u"xx"},
        {u"", u"a", u"b", u""},
        {u"abab", u"ab", u"", u""},
        {u"Aa", u"a", u"b", u"Ab"},
        {u"%1 of %2", u"%1", u"5", u"5 of %2"},
        {u"no match", u"zz", u"y", u"no match"},
        {u"a.b.c", u".", u"::", u"a::b::c"},
        {u"abc", u"", u"z", u"abc"}, // an empty searched text changes nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceAll(c.text, c.searched, c.replacement), c.result);
}

TEST(CMTokenizer, SplitsOnePieceAtATime)
{
    CMTokenizer date(u"2008-01-31");
    EXPECT_TRUE(date.HasMore());
    EXPECT_EQ(date.Next(u"-"), u"2008");
    // Four digits and the separator: the position is already behind the separator.
    EXPECT_EQ(date.GetPosition(), 5u);
    EXPECT_EQ(date.Next(u"-"), u"01");
    // An empty separator is never found, so the rest of the text is returned.
    EXPECT_EQ(date.Next(u""), u"31");
    EXPECT_FALSE(date.HasMore());
    EXPECT_EQ(date.Next(u"-"), u"");
    EXPECT_EQ(date.GetPosition(), 10u);

    CMTokenizer list(u"a,,b");
    EXPECT_EQ(list.Next(u","), u"a");
    EXPECT_EQ(list.Next(u","), u"");
    EXPECT_EQ(list.Next(u","), u"b");
    EXPECT_FALSE(list.HasMore());

    // The separator counts as a whole, so the single < stays in the piece. A separator at the very
    // end leaves nothing behind it, and HasMore reports no empty last piece.
    CMTokenizer multi(u"a<>b<c<>");
    EXPECT_EQ(multi.Next(u"<>"), u"a");
    EXPECT_EQ(multi.Next(u"<>"), u"b<c");
    EXPECT_FALSE(multi.HasMore());
    EXPECT_EQ(multi.Next(u"<>"), u"");

    CMTokenizer empty(u"");
    EXPECT_FALSE(empty.HasMore());
    // At the end Next keeps returning empty text without moving. A loop has to ask HasMore, since
    // an empty piece can also occur in the middle, as in a,,b.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(empty.Next(u"\n"), u"");
    EXPECT_EQ(empty.GetPosition(), 0u);

    std::u16string source = u"one\ntwo";
    CMTokenizer copy(source);
    // The tokenizer must hold its own copy, so changing the source does not affect it.
    source = u"changed";
    EXPECT_EQ(copy.Next(u"\n"), u"one");
    EXPECT_EQ(copy.Next(u"\n"), u"two");
}

TEST(FormatDistance, TwoDecimalsOrFlooredHalfMetres)
{
    struct Case
    {
        float metres;
        const char16_t* plain;
        const char16_t* halves;
    };
    // The half-metre form floors the value already rounded to two decimals: 123.995 becomes 124.00
    // and stays 124.0, while 123.99 falls to 123.5. Flooring goes downwards for negative values
    // too, so -0.30 gives -0.5.
    const Case cases[] = {
        {123.49f, u"123.49 m", u"123.0 m"}, {123.495f, u"123.50 m", u"123.5 m"},
        {123.99f, u"123.99 m", u"123.5 m"}, {123.995f, u"124.00 m", u"124.0 m"},
        {99.9949f, u"99.99 m", u"99.5 m"},  {0.0f, u"0.00 m", u"0.0 m"},
        {120.5f, u"120.50 m", u"120.5 m"},  {-0.3f, u"-0.30 m", u"-0.5 m"},
    };
    // The plain results below depend on the setting being off at the start.
    ASSERT_FALSE(GetHalfMetreDistances());
    for (const Case& c : cases)
        EXPECT_EQ(FormatDistance(c.metres), c.plain);
    SetHalfMetreDistances(true);
    EXPECT_TRUE(GetHalfMetreDistances());
    for (const Case& c : cases)
        EXPECT_EQ(FormatDistance(c.metres), c.halves);
    // Switched back because the setting is shared and would change the distances formatted by
    // later tests.
    SetHalfMetreDistances(false);
    EXPECT_EQ(FormatDistance(99.9949f), u"99.99 m");
}

TEST(ToRomanNumeral, ThousandsThenTableEntries)
{
    struct Case
    {
        uint32_t value;
        const char16_t* text;
    };
    // Thousands are written as repeated M without an upper limit, hence MMMM for 4000. The rest
    // takes the largest fitting entry each time: 1994 is M, CM, XC, IV. Zero gives empty text.
    const Case cases[] = {{0, u""},        {1, u"I"},          {4, u"IV"},        {9, u"IX"},
                          {14, u"XIV"},    {40, u"XL"},        {90, u"XC"},       {400, u"CD"},
                          {900, u"CM"},    {1994, u"MCMXCIV"}, {2024, u"MMXXIV"}, {3999, u"MMMCMXCIX"},
                          {4000, u"MMMM"}, {5001, u"MMMMMI"}};
    for (const Case& c : cases)
        EXPECT_EQ(ToRomanNumeral(c.value), c.text);
}

// ---------------------------------------------------------------------------
// Number operations.

TEST(NumberOperations, ClampTestsTheMinimumFirst)
{
    EXPECT_EQ(Clamp(0.0f, 1.0f, 2.0f), 1.0f);
    EXPECT_EQ(Clamp(0.0f, 1.0f, -1.0f), 0.0f);
    EXPECT_EQ(Clamp(0.0f, 1.0f, 0.5f), 0.5f);
    // With the bounds the wrong way round the order of the tests shows: 4 is below the minimum 5
    // and gives 5, whereas 6 passes that test and is then cut to the maximum 3.
    EXPECT_EQ(Clamp(5.0f, 3.0f, 4.0f), 5.0f);
    EXPECT_EQ(Clamp(5.0f, 3.0f, 6.0f), 3.0f);
    // NaN gives the minimum. A plain test for value < minimum is false for NaN and would let it
    // through.
    EXPECT_EQ(Clamp(0.0f, 1.0f, kNaN), 0.0f);
    EXPECT_EQ(Clamp(0.0f, 1.0f, kInf), 1.0f);
}

TEST(NumberOperations, MinAndMaxWithNaN)
{
    EXPECT_EQ(Min(1.0f, 2.0f), 1.0f);
    EXPECT_EQ(Min(2.0f, 1.0f), 1.0f);
    EXPECT_EQ(Max(1.0f, 2.0f), 2.0f);
    EXPECT_EQ(Max(2.0f, 1.0f), 2.0f);
    // Comparisons with NaN are false, so the order of the arguments matters: Min then returns its
    // second argument and Max its first.
    EXPECT_TRUE(std::isnan(Min(1.0f, kNaN)));
    EXPECT_EQ(Min(kNaN, 1.0f), 1.0f);
    EXPECT_TRUE(std::isnan(Max(kNaN, 1.0f)));
    EXPECT_EQ(Max(1.0f, kNaN), 1.0f);
}

TEST(NumberOperations, RoundToStepGoesUpAtHalfway)
{
    EXPECT_EQ(RoundToStep(0.74f, 0.5f), 0.5f);
    EXPECT_EQ(RoundToStep(0.75f, 0.5f), 1.0f);
    EXPECT_EQ(RoundToStep(1.25f, 0.5f), 1.5f);
    // -1.25 is -2.5 steps, and halfway goes towards the larger number, -2 steps. Rounding away
    // from zero would give -1.5.
    EXPECT_EQ(RoundToStep(-1.25f, 0.5f), -1.0f);
    EXPECT_EQ(RoundToStep(-0.74f, 0.5f), -0.5f);
    EXPECT_FLOAT_EQ(RoundToStep(3.14159f, 0.01f), 3.14f); // 314 x 0.01f, not exactly 3.14f
    EXPECT_EQ(RoundToStep(17.0f, 5.0f), 15.0f);
    // A step of zero returns the value unchanged, without a division by zero.
    EXPECT_EQ(RoundToStep(7.3f, 0.0f), 7.3f);
}

TEST(NumberOperations, FloatCompareWithinHalfTheTolerance)
{
    EXPECT_EQ(FloatCompare(1.0f, 0.0f, 0.1f), 1);
    EXPECT_EQ(FloatCompare(0.0f, 1.0f, 0.1f), -1);
    // The tolerance is the full width of the band, so 0.1 allows a difference of 0.05: 1.04 still
    // equals 1, and 1.06 does not.
    EXPECT_EQ(FloatCompare(1.04f, 1.0f, 0.1f), 0);
    EXPECT_EQ(FloatCompare(1.0f, 1.04f, 0.1f), 0);
    EXPECT_EQ(FloatCompare(1.06f, 1.0f, 0.1f), 1);
    EXPECT_EQ(FloatCompare(1.0f, 1.06f, 0.1f), -1);
    EXPECT_EQ(FloatCompare(120.0f, 3.4028235e38f, 0.1f), -1);
    // Half the tolerance, bounds included.
    EXPECT_EQ(FloatCompare(1.0f, 1.25f, 0.5f), 0);
    EXPECT_EQ(FloatCompare(1.0f, 1.26f, 0.5f), -1);
    EXPECT_EQ(FloatCompare(1.26f, 1.0f, 0.5f), 1);
    // NaN is neither above nor below the band and so yields 0. A result of 0 is therefore no proof
    // that both numbers are close.
    EXPECT_EQ(FloatCompare(kNaN, 1.0f, 0.1f), 0);
}

TEST(CustomMarker, TrailingStarMarksPlayerMadeItems)
{
    EXPECT_TRUE(HasCustomMarker(u"Hill*"));
    EXPECT_TRUE(HasCustomMarker(u"*"));
    EXPECT_FALSE(HasCustomMarker(u""));
    EXPECT_FALSE(HasCustomMarker(u"*Hill"));
    // One star is removed per call, so a name that itself ends in a star keeps it.
    EXPECT_EQ(StripCustomMarker(u"Hill**"), u"Hill*");
    EXPECT_EQ(StripCustomMarker(u"Hill"), u"Hill");
    EXPECT_EQ(StripCustomMarker(u""), u"");
    EXPECT_EQ(AppendCustomMarker(u"Bib", true), u"Bib*");
    EXPECT_EQ(AppendCustomMarker(u"Bib", false), u"Bib");
}

} // namespace
