// Bitmap fonts: the file format and its errors, the font cache, the layout
// of 2-D text (alignments, lines, limits, the UI scale), measuring, 3-D text
// meshes, and the generated fonts of the build.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/matrix.h"
#include "core/text_conversion.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "engine/scene/model.h"
#include "engine/sprites/bitmap_font.h"
#include "engine/sprites/font_manager.h"
#include "engine/sprites/sprite_group.h"
#include "engine/sprites/sprite_quad.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/engine/sprites/covered_rect.h"
#include "tests/support/expect_message.h"
#include "tests/support/text_bytes.h"

namespace
{

using hvr4test::Bytes;
using spritetest::Covered;
using spritetest::Rect;

// Nominal size 10 on a 64 x 64 texture:
//   'A' 8 x 10 texels, w 8;   'B' 6 x 10, hotspot (1, -2), no w: advance 5;
//   'C' two sprites of w 5 and 9: advance 9;   ' ' w 4, no texels.
const char* const kTestFont = R"(<font size="10">
  <char id="65"><sprite u1="0" v1="0" u2="8" v2="10" file="Fonts\t.png" w="8"/></char>
  <char id="66"><sprite u1="10" v1="0" u2="16" v2="10" hx="1" hy="-2" file="Fonts\t.png"/></char>
  <char id="67"><sprite u1="20" v1="0" u2="24" v2="10" file="Fonts\t.png" w="5"/>
                <sprite u1="30" v1="0" u2="34" v2="10" file="Fonts\t.png" w="9"/><other/></char>
  <char id="32"><sprite u1="40" v1="40" u2="40" v2="40" file="Fonts\t.png" w="4"/></char>
  <comment/>
</font>)";

std::map<std::u16string, CMByteBuffer> Entries(std::map<std::u16string, std::string> fonts)
{
    std::map<std::u16string, CMByteBuffer> entries;
    entries[u"Fonts\\t.png"] = gfxtest::Png(64, 64, std::vector<uint32_t>(64 * 64, 0xFFFFFFFFu));
    for (const auto& [name, text] : fonts)
        entries[name] = Bytes(text);
    return entries;
}

class BitmapFontTest : public testing::Test
{
protected:
    explicit BitmapFontTest(uint32_t width = 1280, uint32_t height = 960,
                            std::map<std::u16string, std::string> fonts = {{u"Fonts\\test.xml", kTestFont}})
        : archive(Entries(std::move(fonts)))
    {
        device.InitWithDevice(std::make_unique<gfxtest::RecordingDevice>(width, height), 22, false, 1280,
                              960);
    }

    CMResourceRef<CMBitmapFont> Font(const std::u16string& file = u"Fonts\\test.xml")
    {
        return CMResourceRef<CMBitmapFont>(device.GetFontManager()->GetFont(file));
    }

    std::vector<Rect> Layout(const std::u16string& text, float size, float spacing, float lineSpacing,
                             uint32_t horizontal, uint32_t vertical, float maxWidth = -1,
                             float maxHeight = -1)
    {
        std::unique_ptr<CMSpriteGroup> group(Font()->CreateTextDrawable(
            text, size, spacing, lineSpacing, horizontal, vertical, maxWidth, maxHeight));
        std::vector<Rect> rects;
        for (size_t i = 0; i < group->GetSpriteCount(); ++i)
            rects.push_back(Covered(*group->GetSprite(i)));
        return rects;
    }

    gfxtest::ArchiveScope archive;
    CMRenderDevice device;
};

TEST_F(BitmapFontTest, AdvancesFollowTheWidestExplicitWidthElseTheFirstSpritesWidth)
{
    CMResourceRef<CMBitmapFont> font = Font();
    EXPECT_EQ(font->GetSize(), 10.0f);
    EXPECT_EQ(font->GetGlyphCount(), 4u);
    const struct
    {
        char16_t character;
        float advance;
    } cases[] = {{u'A', 8}, {u'B', 5}, {u'C', 9}, {u' ', 4}, {u'D', 0}};
    for (const auto& c : cases)
    {
        const CMFontGlyph* glyph = font->GetGlyph(c.character);
        EXPECT_EQ(glyph == nullptr, c.advance == 0) << char(c.character);
        if (glyph != nullptr)
            EXPECT_EQ(glyph->advance, c.advance) << char(c.character);
        // (advance + spacing 2) x 20 / 10 at u = 1.
        EXPECT_EQ(font->GetCharAdvance(20, 2, c.character), glyph ? (c.advance + 2) * 2 : 0)
            << char(c.character);
        EXPECT_EQ(font->HasGlyph(c.character), glyph != nullptr);
    }
    EXPECT_EQ(font->GetGlyph(u'C')->sprites.size(), 2u);
    EXPECT_EQ(font->GetGlyph(u'B')->sprites[0]->hy, -2.0f);
}

