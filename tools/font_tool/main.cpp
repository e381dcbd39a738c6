// hvr4-font: rasterises a TrueType font with FreeType into a bitmap font of
// the game: "<name>.xml" and its textures "<name>-0.png", "<name>-1.png" ...
//
//   hvr4-font --font FILE.ttf --name NAME --texture-prefix PREFIX
//             --size 32 --page 512 --pages 1 [--chars-from TEXT.txt] OUTPUT-FOLDER
//
// The font holds U+0020-U+007E, U+00A0-U+017F, the replacement character
// U+FFFD (what text that was not UTF-8 reads as) and every character of the
// UTF-8 texts named by --chars-from (characters outside the 16-bit range are
// left out: the game's text is UTF-16 code units). A face without U+FFFD
// fails. It also holds the code boxes that the game draws for characters the
// font lacks: frames of two rows of two and of three cells, and the sixteen
// hexadecimal digits as pixel pictures (3 x 5 pixels of size / 16 texels),
// each box as high as most of a line. The nominal size is the
// height of a line: the em is chosen so that the face's ascender and
// descender together span it. Each glyph is one sprite whose texel rectangle
// covers its bitmap exactly (half-texel edges, since the game samples at
// texel centres), with hx = -left bearing, hy = bitmap top - ascender and
// w = advance. Textures are white with the coverage as alpha, glyphs two
// clear texels apart. The same input gives the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/exception.h"
#include "core/file_writer.h"
#include "core/text_conversion.h"
#include "core/xml_element.h"
#include "core/xml_file.h"
#include "platform/image_decoder.h"

namespace
{

constexpr uint32_t kGap = 2; // clear texels between glyphs and around the page
constexpr char16_t kReplacement = 0xFFFD;

// The hexadecimal digits of the code boxes, 3 x 5 pixels each: drawn by
// hand, so that at a few pixels high 8 and B, 0 and D still differ.
constexpr const char* kBoxDigits[16][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}, {"###", "..#", "###", "#..", "###"},
    {"###", "..#", "###", "..#", "###"}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", "..#", "..#"}, {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "###"}, {"###", "#.#", "###", "#.#", "#.#"}, {"##.", "#.#", "##.", "#.#", "##."},
    {"###", "#..", "#..", "#..", "###"}, {"##.", "#.#", "#.#", "#.#", "##."}, {"###", "#..", "###", "#..", "###"},
    {"###", "#..", "###", "#..", "#.."}};

struct Options
{
    std::string fontFile;
    std::string name;
    std::string texturePrefix;
    std::vector<std::string> charSources;
    std::string outputFolder;
    uint32_t size = 32;
    uint32_t page = 512;
    // The number of textures the build declares: a font that needs another
    // number fails, so that the declared outputs stay true.
    uint32_t pages = 1;
};

struct Glyph
{
    // A character, a code box's frame (value: its digits) or a box digit
    // (value: 0-15).
    enum Kind
    {
        kCharacter,
        kBoxFrame,
        kBoxDigit,
    };
    Kind kind = kCharacter;
    uint32_t value = 0;
    char16_t code = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t left = 0;
    int32_t top = 0;
    float advance = 0.0f;
    std::vector<uint8_t> coverage;
    // Where it landed.
    uint32_t page = 0;
    uint32_t x = 0;
    uint32_t y = 0;
};

[[noreturn]] void Fail(const std::string& message)
{
    throw std::runtime_error(message);
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        auto value = [&]() -> std::string
        {
            if (i + 1 >= argc)
                Fail(argument + " needs a value");
            return argv[++i];
        };
        if (argument == "--font")
            options.fontFile = value();
        else if (argument == "--name")
            options.name = value();
        else if (argument == "--texture-prefix")
            options.texturePrefix = value();
        else if (argument == "--chars-from")
            options.charSources.push_back(value());
        else if (argument == "--size")
            options.size = static_cast<uint32_t>(std::stoul(value()));
        else if (argument == "--page")
            options.page = static_cast<uint32_t>(std::stoul(value()));
        else if (argument == "--pages")
            options.pages = static_cast<uint32_t>(std::stoul(value()));
        else if (!argument.empty() && argument[0] != '-' && options.outputFolder.empty())
            options.outputFolder = argument;
        else
            Fail("unknown argument " + argument);
    }
    if (options.fontFile.empty() || options.name.empty() || options.outputFolder.empty())
        Fail("usage: hvr4-font --font FILE --name NAME [--texture-prefix P] [--size N] [--page N] "
             "[--pages N] [--chars-from FILE]... OUTPUT-FOLDER");
    return options;
}

