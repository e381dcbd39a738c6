// The bib printer without OpenGL: macros and names, labels drawn on canvases
// of our own (alignment, baseline, rotation, shrinking, alpha), and whole
// sides rendered into the textures of a recording device.
#include "jumpers/bib_renderer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/case_table.h"
#include "core/exception.h"
#include "core/language_table.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "jumpers/bib.h"
#include "jumpers/bib_faces.h"
#include "jumpers/bib_label.h"
#include "jumpers/bib_macros.h"
#include "platform/truetype_face.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/jumpers/jumper_test_support.h"

namespace
{

using jumpertest::U16;
using jumpertest::U8;
using jumpertest::WriteOnDisk;

// Canvases, textures and pictures here all measure 512 by 512, so a label coordinate of 0.5 falls
// on pixel 256. TexturePixel also uses the value as its row length.
constexpr int32_t kSide = 512;

// ---------------------------------------------------------------------------
// Macros.

CMLanguageTable Countries()
{
    // The table knows a single country, so a nation such as "XYZ" has no text and must come out as
    // the code itself.
    hvr4test::MemoryReader reader;
    reader.Add(u"countries.xml", "<language version=\"HVR4-1.12.3\" name=\"c\">"
                                 "<string id=\"CC-NOR\" content=\"Norway\"/></language>");
    CMLanguageTable table;
    table.Load(reader, u"countries.xml", u"HVR4-1.12.3");
    return table;
}

// The name is split at its blanks: the last word is the last name and the words before it are the
// first names. For "  Anna  Maria Berg " the first names are joined with one blank, while the full
// name loses only its outer blanks. An initial gets a full stop only if its name was shortened, so
// "J Peter" gives "J P.". Number 0 prints as "V1" and member 0 as nothing.
TEST(BibMacros, TheTableHoldsTheJumpersTexts)
{
    const CMLanguageTable countries = Countries();
    struct Case
    {
        uint32_t number;
        uint32_t member;
        const char16_t* name;
        const char16_t* nation;
        // Holds only the macros that a case cares about; the others in the table go unchecked.
        std::map<std::u16string, std::u16string> expected;
    };
    const Case cases[] = {
        {0,
         0,
         u"Eik",
         u"NOR",
         {{u"number", u"V1"},
          {u"member", u""},
          {u"nation-full", u"Norway"},
          {u"last-name", u"Eik"},
          {u"first-names", u""},
          {u"first-name-initials", u""}}},
        {17,
         3,
         u"  Anna  Maria Berg ",
         u"XYZ",
         {{u"number", u"17"},
          {u"member", u"3"},
          {u"nation", u"XYZ"},
          {u"nation-full", u"XYZ"},
          {u"first-names", u"Anna Maria"},
          {u"first-name-initials", u"A. M."},
          {u"last-name", u"Berg"},
          {u"full-name", u"Anna  Maria Berg"}}},
        {5,
         0,
         u"J Peter Lund",
         u"SWE",
         {{u"first-names", u"J Peter"}, {u"first-name-initials", u"J P."}, {u"last-name", u"Lund"}}},
        {5,
         0,
         u"   ",
         u"",
         {{u"first-names", u""},
          {u"first-name-initials", u""},
          {u"last-name", u""},
          {u"full-name", u""},
          {u"left-brace", u"{"},
          {u"right-brace", u"}"}}},
    };
    for (const Case& c : cases)
    {
        // Place and cup are the same for each case. The lookups below use at(), which throws on an
        // absent key, so a macro missing from the table fails the test too.
        const BibMacroTable table =
            MakeBibMacroTable(c.number, c.member, c.name, c.nation, u"Oslo", u"World Cup", &countries);
        EXPECT_EQ(table.at(u"location"), u"Oslo");
        EXPECT_EQ(table.at(u"cup"), u"World Cup");
        for (const auto& [macro, text] : c.expected)
            EXPECT_EQ(U8(table.at(macro)), U8(text)) << U8(c.name) << " " << U8(macro);
    }
    // No country table: the nation itself.
    EXPECT_EQ(MakeBibMacroTable(1, 0, u"", u"NOR", u"", u"", nullptr).at(u"nation-full"), u"NOR");
}

// Expansion runs over the text once and doesn't read its own output again:
// "{left-brace}number{right-brace}" ends as "{number}", not as "V1". An unknown macro becomes "?",
// an unknown modifier leaves the text followed by "@?", and a brace that is never closed stays as
// it was written.
TEST(BibMacros, ExpansionReplacesEachMacroOnce)
{
    CMCaseTable upper;
    CMCaseTable lower;
    hvr4test::MemoryReader reader;
    // Only a few letters are mapped. "Eik" still becomes "EIK", because a letter without an entry,
    // here the "E", passes through unchanged.
    reader.Add(u"upper.xml", "<case version=\"HVR4-1.11.0\"><t a=\"e\" b=\"E\"/><t a=\"i\" b=\"I\"/>"
                             "<t a=\"k\" b=\"K\"/><t a=\"\xC3\xB8\" b=\"\xC3\x98\"/></case>");
    reader.Add(u"lower.xml", "<case version=\"HVR4-1.11.0\"><t a=\"E\" b=\"e\"/></case>");
    upper.Load(reader, u"upper.xml");
    lower.Load(reader, u"lower.xml");
    // The case tables are reached through global pointers, and the ones set here are locals of
    // this test. The old pointers must be back before it returns, or later code would use
    // destroyed tables.
    CMCaseTable* const oldUpper = gUpperCaseTable;
    CMCaseTable* const oldLower = gLowerCaseTable;
    gUpperCaseTable = &upper;
    gLowerCaseTable = &lower;
    const BibMacroTable table = MakeBibMacroTable(0, 0, u"Jon Eik", u"NOR", u"", u"", nullptr);
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"{number}", u"V1"},
        {u"{member}", u""},
        {u"{last-name@upper}", u"EIK"},
        {u"{last-name@lower}", u"eik"},
        {u"{number@big}", u"V1@?"},
        {u"{unknown}", u"?"},
        {u"{unknown@upper}", u"?"},
        {u"{left-brace}number{right-brace}", u"{number}"},
        {u"No. {number", u"No. {number"},
        {u"{nation}-{number}-{nation}", u"NOR-V1-NOR"},
        {u"}{last-name}{", u"}Eik{"},
        {u"{}", u"?"},
        {u"{@upper}", u"?"},
    };
    // EXPECT rather than ASSERT matters here: a failing case must not leave the test before the
    // global pointers are restored below.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(U8(ExpandBibMacros(text, table)), U8(expected)) << U8(text);
    gUpperCaseTable = oldUpper;
    gLowerCaseTable = oldLower;
}