TEST_F(BitmapFontTest, TheCacheSharesOneFontPerFileAndFreesItAtTheLastRelease)
{
    CMResourceRef<CMBitmapFont> first = Font();
    CMResourceRef<CMBitmapFont> second = Font();
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(device.GetFontManager()->GetCount(), 1u);
    first.Release();
    second.Release();
    EXPECT_EQ(device.GetFontManager()->GetCount(), 0u);
}

class BadFontTest : public BitmapFontTest
{
protected:
    BadFontTest()
        : BitmapFontTest(
              1280, 960,
              {{u"Fonts\\zero.xml", R"(<font size="0"/>)"},
               {u"Fonts\\negative.xml", R"(<font size="-3"/>)"},
               {u"Fonts\\nan.xml", R"(<font size="x"/>)"},
               {u"Fonts\\root.xml", R"(<fonts size="10"/>)"},
               {u"Fonts\\twice.xml", R"(<font size="10"><char id="65"/><char id="65601"/></font>)"},
               {u"Fonts\\missing.xml",
                R"(<font size="10"><char id="65"><sprite v1="0" u2="1" v2="1" file="Fonts\t.png"/></char></font>)"},
               {u"Fonts\\nofile.xml",
                R"(<font size="10"><char id="65"><sprite u1="0" v1="0" u2="1" v2="1"/></char></font>)"},
               {u"Fonts\\texture.xml",
                R"(<font size="10"><char id="65"><sprite u1="0" v1="0" u2="1" v2="1" file="Fonts\none.png"/></char></font>)"},
               {u"Fonts\\id.xml", R"(<font size="10"><char id="sixty"/></font>)"}})
    {
    }
};

TEST_F(BadFontTest, LoadErrorsLeaveNothingCached)
{
    using hvr4test::ExpectThrowWithMessage;
    auto load = [&](const char16_t* file) { return [this, file] { Font(file); }; };
    ExpectThrowWithMessage<CMExceptionInvalidData>(load(u"Fonts\\zero.xml"), u"Invalid data exception.");
    ExpectThrowWithMessage<CMExceptionInvalidData>(load(u"Fonts\\negative.xml"), u"Invalid data exception.");
    EXPECT_THROW(Font(u"Fonts\\nan.xml"), CMExceptionInvalidData);
    ExpectThrowWithMessage<CMExceptionInvalidFile>(load(u"Fonts\\root.xml"),
                                                   u"Invalid file: Fonts\\root.xml");
    // Only the low 16 bits of an id count: 65601 is 'A' again.
    ExpectThrowWithMessage<CMExceptionInvalidData>(load(u"Fonts\\twice.xml"), u"Invalid data exception.");
    EXPECT_THROW(Font(u"Fonts\\missing.xml"), CMExceptionXMLMissingAttribute);
    EXPECT_THROW(Font(u"Fonts\\nofile.xml"), CMExceptionXMLMissingAttribute);
    EXPECT_THROW(Font(u"Fonts\\texture.xml"), CMException);
    EXPECT_THROW(Font(u"Fonts\\id.xml"), CMExceptionInvalidData);
    EXPECT_THROW(Font(u"Fonts\\absent.xml"), CMException);
    EXPECT_EQ(device.GetFontManager()->GetCount(), 0u);
    // The textures of a refused font are not kept either.
    EXPECT_EQ(device.GetTextureCache()->GetCount(), 0u);
}

TEST_F(BitmapFontTest, AnEmptyTextGivesAnEmptyDrawableAndAnEmptyMesh)
{
    EXPECT_TRUE(Layout(u"", 20, 1, 1, 0, 0).empty());
    CMResourceRef<CMModel> model(new CMModel(u"text"));
    Font()->BuildTextMesh(*model, CMMatrix4::Identity(), u"Materials\\text.xml", 0xFFFFFFFFu, u"", 20, 1, 1,
                          0, 0, -1, -1, 0);
    EXPECT_TRUE(model->GetBatches().empty());
}

TEST_F(BitmapFontTest, LinesAreLaidOutFromTheAlignedBlock)
{
    // k = 1, size 10, line spacing 3: the second line's top lies 13 below the
    // first's.
    const std::vector<Rect> top = Layout(u"A\nA", 10, 0, 3, 0, 0);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].top, 0.0f);
    EXPECT_EQ(top[1].top, 13.0f);
    EXPECT_EQ(top[1].left, 0.0f);
    // Bottom-aligned, the block of two lines (2 x 10 + 3) ends on the anchor.
    const std::vector<Rect> bottom = Layout(u"A\nA", 10, 0, 3, 0, 2);
    EXPECT_EQ(bottom[0].top, -23.0f);
    EXPECT_EQ(bottom[1].bottom, 0.0f);
    // Centred, the block is halved; the hotspot lifts B by k x 2 = 4 at size 20.
    const std::vector<Rect> centred = Layout(u"B", 20, 0, 0, 0, 1);
    EXPECT_EQ(centred[0].top, -10.0f + 4.0f);
    EXPECT_EQ(centred[0].left, -2.0f);
    EXPECT_EQ(centred[0].right, -2.0f + 12.0f);
}