std::set<char16_t> CharacterSet(const Options& options)
{
    std::set<char16_t> codes;
    for (char16_t c = 0x20; c <= 0x7E; ++c)
        codes.insert(c);
    for (char16_t c = 0xA0; c <= 0x17F; ++c)
        codes.insert(c);
    codes.insert(kReplacement);
    for (const std::string& source : options.charSources)
    {
        std::ifstream in(source, std::ios::binary);
        if (!in)
            Fail("cannot read " + source);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (char16_t c : Utf8ToWide(bytes))
        {
            // Surrogate halves and control characters draw nothing.
            if (c >= 0x20 && (c < 0xD800 || c > 0xDFFF))
                codes.insert(c);
        }
    }
    return codes;
}

class Face
{
public:
    Face(const std::string& file, uint32_t lineHeight)
    {
        if (FT_Init_FreeType(&m_library) != 0)
            Fail("FreeType did not start");
        if (FT_New_Face(m_library, file.c_str(), 0, &m_face) != 0)
            Fail("cannot open " + file);
        // The em that makes ascender + descender one line high.
        const double span = static_cast<double>(m_face->ascender - m_face->descender);
        const double em = lineHeight * static_cast<double>(m_face->units_per_EM) / span;
        if (FT_Set_Char_Size(m_face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0)), 72, 72) != 0)
            Fail("cannot size " + file);
        m_ascender = static_cast<float>(m_face->size->metrics.ascender) / 64.0f;
    }
    ~Face()
    {
        FT_Done_Face(m_face);
        FT_Done_FreeType(m_library);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    // False when the face has no glyph for the character.
    bool Render(char16_t code, Glyph& glyph) const
    {
        const FT_UInt index = FT_Get_Char_Index(m_face, code);
        if (index == 0)
            return false;
        if (FT_Load_Glyph(m_face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0 ||
            FT_Render_Glyph(m_face->glyph, FT_RENDER_MODE_LIGHT) != 0)
            Fail("cannot render U+" + std::to_string(code));
        const FT_GlyphSlot slot = m_face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.code = code;
        glyph.width = bitmap.width;
        glyph.height = bitmap.rows;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;
        glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
        for (uint32_t y = 0; y < glyph.height; ++y)
        {
            const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
            std::memcpy(&glyph.coverage[static_cast<size_t>(y) * glyph.width], row, glyph.width);
        }
        return true;
    }

    float GetAscender() const { return m_ascender; }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    float m_ascender = 0.0f;
};

// The geometry of the code boxes, in texels, for a line `size` high: a
// unit u = size / 16 (at least 1); a box of two rows of 3 x 5-unit digits
// with a unit between them, a unit of room and a unit of frame around them,
// and a unit of room on either side of the frame.
struct BoxGeometry
{
    explicit BoxGeometry(uint32_t size) : unit(std::max(1u, size / 16u))
    {
        height = 15 * unit;
        top = size > height ? static_cast<int32_t>((size - height) / 2) : 0;
    }
    uint32_t Width(uint32_t columns) const { return (4 * columns + 3) * unit; }
    uint32_t Advance(uint32_t columns) const { return Width(columns) + 2 * unit; }
    // Where the top left digit's picture lies from the pen and the line's
    // top, and how far the next column and row lie.
    uint32_t CellX() const { return 3 * unit; }
    int32_t CellY() const { return top + static_cast<int32_t>(2 * unit); }
    uint32_t PitchX() const { return 4 * unit; }
    uint32_t PitchY() const { return 6 * unit; }

    uint32_t unit;
    uint32_t height;
    int32_t top;
};

std::vector<Glyph> BoxPieces(const BoxGeometry& box)
{
    std::vector<Glyph> pieces;
    for (uint32_t columns : {2u, 3u})
    {
        Glyph frame;
        frame.kind = Glyph::kBoxFrame;
        frame.value = 2 * columns;
        frame.width = box.Width(columns);
        frame.height = box.height;
        frame.advance = static_cast<float>(box.Advance(columns));
        frame.coverage.assign(static_cast<size_t>(frame.width) * frame.height, 0);
        for (uint32_t y = 0; y < frame.height; ++y)
        {
            for (uint32_t x = 0; x < frame.width; ++x)
            {
                const bool edge = x < box.unit || y < box.unit || x >= frame.width - box.unit ||
                                  y >= frame.height - box.unit;
                if (edge)
                    frame.coverage[static_cast<size_t>(y) * frame.width + x] = 255;
            }
        }
        pieces.push_back(std::move(frame));
    }
    for (uint32_t value = 0; value < 16; ++value)
    {
        Glyph digit;
        digit.kind = Glyph::kBoxDigit;
        digit.value = value;
        digit.width = 3 * box.unit;
        digit.height = 5 * box.unit;
        digit.coverage.assign(static_cast<size_t>(digit.width) * digit.height, 0);
        for (uint32_t y = 0; y < digit.height; ++y)
        {
            for (uint32_t x = 0; x < digit.width; ++x)
            {
                if (kBoxDigits[value][y / box.unit][x / box.unit] == '#')
                    digit.coverage[static_cast<size_t>(y) * digit.width + x] = 255;
            }
        }
        pieces.push_back(std::move(digit));
    }
    return pieces;
}

// Shelf packing in code order: rows of glyphs left to right, a new row when
// one is full, a new page when the rows reach the bottom.
uint32_t Pack(std::vector<Glyph>& glyphs, uint32_t page)
{
    uint32_t pageIndex = 0;
    uint32_t x = kGap;
    uint32_t y = kGap;
    uint32_t rowHeight = 0;
    for (Glyph& glyph : glyphs)
    {
        if (glyph.width + 2 * kGap > page || glyph.height + 2 * kGap > page)
            Fail("a glyph does not fit on a page");
        if (x + glyph.width + kGap > page)
        {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        if (y + glyph.height + kGap > page)
        {
            ++pageIndex;
            x = kGap;
            y = kGap;
            rowHeight = 0;
        }
        glyph.page = pageIndex;
        glyph.x = x;
        glyph.y = y;
        x += glyph.width + kGap;
        rowHeight = std::max(rowHeight, glyph.height);
    }
    return pageIndex + 1;
}

std::u16string Number(float value)
{
    // Whole and half values only: one decimal at most, none when whole.
    if (value == std::floor(value))
        return IntegerToText(static_cast<int32_t>(value));
    return FloatToText(value, 1);
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            Fail("cannot write " + path);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        Fail("cannot write " + path);
}

void WritePages(const Options& options, const std::vector<Glyph>& glyphs, uint32_t pageCount)
{
    for (uint32_t page = 0; page < pageCount; ++page)
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(options.page) * options.page, 0x00FFFFFFu);
        for (const Glyph& glyph : glyphs)
        {
            if (glyph.page != page)
                continue;
            for (uint32_t y = 0; y < glyph.height; ++y)
            {
                for (uint32_t x = 0; x < glyph.width; ++x)
                {
                    const uint32_t alpha = glyph.coverage[static_cast<size_t>(y) * glyph.width + x];
                    pixels[static_cast<size_t>(glyph.y + y) * options.page + glyph.x + x] =
                        (alpha << 24) | 0x00FFFFFFu;
                }
            }
        }
        std::vector<uint8_t> png;
        if (!platform::EncodePng(pixels.data(), options.page, options.page, png))
            Fail("cannot encode a page");
        WriteFile(options.outputFolder + "/" + options.name + "-" + std::to_string(page) + ".png", png);
    }
}

