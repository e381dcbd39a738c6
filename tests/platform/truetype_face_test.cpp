#include "platform/truetype_face.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{

using platform::TextAlign;
using platform::TextCoverage;
using platform::TrueTypeFace;

constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::vector<uint8_t> ReadFont(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class TrueTypeFaceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(face.Load(ReadFont(kSans))) << kSans; }

    // The inked box of a whole-image coverage, in image rows (top-down):
    // left, top, right, bottom; all -1 when nothing is inked.
    static std::vector<int64_t> InkBox(const TextCoverage& coverage)
    {
        std::vector<int64_t> box{-1, -1, -1, -1};
        for (int64_t row = 0; row < coverage.height; ++row)
        {
            for (int64_t column = 0; column < coverage.width; ++column)
            {
                if (coverage.At(column, coverage.height - 1 - row) < 128)
                    continue;
                if (box[0] < 0 || column < box[0])
                    box[0] = column;
                if (box[1] < 0)
                    box[1] = row;
                box[2] = std::max(box[2], column);
                box[3] = row;
            }
        }
        return box;
    }

    TrueTypeFace face;
};

TEST_F(TrueTypeFaceTest, TheCellHeightSplitsIntoTheWindowsAscentAndDescent)
{
    // DejaVu Sans: winAscent 1901 and winDescent 483 font units.
    const platform::TextMetrics metrics = face.GetMetrics(100);
    EXPECT_EQ(metrics.height, 100);
    EXPECT_EQ(metrics.descent, 20);
    EXPECT_EQ(metrics.ascent, 80);
    EXPECT_EQ(face.GetMetrics(0).height, 0);
}

TEST_F(TrueTypeFaceTest, TheWidthIsTheSumOfWholePixelAdvancesWithoutKerning)
{
    const int64_t a = face.MeasureWidth(u"A", 64);
    const int64_t v = face.MeasureWidth(u"V", 64);
    EXPECT_GT(a, 30);
    EXPECT_EQ(face.MeasureWidth(u"AV", 64), a + v);
    EXPECT_EQ(face.MeasureWidth(u"AVAV", 64), 2 * (a + v));
    EXPECT_EQ(face.MeasureWidth(u"", 64), 0);
    // Twice the height, about twice the advance.
    EXPECT_NEAR(static_cast<double>(face.MeasureWidth(u"AV", 128)), 2.0 * (a + v), 2.0);
    // A lone surrogate measures as the replacement character, not nothing.
    EXPECT_GT(face.MeasureWidth(std::u16string(1, u'\xD800'), 64), 0);
}

TEST_F(TrueTypeFaceTest, TextSitsOnItsBaselineAndStartsOrEndsAtTheReferencePoint)
{
    struct Case
    {
        TextAlign align;
        int64_t expectedLeft;
        int64_t expectedRight;
    };
    const int64_t width = face.MeasureWidth(u"HH", 60);
    const Case cases[] = {{TextAlign::Left, 100, 100 + width},
                          {TextAlign::Center, 100 - width / 2, 100 + width / 2},
                          {TextAlign::Right, 100 - width, 100}};
    for (const Case& c : cases)
    {
        TextCoverage coverage;
        coverage.Reset(200, 120, 0, 0, 200, 120);
        face.Draw(u"HH", 60, 0, c.align, 100.0, 90.0, coverage);
        const std::vector<int64_t> box = InkBox(coverage);
        // "H" stands on the baseline, its sides a little inside its advance.
        EXPECT_EQ(box[3], 89);
        EXPECT_NEAR(static_cast<double>(box[0]), static_cast<double>(c.expectedLeft), 8.0);
        EXPECT_NEAR(static_cast<double>(box[2]), static_cast<double>(c.expectedRight), 8.0);
        EXPECT_LT(box[1], 90 - 35);
    }
}

TEST_F(TrueTypeFaceTest, AnEscapementOfNinetyDegreesRunsTheTextUpwards)
{
    TextCoverage coverage;
    coverage.Reset(120, 240, 0, 0, 120, 240);
    face.Draw(u"HHH", 40, 900, TextAlign::Left, 60.0, 200.0, coverage);
    const std::vector<int64_t> box = InkBox(coverage);
    // Up from the reference point, and to its left (the tops of the letters
    // point to the left).
    EXPECT_LE(box[3], 200);
    EXPECT_GT(200 - box[1], 3 * 20);
    EXPECT_LE(box[2], 60);
    EXPECT_LT(box[0], 60 - 20);
}

TEST_F(TrueTypeFaceTest, RowsAreKeptBottomUpAndOnlyTheWindowIsHeld)
{
    // The same text drawn whole and into a window of the lower-right part.
    TextCoverage whole;
    whole.Reset(200, 100, 0, 0, 200, 100);
    face.Draw(u"Window", 40, 0, TextAlign::Left, 10.0, 60.0, whole);
    TextCoverage window;
    window.Reset(200, 100, 60, 20, 50, 30);
    EXPECT_EQ(window.bytes.size(), 50u * 30u);
    face.Draw(u"Window", 40, 0, TextAlign::Left, 10.0, 60.0, window);
    size_t inked = 0;
    for (int64_t row = 0; row < 100; ++row)
    {
        for (int64_t column = 0; column < 200; ++column)
        {
            const bool inside = column >= 60 && column < 110 && row >= 20 && row < 50;
            EXPECT_EQ(window.At(column, row), inside ? whole.At(column, row) : 0) << column << ", " << row;
            inked += window.At(column, row) > 0 ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 0u);
    // Memory row 0 is the image's last row: nothing is inked below the
    // baseline's descent there.
    EXPECT_EQ(whole.At(20, 0), 0);
}

TEST(TrueTypeFace, BytesThatAreNoFaceAreRefused)
{
    TrueTypeFace face;
    EXPECT_FALSE(face.Load({}));
    EXPECT_FALSE(face.Load(std::vector<uint8_t>(1000, 0x41)));
    EXPECT_FALSE(face.IsLoaded());
    // Nothing is drawn or measured without a face.
    EXPECT_EQ(face.MeasureWidth(u"x", 20), 0);
    TextCoverage coverage;
    coverage.Reset(10, 10, 0, 0, 10, 10);
    face.Draw(u"x", 20, 0, TextAlign::Left, 2.0, 8.0, coverage);
    for (uint8_t value : coverage.bytes)
        EXPECT_EQ(value, 0);
}

} // namespace