// ---------------------------------------------------------------------------
// Labels on a canvas.

std::map<std::u16string, CMByteBuffer> FaceEntries()
{
    // An empty map means that the faces haven't been generated; both fixtures stop in SetUp in
    // that case.
    return gfxtest::GeneratedEntries({u"Fonts\\DejaVuSans.ttf", u"Fonts\\DejaVuSans-Bold.ttf",
                                      u"Fonts\\DejaVuSerif.ttf", u"Fonts\\DejaVuSerif-Bold.ttf",
                                      u"Fonts\\DejaVuSansMono.ttf", u"Fonts\\DejaVuSansMono-Bold.ttf"});
}

// The inked box of a canvas: pixels whose red differs from the background.
struct Ink
{
    // A value of -1 means that no ink was found. FindInk also uses it to recognise the first inked
    // pixel.
    int32_t left = -1;
    int32_t top = -1;
    int32_t right = -1;
    int32_t bottom = -1;
    uint32_t darkest = 255;
};

// Each test starts on an opaque white canvas, with the archive scope in place before a face is
// asked for. Members are destroyed in reverse order, so the faces go before the archive they were
// loaded from.
class BibLabels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto entries = FaceEntries();
        ASSERT_FALSE(entries.empty()) << "the archive's faces are generated by the target gen_text_faces";
        m_archive = std::make_unique<gfxtest::ArchiveScope>(entries);
        m_pixels.assign(static_cast<size_t>(kSide) * kSide, 0xffffffffu);
    }

    void Draw(const CMBibLabel& label, const std::u16string& text)
    {
        // The canvas points straight at m_pixels, so successive draws add up. A test that compares
        // two prints has to refill the pixels in between.
        DrawBibLabel(CMBibCanvas{m_pixels.data(), kSide, kSide, kSide}, label, text, m_faces);
    }

    // Rows are scanned from the top, so the first inked row fixes the top and the latest one
    // overwrites the bottom. Left and right can change in any row and need min and max.
    Ink FindInk() const
    {
        Ink ink;
        for (int32_t y = 0; y < kSide; ++y)
        {
            for (int32_t x = 0; x < kSide; ++x)
            {
                const uint32_t red = (m_pixels[y * kSide + x] >> 16) & 0xff;
                // Faint edge pixels with a red above 200 count as background. The search therefore
                // suits dark labels on a white canvas; on a canvas of zeros every pixel would
                // count as ink.
                if (red > 200)
                    continue;
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.top = ink.top < 0 ? y : ink.top;
                ink.right = std::max(ink.right, x);
                ink.bottom = y;
                ink.darkest = std::min(ink.darkest, red);
            }
        }
        return ink;
    }

    // Labels are bold (weight 700) and have no text of their own, because Draw passes the text
    // separately. A maximum width of 0 sets no limit.
    static CMBibLabel Label(float x, float y, float size, const char16_t* alignment, float angle = 0.0f,
                            float maxWidth = 0.0f, uint32_t colour = 0xff000000u)
    {
        return CMBibLabel(x, y, u"", u"DejaVu Sans", size, colour, angle, alignment, 700, maxWidth);
    }

    std::unique_ptr<gfxtest::ArchiveScope> m_archive;
    std::vector<uint32_t> m_pixels;
    CMBibFaces m_faces;
};