TEST_F(BitmapFontTest, MissingCharactersAreNeitherDrawnNorMeasured)
{
    const std::vector<Rect> rects = Layout(u"AxA", 10, 1, 0, 0, 0);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[1].left, 9.0f);
    EXPECT_EQ(Font()->MeasureText(3, 0, u"AxA", 10, 1, 0, 0, 0).first, -18.0f);
    EXPECT_EQ(Font()->MeasureText(2, 0, u"AxA", 10, 1, 0, 0, 0).first, -9.0f);
}

// The test font with a replacement character U+FFFD, 6 x 10 texels, w 6, and
// no code boxes.
class MarkedFontTest : public BitmapFontTest
{
protected:
    MarkedFontTest()
        : BitmapFontTest(1280, 960,
                         {{u"Fonts\\test.xml",
                           std::string(kTestFont).replace(std::string(kTestFont).rfind("</font>"), 7,
                                                          R"(<char id="65533"><sprite u1="50" v1="0" u2="56" )"
                                                          R"(v2="10" file="Fonts\t.png" w="6"/></char></font>)")}})
    {
    }
};

TEST_F(MarkedFontTest, WithoutCodeBoxesACharacterTheFontLacksIsDrawnAsTheReplacementMark)
{
    CMResourceRef<CMBitmapFont> font = Font();
    const CMFontGlyph* mark = font->GetGlyph(0xFFFD);
    ASSERT_NE(mark, nullptr);
    // Each text at k = 1, spacing 1: the quads drawn and the pen after it
    // (A advances 9, the mark 7). A pair of halves is one character; a
    // control character and the line break draw nothing and take no room.
    const struct
    {
        const char* what;
        std::u16string text;
        size_t quads;
        float width;
    } cases[] = {
        {"one emoji", u"\U0001F3BF", 1, 7},
        {"three emoji", u"\U0001F3BF\U0001F600\U0001F600", 3, 21},
        {"a letter and a combining mark", u"A\u0301", 2, 16},
        {"Arabic letters", u"\u0645\u062D\u0645\u062F", 4, 28},
        {"a lone second half", std::u16string{u'A', char16_t(0xDC00)}, 2, 16},
        {"a lone first half", std::u16string{char16_t(0xD83C), u'A'}, 2, 16},
        {"control characters", u"A\u0001\u0085\u007FA", 2, 18},
        {"letters it has", u"AA", 2, 18},
    };
    for (const auto& c : cases)
    {
        const std::vector<Rect> rects = Layout(c.text, 10, 1, 0, 0, 0);
        EXPECT_EQ(rects.size(), c.quads) << c.what;
        const auto length = static_cast<uint32_t>(c.text.size());
        EXPECT_EQ(font->MeasureText(length, 0, c.text, 10, 1, 0, 0, 0).first, -c.width) << c.what;
        float advances = 0.0f;
        for (size_t i = 0; i < c.text.size(); ++i)
            advances += font->GetCharAdvance(10, 1, c.text, i);
        EXPECT_EQ(advances, c.width) << c.what;
        // Right-aligned, the line starts its whole width left of the anchor.
        EXPECT_EQ(font->MeasureText(0, 0, c.text, 10, 1, 0, 2, 0).first, c.width) << c.what;
    }
    // The mark is drawn where the character stands: after an A, 9 along.
    const std::vector<Rect> rects = Layout(u"A\U0001F3BFA", 10, 1, 0, 0, 0);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[1].left, 9.0f);
    EXPECT_EQ(rects[1].right, 15.0f);
    EXPECT_EQ(rects[2].left, 16.0f);
    // Edit boxes still refuse what the font lacks.
    EXPECT_FALSE(font->HasGlyph(u'\u0645'));
    EXPECT_EQ(font->GetCharAdvance(10, 1, u'\u0645'), 7.0f);
    EXPECT_EQ(font->GetCharAdvance(10, 1, u'\n'), 0.0f);
    // Hill boards draw the mark too.
    CMResourceRef<CMModel> model(new CMModel(u"text"));
    font->BuildTextMesh(*model, CMMatrix4::Identity(), u"Materials\\text.xml", 0xFFFFFFFFu, u"\u0645", 10, 1,
                        0, 0, 0, -1, -1, 0);
    EXPECT_EQ(model->GetBatches().size(), 1u);
}