// The "sprite" element of a glyph's picture, with the texel rectangle it
// landed on.
void AddSprite(CMXmlElement& parent, const Glyph& glyph, float hx, float hy, const std::u16string& prefix,
               bool withAdvance)
{
    CMXmlElement* sprite = parent.CreateChild();
    sprite->SetName(u"sprite");
    // Texture coordinates are texel-centred: half-texel edges cover the
    // bitmap exactly. An empty bitmap (the space) is an empty rectangle.
    const float u1 = static_cast<float>(glyph.x) - 0.5f;
    const float v1 = static_cast<float>(glyph.y) - 0.5f;
    sprite->AddAttribute(u"u1", Number(u1));
    sprite->AddAttribute(u"v1", Number(v1));
    sprite->AddAttribute(u"u2", Number(u1 + static_cast<float>(glyph.width)));
    sprite->AddAttribute(u"v2", Number(v1 + static_cast<float>(glyph.height)));
    sprite->AddAttribute(u"hx", Number(hx));
    sprite->AddAttribute(u"hy", Number(hy));
    if (withAdvance)
        sprite->AddAttribute(u"w", Number(glyph.advance));
    sprite->AddAttribute(u"file", prefix + UnsignedToText(glyph.page) + u".png");
}

void WriteFont(const Options& options, const std::vector<Glyph>& glyphs, float ascender, const BoxGeometry& box)
{
    CMXmlElement root;
    root.SetName(u"font");
    root.AddAttribute(u"size", UnsignedToText(options.size));
    const std::u16string prefix = Utf8ToWide(options.texturePrefix + options.name + "-");
    for (const Glyph& glyph : glyphs)
    {
        CMXmlElement* element = root.CreateChild();
        if (glyph.kind == Glyph::kCharacter)
        {
            element->SetName(u"char");
            element->AddAttribute(u"id", UnsignedToText(glyph.code));
            AddSprite(*element, glyph, static_cast<float>(-glyph.left), static_cast<float>(glyph.top) - ascender,
                      prefix, true);
        }
        else if (glyph.kind == Glyph::kBoxFrame)
        {
            element->SetName(u"box");
            element->AddAttribute(u"digits", UnsignedToText(glyph.value));
            element->AddAttribute(u"cellx", UnsignedToText(box.CellX()));
            element->AddAttribute(u"celly", IntegerToText(box.CellY()));
            element->AddAttribute(u"pitchx", UnsignedToText(box.PitchX()));
            element->AddAttribute(u"pitchy", UnsignedToText(box.PitchY()));
            // A unit of room before the frame; its top a little below the
            // line's top.
            AddSprite(*element, glyph, -static_cast<float>(box.unit), -static_cast<float>(box.top), prefix, true);
        }
        else
        {
            // Placed by the box it stands in: the hotspot is the picture's
            // top left corner.
            element->SetName(u"boxdigit");
            element->AddAttribute(u"id", UnsignedToText(glyph.value));
            AddSprite(*element, glyph, 0.0f, 0.0f, prefix, false);
        }
    }
    CMByteBuffer bytes;
    CMPlainFileWriter writer;
    SaveXmlFile(writer, root, std::u16string(), &bytes);
    WriteFile(options.outputFolder + "/" + options.name + ".xml", bytes);
}

int Run(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv);
    const Face face(options.fontFile, options.size);
    std::vector<Glyph> glyphs;
    for (char16_t code : CharacterSet(options))
    {
        Glyph glyph;
        if (face.Render(code, glyph))
            glyphs.push_back(std::move(glyph));
        else if (code == kReplacement)
            Fail("the face has no replacement character U+FFFD");
    }
    const BoxGeometry box(options.size);
    for (Glyph& piece : BoxPieces(box))
        glyphs.push_back(std::move(piece));
    const uint32_t pages = Pack(glyphs, options.page);
    if (pages != options.pages)
        Fail("the glyphs need " + std::to_string(pages) + " pages, not " + std::to_string(options.pages));
    WritePages(options, glyphs, pages);
    WriteFont(options, glyphs, std::round(face.GetAscender()), box);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try
    {
        return Run(argc, argv);
    }
    catch (const CMException& error)
    {
        std::fprintf(stderr, "hvr4-font: %s\n", WideToUtf8(error.GetMessageText()).c_str());
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "hvr4-font: %s\n", error.what());
    }
    return 1;
}