TEST_F(BibLabels, TheAnchorHoldsTheBaselineAndTheAlignedEnd)
{
    struct Case
    {
        const char16_t* alignment;
        int32_t left;
        int32_t right;
    };
    // "HH" at size 0.1: drawn with a cell of 102 pixels, laid on at half size.
    const int32_t w = static_cast<int32_t>(m_faces.Get(u"DejaVu Sans", 700).MeasureWidth(u"HH", 102) / 2);
    // The anchor 0.5 lies at pixel 256. "left" starts the text there, "right" ends it there and
    // "center" puts half of w on either side.
    const Case cases[] = {
        {u"left", 256, 256 + w}, {u"center", 256 - w / 2, 256 + w / 2}, {u"right", 256 - w, 256}};
    for (const Case& c : cases)
    {
        // Without the refill the previous alignment's print would widen the box that is measured.
        m_pixels.assign(m_pixels.size(), 0xffffffffu);
        Draw(Label(0.5f, 0.5f, 0.1f, c.alignment), u"HH");
        const Ink ink = FindInk();
        // The baseline is the upper edge of row 256, so the flat feet of the letters end exactly
        // in row 255. The sides get 8 pixels of play, since the measured width need not match the
        // ink at either end.
        EXPECT_EQ(ink.bottom, 255) << U8(c.alignment);
        EXPECT_NEAR(ink.left, c.left, 8) << U8(c.alignment);
        EXPECT_NEAR(ink.right, c.right, 8) << U8(c.alignment);
        // Bold capitals stand 1493 of the em's 2048 units (0.859 of the
        // cell) high: 32 pixels.
        EXPECT_NEAR(ink.top, 256 - 32, 2) << U8(c.alignment);
        // At least one pixel must be fully covered: plain black, not just a grey edge.
        EXPECT_EQ(ink.darkest, 0u);
    }
}