// The code boxes of a test font: frames of 11 x 15 texels (advance 13) for
// four digits and 15 x 15 (advance 17) for six, each a unit right of the pen
// and below the line's top; digit v is v + 1 texels wide and 5 high, so the
// width of its quad tells which digit it is. The top left digit lies 3
// across and 2 down from the pen, the next column 20 further, the next row 6
// lower.
std::string BoxedFont(const std::string& boxes)
{
    return std::string(kTestFont).replace(std::string(kTestFont).rfind("</font>"), 7, boxes + "</font>");
}

std::string BoxElements(int firstMissingDigit = 16)
{
    std::string text =
        R"(<box digits="4" cellx="3" celly="2" pitchx="20" pitchy="6">)"
        R"(<sprite u1="0" v1="20" u2="11" v2="35" hx="-1" hy="-1" file="Fonts\t.png" w="13"/></box>)"
        R"(<box digits="6" cellx="3" celly="2" pitchx="20" pitchy="6">)"
        R"(<sprite u1="0" v1="40" u2="15" v2="55" hx="-1" hy="-1" file="Fonts\t.png" w="17"/></box>)";
    for (int v = 0; v < 16 && v < firstMissingDigit; ++v)
        text += R"(<boxdigit id=")" + std::to_string(v) + R"("><sprite u1="0" v1="0" u2=")" +
                std::to_string(v + 1) + R"(" v2="5" file="Fonts\t.png"/></boxdigit>)";
    return text;
}

class BoxedFontTest : public BitmapFontTest
{
protected:
    BoxedFontTest()
        : BitmapFontTest(1280, 960,
                         {{u"Fonts\\test.xml", BoxedFont(BoxElements())},
                          {u"Fonts\\fewdigits.xml", BoxedFont(BoxElements(15))},
                          {u"Fonts\\onebox.xml",
                           BoxedFont(BoxElements().substr(BoxElements().find("<box digits=\"6\"")))},
                          {u"Fonts\\fivedigits.xml",
                           BoxedFont(BoxElements() + R"(<box digits="5" cellx="0" celly="0" pitchx="1" pitchy="1"/>)")},
                          {u"Fonts\\twodigits.xml",
                           BoxedFont(BoxElements() + R"(<boxdigit id="3"><sprite u1="0" v1="0" u2="1" v2="1" )"
                                                     R"(file="Fonts\t.png"/></boxdigit>)")},
                          {u"Fonts\\bigdigit.xml",
                           BoxedFont(BoxElements() + R"(<boxdigit id="16"><sprite u1="0" v1="0" u2="1" v2="1" )"
                                                     R"(file="Fonts\t.png"/></boxdigit>)")}})
    {
    }

    // The quads of a text at k = 1, spacing 1, in the order of where they
    // lie.
    std::vector<Rect> Sorted(const std::u16string& text)
    {
        std::vector<Rect> rects = Layout(text, 10, 1, 0, 0, 0);
        std::sort(rects.begin(), rects.end(), [](const Rect& a, const Rect& b)
                  { return a.top != b.top ? a.top < b.top : a.left < b.left; });
        return rects;
    }
};