TEST_F(BibLabels, NinetyDegreesTurnsTheTextCounterClockwiseAboutTheAnchor)
{
    Draw(Label(0.5f, 0.5f, 0.1f, u"left", 90.0f), u"HHH");
    const Ink ink = FindInk();
    const int32_t w = static_cast<int32_t>(m_faces.Get(u"DejaVu Sans", 700).MeasureWidth(u"HHH", 102) / 2);
    // The text runs up from the anchor; its letters' tops point left and the
    // baseline lies on the anchor's column.
    EXPECT_NEAR(ink.bottom, 256, 8);
    // Once turned, the text's width becomes its height: it reaches w pixels up from row 256.
    EXPECT_NEAR(ink.top, 256 - w, 8);
    // This matches the upright case, where the ink stops in row 255: here it stops in the column
    // just before the anchor's.
    EXPECT_EQ(ink.right, 255);
    EXPECT_NEAR(ink.left, 256 - 32, 2);
}

TEST_F(BibLabels, AWideTextShrinksToItsMaximumWidth)
{
    Draw(Label(0.5f, 0.5f, 0.1f, u"center"), u"WWWWWWWW");
    const Ink wide = FindInk();
    m_pixels.assign(m_pixels.size(), 0xffffffffu);
    // At most 0.5 of the width, measured 1.3 times wider: the font shrinks.
    Draw(Label(0.5f, 0.5f, 0.1f, u"center", 0.0f, 0.5f), u"WWWWWWWW");
    const Ink narrow = FindInk();
    // Without a limit the text has to be clearly wider than half the canvas (over 294 pixels),
    // otherwise the limited print would prove nothing.
    EXPECT_GT(wide.right - wide.left, 256 * 1.15);
    // The limit of 0.5 is 256 pixels. As the text counts as 1.3 times wider than it is, its ink
    // may take only about 197 pixels; 4 more are allowed for rounding and soft edges.
    EXPECT_LT(narrow.right - narrow.left, 256 / 1.3 + 4);
    // The height shrinks as well, so the font gets smaller instead of being squeezed sideways. The
    // baseline stays where it was.
    EXPECT_LT(narrow.bottom - narrow.top, wide.bottom - wide.top);
    EXPECT_EQ(narrow.bottom, 255);
    // Centred on the anchor as before.
    EXPECT_NEAR((narrow.left + narrow.right) / 2.0, 256.0, 3.0);
}

TEST_F(BibLabels, HalfAlphaPrintsAtHalfStrength)
{
    Draw(Label(0.5f, 0.5f, 0.2f, u"center", 0.0f, 0.0f, 0x80000000u), u"I");
    const Ink ink = FindInk();
    // An alpha of 0x80 is 128 of 255, so black over white leaves 255 - 128 = 127 where the letter
    // covers a pixel fully.
    EXPECT_NEAR(static_cast<int>(ink.darkest), 127, 2);
    // The canvas's alpha stays full.
    for (uint32_t pixel : m_pixels)
        ASSERT_EQ(pixel >> 24, 0xffu);
}

TEST_F(BibLabels, TheLabelsColourAndTheCanvasAlpha)
{
    // The canvas starts fully transparent here, so an opaque pixel can only come from the label.
    m_pixels.assign(m_pixels.size(), 0x00000000u);
    Draw(Label(0.5f, 0.5f, 0.3f, u"center", 0.0f, 0.0f, 0xff20c040u), u"I");
    // A fully covered pixel takes the colour and becomes opaque.
    bool found = false;
    // Blending may round red or green down by one, and such a pixel counts as well.
    for (uint32_t pixel : m_pixels)
        found = found || pixel == 0xff20c040u || pixel == 0xff1fc040u || pixel == 0xff20bf40u;
    EXPECT_TRUE(found);
}

TEST_F(BibLabels, NothingIsPrintedWithoutAreaOrOffTheCanvas)
{
    // The canvas isn't refilled between these draws, since each of them has to leave it untouched.
    // An x of 3.0 lies at column 1536 and a y of -2.0 at row -1024, both far outside, and the
    // width limit of 0.001 is about half a pixel.
    Draw(Label(0.5f, 0.5f, 0.2f, u"center"), u"");
    Draw(Label(3.0f, 0.5f, 0.2f, u"left"), u"far right");
    Draw(Label(0.5f, -2.0f, 0.2f, u"left"), u"far up");
    Draw(Label(0.5f, 0.5f, 0.2f, u"left", 1.0e30f, 0.001f), u"absurd angle and width");
    const Ink ink = FindInk();
    // Still -1 after all four draws: not one pixel was inked.
    EXPECT_EQ(ink.left, -1);
}

TEST_F(BibLabels, TheCoverageIsNeverLargerThanWhatCanLandOnTheCanvas)
{
    // Unclipped, this text would need a bitmap of about 2 x 10^11 pixels.
    const std::u16string text(150000, u'W');
    // Size 1.0 gives a cell as high as the canvas, and y 0.9 puts the baseline at 0.9 * 512 =
    // 460.8, which is row 460.
    Draw(Label(0.0f, 0.9f, 1.0f, u"left"), text);
    const Ink ink = FindInk();
    // The visible part has to be the start of the text: the first letter stands near the left edge
    // and the ink runs on to the last column, where it is cut off.
    EXPECT_LT(ink.left, 20);
    EXPECT_EQ(ink.right, kSide - 1);
    // Capitals of a 512-pixel cell (321 pixels high) standing on row 460.
    EXPECT_NEAR(ink.top, 460 - 321, 3);
    EXPECT_NEAR(ink.bottom, 460, 1);
}

// Family names match in any case, and other families fall back to DejaVu Sans. Bold begins at
// weight 600: 599 still picks the regular file. The fallback respects the weight, so "Arial" at
// 700 gets the bold file.
TEST_F(BibLabels, FaceNamesPickADejaVuFamilyOrSans)
{
    const std::pair<std::pair<const char16_t*, uint32_t>, const char16_t*> cases[] = {
        {{u"DejaVu Sans", 400}, u"Fonts\\DejaVuSans.ttf"},
        {{u"dejavu sans", 599}, u"Fonts\\DejaVuSans.ttf"},
        {{u"DEJAVU SERIF", 600}, u"Fonts\\DejaVuSerif-Bold.ttf"},
        {{u"DejaVu Sans Mono", 1000}, u"Fonts\\DejaVuSansMono-Bold.ttf"},
        {{u"Arial", 700}, u"Fonts\\DejaVuSans-Bold.ttf"},
        {{u"", 0}, u"Fonts\\DejaVuSans.ttf"},
    };
    for (const auto& [input, file] : cases)
        EXPECT_EQ(U8(CMBibFaces::ChooseFile(input.first, input.second)), U8(file)) << U8(input.first);
    // Every face of the list is in the archive and loads.
    for (const auto& [input, file] : cases)
        EXPECT_NO_THROW(m_faces.Get(input.first, input.second));
}

// ---------------------------------------------------------------------------
// Whole sides into the textures.