// A character the font lacks is drawn as a frame with its code in
// hexadecimal digits, two rows of two for a UTF-16 unit and of three for a
// surrogate pair, so that different characters never look alike; measuring
// takes the box's advance, and the pair's second half takes no room.
TEST_F(BoxedFontTest, ACharacterTheFontLacksIsDrawnAsItsCodeInABox)
{
    CMResourceRef<CMBitmapFont> font = Font();
    ASSERT_TRUE(font->HasCodeBoxes());
    // 'A' (0, 0)-(8, 10), then U+0645 at the pen 9: the frame, then "06"
    // and "45" in widths 1, 7 and 5, 6.
    const std::vector<Rect> arabic = Sorted(u"A\u0645");
    const std::vector<Rect> expected = {{0, 0, 8, 10},   {10, 1, 21, 16}, {12, 2, 13, 7},
                                        {32, 2, 39, 7},  {12, 8, 17, 13}, {32, 8, 38, 13}};
    EXPECT_EQ(arabic, expected);
    // U+1F600: "01F" over "600" in widths 1, 2, 16 and 7, 1, 1.
    const std::vector<Rect> emoji = Sorted(u"\U0001F600");
    const std::vector<Rect> expectedEmoji = {{1, 1, 16, 16},  {3, 2, 4, 7},   {23, 2, 25, 7}, {43, 2, 59, 7},
                                             {3, 8, 10, 13}, {23, 8, 24, 13}, {43, 8, 44, 13}};
    EXPECT_EQ(emoji, expectedEmoji);
    // Each text: the quads drawn and the pen after it (A advances 9, a box
    // of a unit 14, of a pair 18). A control character and the line break
    // draw nothing and take no room; half a pair shows its own code.
    const struct
    {
        const char* what;
        std::u16string text;
        size_t quads;
        float width;
    } cases[] = {
        {"one emoji", u"\U0001F3BF", 7, 18},
        {"three emoji", u"\U0001F3BF\U0001F600\U0001F600", 21, 54},
        {"a letter and a combining mark", u"A\u0301", 6, 23},
        {"combining marks", u"\u0301\u0308\u0327", 15, 42},
        {"Arabic letters", u"\u0645\u062D\u0645\u062F", 20, 56},
        {"Chinese letters", u"\u674E\u5C0F\u9F99", 15, 42},
        {"a lone second half", std::u16string{u'A', char16_t(0xDC00)}, 6, 23},
        {"a lone first half", std::u16string{char16_t(0xD83C), u'A'}, 6, 23},
        {"control characters", u"A\u0001\u0085\u007FA", 2, 18},
        {"letters it has", u"AA", 2, 18},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Layout(c.text, 10, 1, 0, 0, 0).size(), c.quads) << c.what;
        const auto length = static_cast<uint32_t>(c.text.size());
        EXPECT_EQ(font->MeasureText(length, 0, c.text, 10, 1, 0, 0, 0).first, -c.width) << c.what;
        float advances = 0.0f;
        for (size_t i = 0; i < c.text.size(); ++i)
            advances += font->GetCharAdvance(10, 1, c.text, i);
        EXPECT_EQ(advances, c.width) << c.what;
        // Right-aligned, the line starts its whole width left of the anchor.
        EXPECT_EQ(font->MeasureText(0, 0, c.text, 10, 1, 0, 2, 0).first, c.width) << c.what;
    }
    // Different characters the font lacks draw differently: the combining
    // marks not as the emoji, the Chinese letters not as the Arabic ones.
    EXPECT_NE(Sorted(u"\u0301\u0308\u0327"), Sorted(u"\U0001F600\U0001F3BF\U0001F600"));
    EXPECT_NE(Sorted(u"\u674E\u5C0F\u9F99\u9F99"), Sorted(u"\u0645\u062D\u0645\u062F"));
    EXPECT_NE(Sorted(u"\u0645"), Sorted(u"\u0646"));
    // The box's frame stands for the character and gives its advance; the
    // pair's first half carries the box.
    const std::u16string pair = u"\U0001F600";
    ASSERT_NE(font->GetDrawnGlyph(pair, 0), nullptr);
    EXPECT_EQ(font->GetDrawnGlyph(pair, 0)->advance, 17.0f);
    EXPECT_EQ(font->GetDrawnGlyph(pair, 1), nullptr);
    EXPECT_EQ(font->GetBoxCode(pair, 0), 0x1F600u);
    EXPECT_EQ(font->GetBoxCode(pair, 1), CMBitmapFont::kNoBox);
    EXPECT_EQ(font->GetBoxCode(u"A", 0), CMBitmapFont::kNoBox);
    // Edit boxes still refuse what the font lacks.
    EXPECT_FALSE(font->HasGlyph(u'\u0645'));
    EXPECT_EQ(font->GetCharAdvance(10, 1, u'\u0645'), 14.0f);
    // Hill boards draw the box too: the frame and four digits.
    CMResourceRef<CMModel> model(new CMModel(u"text"));
    font->BuildTextMesh(*model, CMMatrix4::Identity(), u"Materials\\text.xml", 0xFFFFFFFFu, u"\u0645", 10, 1,
                        0, 0, 0, -1, -1, 0);
    EXPECT_EQ(model->GetBatches().size(), 5u);
}

// A maximum width cuts a box off whole, as it cuts a glyph.
TEST_F(BoxedFontTest, AMaximumWidthCutsABoxOffWhole)
{
    // A (9) and a box (its right edge at 9 + 13 = 22): inside 23, not 22.
    EXPECT_EQ(Layout(u"A\u0645", 10, 1, 0, 0, 0, 23).size(), 6u);
    EXPECT_EQ(Layout(u"A\u0645", 10, 1, 0, 0, 0, 22).size(), 1u);
}

// Boxes come as a whole set or not at all: with half a set some characters
// the font lacks would look alike.
TEST_F(BoxedFontTest, ABoxSetThatIsNotWholeIsRefused)
{
    using hvr4test::ExpectThrowWithMessage;
    for (const char16_t* file :
         {u"Fonts\\fewdigits.xml", u"Fonts\\onebox.xml", u"Fonts\\fivedigits.xml", u"Fonts\\twodigits.xml",
          u"Fonts\\bigdigit.xml"})
        ExpectThrowWithMessage<CMExceptionInvalidData>([this, file] { Font(file); }, u"Invalid data exception.");
    EXPECT_EQ(device.GetFontManager()->GetCount(), 0u);
}

TEST_F(BitmapFontTest, MeasureTextGivesTheCaretOffsetsAndRefusesPositionsPastTheText)
{
    CMResourceRef<CMBitmapFont> font = Font();
    const std::u16string text = u"ABC\nA";
    const struct
    {
        uint32_t column, line, horizontal, vertical;
        float x, y;
    } cases[] = {
        {0, 0, 0, 0, 0, 0},
        // A (8 + 1) + B (5 + 1) + C (9 + 1) at k = 2.
        {3, 0, 0, 0, -50, 0},
        {1, 0, 0, 0, -18, 0},
        // Right-aligned lines start at their width, centred at half of it.
        {0, 0, 2, 0, 50, 0},
        {3, 0, 2, 0, 0, 0},
        {0, 0, 1, 0, 25, 0},
        // The second line lies size + k x line spacing lower: Y = -(20 + 6).
        {1, 1, 0, 0, -18, -26},
        // Bottom-aligned: the block is 2 x 20 + 6 high.
        {0, 0, 0, 2, 0, 46},
        {0, 1, 0, 1, 0, 23 - 26},
    };
    for (const auto& c : cases)
    {
        const auto [x, y] = font->MeasureText(c.column, c.line, text, 20, 1, 3, c.horizontal, c.vertical);
        EXPECT_EQ(x, c.x) << c.column << " " << c.line << " " << c.horizontal << c.vertical;
        EXPECT_EQ(y, c.y) << c.column << " " << c.line << " " << c.horizontal << c.vertical;
    }
    // One column past a line's end, and a line past the last.
    EXPECT_THROW(font->MeasureText(4, 0, text, 20, 1, 3, 0, 0), CMExceptionInvalidData);
    EXPECT_THROW(font->MeasureText(2, 1, text, 20, 1, 3, 0, 0), CMExceptionInvalidData);
    EXPECT_THROW(font->MeasureText(0, 2, text, 20, 1, 3, 0, 0), CMExceptionInvalidData);
    EXPECT_THROW(font->MeasureText(1, 0, u"", 20, 1, 3, 0, 0), CMExceptionInvalidData);
}

TEST_F(BitmapFontTest, AMaximumWidthCutsGlyphsOffWithoutMovingTheOthers)
{
    // Left-aligned at k = 1, spacing 0: A ends at 8, the next A at 16, B at 21.
    EXPECT_EQ(Layout(u"AAB", 10, 0, 0, 0, 0, 17).size(), 2u);
    EXPECT_EQ(Layout(u"AAB", 10, 0, 0, 0, 0, 16).size(), 1u);
    EXPECT_EQ(Layout(u"AAB", 10, 0, 0, 0, 0, 0).size(), 3u);
    // Right-aligned, the start of the line is cut.
    const std::vector<Rect> right = Layout(u"AAB", 10, 0, 0, 2, 0, 14);
    ASSERT_EQ(right.size(), 2u);
    EXPECT_EQ(right[0].left, -13.0f);
    // Heights cut whole lines: the second line's bottom (10 + 10) is not below 20.
    EXPECT_EQ(Layout(u"A\nA", 10, 0, 0, 0, 0, -1, 20).size(), 1u);
    EXPECT_EQ(Layout(u"A\nA", 10, 0, 0, 0, 0, -1, 20.5).size(), 2u);
    // The limits do not change what is measured.
    EXPECT_EQ(Font()->MeasureText(3, 0, u"AAB", 10, 0, 0, 0, 0).first, -21.0f);
    // Other sizes judge a glyph by its drawn advance: at k = 0.5 B ends at
    // 10.5, at k = 2 at 42.
    EXPECT_EQ(Layout(u"AAB", 5, 0, 0, 0, 0, 11).size(), 3u);
    EXPECT_EQ(Layout(u"AAB", 5, 0, 0, 0, 0, 10.5f).size(), 2u);
    EXPECT_EQ(Layout(u"AAB", 20, 0, 0, 0, 0, 43).size(), 3u);
    EXPECT_EQ(Layout(u"AAB", 20, 0, 0, 0, 0, 40).size(), 2u);
}