CMByteBuffer ReadSourceFile(const std::string& relative)
{
    // Without the variable the path is taken from the working directory. A file that can't be
    // opened gives an empty buffer and no error here.
    const char* source = std::getenv("HVR4_SOURCE_DIR");
    std::ifstream in(std::string(source != nullptr ? source : ".") + "/" + relative, std::ios::binary);
    return CMByteBuffer((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint32_t> PlainPicture(uint32_t colour, uint32_t width = kSide, uint32_t height = kSide)
{
    // The cast makes the multiplication run in size_t instead of 32 bits.
    return std::vector<uint32_t>(static_cast<size_t>(width) * height, colour);
}

// Renders whole bibs without a graphics card: designs lie on disk, faces, shading layers and
// country names come from the archive, and the recording device keeps the pixels for TexturePixel.
// A test that changes m_entries must set up the archive scope again for the change to count.
class BibRendering : public jumpertest::JumperFilesTest
{
protected:
    void SetUp() override
    {
        JumperFilesTest::SetUp();
        m_entries = FaceEntries();
        ASSERT_FALSE(m_entries.empty());
        m_entries[u"Language\\countries.xml"] = ReadSourceFile("data/archive/Language/countries.xml");
        // The front shading brightens by 10, the rear's is neutral.
        m_entries[u"Textures\\bib-front.png"] = gfxtest::Png(kSide, kSide, PlainPicture(0xff898989u));
        // 0x7f is the neutral grey that leaves a side unchanged. The front's 0x89 lies 10 above
        // it, hence the brightening by 10.
        m_entries[u"Textures\\bib-rear.png"] = gfxtest::Png(kSide, kSide, PlainPicture(0xff7f7f7fu));
        m_archive = std::make_unique<gfxtest::ArchiveScope>(m_entries);
        m_device.InitWithDevice(std::make_unique<gfxtest::RecordingDevice>(), 22, false, 1280, 960);
        // The country names are shared by all renderers and outlive them, so a table from an
        // earlier test could otherwise still be there.
        CMBibRenderer::ReleaseCountryNames();
    }

    void TearDown() override
    {
        CMBibRenderer::ReleaseCountryNames();
        JumperFilesTest::TearDown();
    }

    // A built-in design "Test" with a variant file and a front picture.
    static void WriteDesign(const std::string& variant, const std::string& body)
    {
        MakeProgramFolder("Data Files/Outfits/Bibs/Test");
        WriteOnDisk(U16("Data Files/Outfits/Bibs/Test/" + variant + ".xml"),
                    "<bib version=\"HVR4-1.11.0\">" + body + "</bib>");
        // Only front.png is ever written. A design that names another texture has no picture for
        // that side.
        const CMByteBuffer picture = gfxtest::Png(kSide, kSide, PlainPicture(0xff2040a0u));
        WriteOnDisk(u"Data Files/Outfits/Bibs/Test/front.png", std::string(picture.begin(), picture.end()));
    }

    uint32_t TexturePixel(const char16_t* name, uint32_t x, uint32_t y)
    {
        CMResourceRef<CMTexture> texture(m_device.GetTextureCache()->GetNamedTexture(name));
        // Reads the pixel as 0xAARRGGBB from the largest level, which must be kSide pixels wide
        // for this index to hold.
        return texture->GetDeviceTexture()->GetLevelPixels(0)[y * kSide + x];
    }

    std::map<std::u16string, CMByteBuffer> m_entries;
    std::unique_ptr<gfxtest::ArchiveScope> m_archive;
    CMRenderDevice m_device;
};

TEST_F(BibRendering, APictureIsShadedAndAMissingOneLeavesTheSideRed)
{
    WriteDesign("Default", "<front texture=\"front.png\"/><rear texture=\"rear.png\"/>");
    CMBib bib;
    ASSERT_TRUE(bib.Load(u"Test", u"Default", false));
    CMBibRenderer renderer(&m_device);
    // The picture's colour 0x2040a0 gains 10 in each channel: 0x20 becomes 0x2a, 0x40 becomes 0x4a
    // and 0xa0 becomes 0xaa. The missing rear.png isn't an error.
    renderer.Render(bib, 1, 0, u"Anna Berg", u"NOR", u"", u"");
    // Front: the picture, 10 brighter; rear: red, no picture to lay.
    EXPECT_EQ(TexturePixel(u"%bib-front", 10, 10), 0xff2a4aaau);
    EXPECT_EQ(TexturePixel(u"%bib-rear", 10, 10), 0xffff0000u);
    EXPECT_EQ(TexturePixel(u"%bib-rear", 500, 500), 0xffff0000u);
}

TEST_F(BibRendering, LabelsArePrintedOnBothSidesWithTheMacros)
{
    const std::string label =
        "<label x=\"0.5\" y=\"0.6\" text=\"{number}\" font=\"DejaVu Sans\" size=\"0.3\" "
        "color=\"0xffffff\" weight=\"700\"/>";
    WriteDesign("Numbers", "<front texture=\"front.png\">" + label + "</front><rear texture=\"none.png\">" +
                               label + "</rear>");
    CMBib bib;
    ASSERT_TRUE(bib.Load(u"Test", u"Numbers", false));
    CMBibRenderer renderer(&m_device);
    // The label's baseline lies at 0.6 * 512, about row 307. Row 300 is thus inside the "1".
    renderer.Render(bib, 1, 0, u"", u"", u"", u"");
    // The "1" stands on the anchor, white over blue and over red.
    EXPECT_EQ(TexturePixel(u"%bib-front", 256, 300), 0xffffffffu);
    EXPECT_EQ(TexturePixel(u"%bib-rear", 256, 300), 0xffffffffu);
    // Row 320 is below the baseline, so the rear's red must still show there.
    EXPECT_EQ(TexturePixel(u"%bib-rear", 256, 320), 0xffff0000u);
}

TEST_F(BibRendering, TheCountryNamesAreReadOnceAndLetGo)
{
    EXPECT_EQ(CMBibRenderer::GetCountryNames(), nullptr);
    {
        CMBibRenderer first(&m_device);
        const CMLanguageTable* table = CMBibRenderer::GetCountryNames();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GetText(u"CC-NOR"), u"Norway");
        CMBibRenderer second(&m_device);
        // The same pointer shows that the second renderer took over the table instead of reading
        // it again.
        EXPECT_EQ(CMBibRenderer::GetCountryNames(), table);
    }
    // Renderers do not own the table.
    EXPECT_NE(CMBibRenderer::GetCountryNames(), nullptr);
    CMBibRenderer::ReleaseCountryNames();
    EXPECT_EQ(CMBibRenderer::GetCountryNames(), nullptr);
    // Without the file in the archive the first renderer fails.
    m_entries.erase(u"Language\\countries.xml");
    // The old scope has to end before the new one begins. Assigning directly would build the new
    // scope first and destroy the old one after it.
    m_archive.reset();
    m_archive = std::make_unique<gfxtest::ArchiveScope>(m_entries);
    // The names are read in the constructor, so the error comes before anything is rendered.
    EXPECT_THROW(CMBibRenderer renderer(&m_device), CMExceptionFileNotFound);
}

TEST_F(BibRendering, AMissingShadingLayerEndsTheRenderWithTheFrontDone)
{
    WriteDesign("Default", "<front texture=\"front.png\"/>");
    CMBib bib;
    ASSERT_TRUE(bib.Load(u"Test", u"Default", false));
    // The design has no rear side, yet the rear is rendered too and needs its shading layer. The
    // country names stay in the archive, so the constructor succeeds and only Render throws.
    m_entries.erase(u"Textures\\bib-rear.png");
    m_archive.reset();
    m_archive = std::make_unique<gfxtest::ArchiveScope>(m_entries);
    CMBibRenderer renderer(&m_device);
    EXPECT_THROW(renderer.Render(bib, 1, 0, u"", u"", u"", u""), CMExceptionFileNotFound);
    // The front was finished and put into its texture before the rear failed.
    EXPECT_EQ(TexturePixel(u"%bib-front", 10, 10), 0xff2a4aaau);
}

} // namespace