// The layout stops looking along a line once a glyph is past the width, and
// below the lines once one is past the height: what follows is laid out as
// before, and where a spacing pulls the pen back nothing is skipped.
TEST_F(BitmapFontTest, ALayoutCutByItsLimitsDrawsWhatItDrewBefore)
{
    // The first line is cut after its first A; the second (A ends at 8, B
    // at 13) is whole.
    EXPECT_EQ(Layout(u"AAB\nAB", 10, 0, 0, 0, 0, 16).size(), 3u);
    EXPECT_EQ(Layout(u"AAB\nAB\n", 10, 0, 0, 0, 0, 16).size(), 3u);
    // Spacing -8: C (9) ends at 9, past the width; the pen then moves on by
    // 1 only, and B ends at 6, inside.
    EXPECT_EQ(Layout(u"CB", 10, -8, 0, 0, 0, 9).size(), 1u);
    // Lines past the height: the third and fourth are not drawn either.
    EXPECT_EQ(Layout(u"A\nA\nA\nA", 10, 0, 0, 0, 0, -1, 20).size(), 1u);
}

// A 16:10 back buffer: aspect factor 1.2, halfway UI scale 1.1.
class WideBitmapFontTest : public BitmapFontTest
{
protected:
    WideBitmapFontTest() : BitmapFontTest(1280, 800) {}
};

TEST_F(BitmapFontTest, CentredTextStartsHalfItsWidthLeftOfTheAnchor)
{
    // hx 0: the first glyph's left edge is at -W k / (2 u), W = (8 + 1) x 2.
    EXPECT_FLOAT_EQ(Layout(u"AA", 20, 1, 0, 1, 0)[0].left, -18.0f * 2 / 2);
}

TEST_F(WideBitmapFontTest, OnlyHorizontalValuesAreDividedByTheUiScale)
{
    ASSERT_FLOAT_EQ(device.GetUiScale(), 1.2f);
    ASSERT_FLOAT_EQ(device.GetHalfwayUiScale(), 1.1f);
    const std::vector<Rect> rects = Layout(u"AA", 20, 1, 0, 1, 0);
    EXPECT_FLOAT_EQ(rects[0].left, -18.0f * 2 / (2 * 1.1f));
    EXPECT_FLOAT_EQ(rects[0].right - rects[0].left, 16.0f / 1.1f);
    EXPECT_FLOAT_EQ(rects[0].bottom - rects[0].top, 20.0f);
    EXPECT_FLOAT_EQ(Font()->MeasureText(1, 0, u"AA", 20, 1, 0, 0, 0).first, -18.0f / 1.1f);
    EXPECT_FLOAT_EQ(Font()->GetCharAdvance(20, 1, u'A'), 18.0f / 1.1f);
    // A maximum width of 17 units holds (17 x 1.1) font units: A, not A A.
    EXPECT_EQ(Layout(u"AA", 10, 1, 0, 0, 0, 17).size(), 2u);
    EXPECT_EQ(Layout(u"AA", 10, 1, 0, 0, 0, 15).size(), 1u);
}

TEST_F(BitmapFontTest, TextMeshesAreOneTexturedQuadPerSpriteThroughTheMatrix)
{
    CMResourceRef<CMModel> model(new CMModel(u"text"));
    CMMatrix4 matrix = CMMatrix4::Translation(100, 0, 5);
    Font()->BuildTextMesh(*model, matrix, u"Materials\\board.xml", 0x80FF0000u, u"BC", 20, 0, 0, 0, 0, -1, -1,
                          0.25f);
    // B, then C's two sprites from the last to the first.
    ASSERT_EQ(model->GetBatches().size(), 3u);
    const CMModelBatch& b = *model->FindBatch(u"_0");
    EXPECT_EQ(b.GetMaterial(), u"Materials\\board.xml");
    EXPECT_EQ(b.GetTexture(0), u"Fonts\\t.png");
    EXPECT_TRUE(b.GetBlending());
    EXPECT_TRUE(b.GetCulling());
    EXPECT_FALSE(b.GetZWrite());
    EXPECT_EQ(b.GetOrder(), 20);
    EXPECT_EQ(b.GetZBias(), 0.25f);
    EXPECT_EQ(b.GetFaceCount(), 2u);
    // B: L = 0 - 2 x 1, R = L + 12, T = 2 x -2, B = T - 20; y up, moved by 100 in x.
    const CMModelVertex* v0 = b.FindVertex(0);
    const CMModelVertex* v3 = b.FindVertex(3);
    ASSERT_NE(v0, nullptr);
    ASSERT_NE(v3, nullptr);
    EXPECT_FLOAT_EQ(v0->GetPosition().x, 98.0f);
    EXPECT_FLOAT_EQ(v0->GetPosition().y, -4.0f);
    EXPECT_FLOAT_EQ(v0->GetPosition().z, 5.0f);
    EXPECT_FLOAT_EQ(v3->GetPosition().x, 110.0f);
    EXPECT_FLOAT_EQ(v3->GetPosition().y, -24.0f);
    EXPECT_EQ(v0->GetColor(0), 0x80FF0000u);
    EXPECT_FLOAT_EQ(v0->GetTexU(0), 10.5f / 64);
    EXPECT_FLOAT_EQ(v3->GetTexV(0), 10.5f / 64);
    // C's last sprite comes first; the pen stands after B (advance 5 x 2).
    const CMModelBatch& c = *model->FindBatch(u"_1");
    EXPECT_FLOAT_EQ(c.FindVertex(0)->GetTexU(0), 30.5f / 64);
    EXPECT_FLOAT_EQ(c.FindVertex(0)->GetPosition().x, 110.0f);
}

// The fonts the build generates from DejaVu Sans.
std::u16string EnglishCharacters()
{
    const char* source = std::getenv("HVR4_SOURCE_DIR");
    std::ifstream in(std::string(source != nullptr ? source : ".") + "/data/languages/English.txt",
                     std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Utf8ToWide(bytes);
}

TEST(GeneratedFonts, HoldLatinAndEveryCharacterOfTheEnglishTexts)
{
    std::map<std::u16string, CMByteBuffer> entries = gfxtest::GeneratedEntries(
        {u"Fonts\\default.xml", u"Fonts\\default-0.png", u"Fonts\\hill.xml", u"Fonts\\hill-0.png"});
    ASSERT_FALSE(entries.empty()) << "build the targets gen_font_default and gen_font_hill";
    gfxtest::ArchiveScope archive(entries);
    CMRenderDevice device;
    device.InitWithDevice(std::make_unique<gfxtest::RecordingDevice>(), 22, false, 1280, 960);
    const std::u16string english = EnglishCharacters();
    ASSERT_FALSE(english.empty());
    for (const char16_t* file : {u"Fonts\\default.xml", u"Fonts\\hill.xml"})
    {
        CMResourceRef<CMBitmapFont> font(device.GetFontManager()->GetFont(file));
        EXPECT_EQ(font->GetSize(), 32.0f);
        std::set<char16_t> missing;
        for (char16_t c = 0x20; c <= 0x7E; ++c)
            if (!font->HasGlyph(c))
                missing.insert(c);
        for (char16_t c = 0xA0; c <= 0x17F; ++c)
            if (!font->HasGlyph(c))
                missing.insert(c);
        for (char16_t c : english)
            if (c >= 0x20 && !font->HasGlyph(c))
                missing.insert(c);
        EXPECT_TRUE(missing.empty()) << hvr4test::U8(std::u16string(missing.begin(), missing.end()));
        // A line of capitals fits the nominal size: nothing reaches above the
        // line's top or far below its bottom.
        std::unique_ptr<CMSpriteGroup> line(font->CreateTextDrawable(u"ÅgjÉ", 32, 1, 1, 0, 0, -1, -1));
        ASSERT_EQ(line->GetSpriteCount(), 4u);
        for (size_t i = 0; i < line->GetSpriteCount(); ++i)
        {
            const Rect r = Covered(*line->GetSprite(i));
            EXPECT_GE(r.top, -1.0f);
            EXPECT_LE(r.bottom, 33.0f);
        }
        // The space advances without drawing anything visible.
        EXPECT_GT(font->GetGlyph(u' ')->advance, 5.0f);
        // The replacement mark, what text that was not UTF-8 reads as, has a
        // picture as wide as a letter.
        const CMFontGlyph* mark = font->GetGlyph(CMBitmapFont::kReplacementCharacter);
        ASSERT_NE(mark, nullptr);
        ASSERT_EQ(mark->sprites.size(), 1u);
        EXPECT_GT(mark->sprites[0]->u2 - mark->sprites[0]->u1, 10.0f);
        EXPECT_GT(mark->advance, 10.0f);
        // What the font lacks is drawn as its code in a box within the line:
        // a frame and four digits for a unit, six for a pair, each box wider
        // than a small letter.
        ASSERT_TRUE(font->HasCodeBoxes());
        for (const auto& [text, quads] : {std::pair<std::u16string, size_t>{u"\u0645", 5},
                                          std::pair<std::u16string, size_t>{u"\U0001F600", 7}})
        {
            std::unique_ptr<CMSpriteGroup> box(font->CreateTextDrawable(text, 32, 0, 0, 0, 0, -1, -1));
            ASSERT_EQ(box->GetSpriteCount(), quads);
            for (size_t i = 0; i < box->GetSpriteCount(); ++i)
            {
                const Rect r = Covered(*box->GetSprite(i));
                EXPECT_GE(r.top, 0.0f);
                EXPECT_LE(r.bottom, 32.0f);
                EXPECT_GE(r.left, 0.0f);
                EXPECT_LE(r.right, font->GetCharAdvance(32, 0, text, 0));
            }
            EXPECT_GT(font->GetCharAdvance(32, 0, text, 0), font->GetCharAdvance(32, 0, u'x'));
        }
    }
}

} // namespace
