/*
 * Loads a bitmap font from an XML file and lays out text with it. The constructor turns `char`
 * elements into glyphs, and optional `box` and `boxdigit` elements into boxes that show the code
 * of a character the font lacks. Layout hands each glyph inside the limits, with its placement, to
 * a callback: CreateTextDrawable fills a sprite group that way and BuildTextMesh adds model
 * batches. MeasureText repeats the same pen arithmetic for a caret, so the two must change
 * together. The running x falls as the pen moves right, and y falls with each line further down.
 */
#include "engine/sprites/bitmap_font.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/matrix.h"
#include "core/resource_pack.h"
#include "core/text_conversion.h"
#include "core/vector.h"
#include "core/xml_element.h"
#include "core/xml_file.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "engine/scene/model.h"
#include "engine/sprites/sprite_group.h"
#include "engine/sprites/sprite_renderer.h"

namespace
{

constexpr uint32_t kTextureKind = 3; // 32-bit ARGB with a full mip chain
// Position, diffuse colour, one texture coordinate set.
constexpr uint32_t kTextVertexFormat = 0x002 | 0x040 | 0x100;
constexpr int32_t kTextDrawOrder = 20;

float FloatAttributeOr(const CMXmlElement& element, const char16_t* name, const char16_t* otherwise)
{
    return TextToFloat(element.GetAttributeOrDefault(name, otherwise));
}

// Reads the "sprite" children of a glyph element into `glyph`, in file order.
void ReadGlyphSprites(CMRenderDevice& device, const CMXmlElement& character, CMFontGlyph& glyph)
{
    for (uint32_t j = 0; j < character.GetChildCount(); ++j)
    {
        const CMXmlElement& element = *character.GetChild(j);
        if (element.GetName() != u"sprite")
            continue;
        const float u1 = TextToFloat(element.GetAttribute(u"u1"));
        const float v1 = TextToFloat(element.GetAttribute(u"v1"));
        const float u2 = TextToFloat(element.GetAttribute(u"u2"));
        const float v2 = TextToFloat(element.GetAttribute(u"v2"));
        const float hx = FloatAttributeOr(element, u"hx", u"0");
        const float hy = FloatAttributeOr(element, u"hy", u"0");
        const auto colourKey =
            static_cast<uint32_t>(TextToInteger(element.GetAttributeOrDefault(u"colorkey", u"0")));
        const std::u16string textureFile = element.GetAttribute(u"file");
        const float width = FloatAttributeOr(element, u"w", u"0");
        CMTexture* texture = device.GetTextureCache()->GetTexture(textureFile, kTextureKind, colourKey);
        glyph.sprites.emplace_back(new CMFontGlyphSprite(u1, v1, u2, v2, hx, hy, textureFile, texture));
        // An explicit width wins when it is the largest; without one the
        // sprite's width less its hotspot.
        glyph.advance = std::max(glyph.advance, width);
        // Applies while the advance is still 0. A first sprite with u1 = 10, u2 = 18, hx = 1 and
        // no w gives 18 - 10 - 1 = 7, and a second one without w leaves the 7 alone.
        if (glyph.advance == 0.0f)
            glyph.advance = u2 - u1 - hx;
    }
}

constexpr uint32_t kBoxDigitValues = 16;

} // namespace

// Where a glyph lands: the pen p (= -X, before the UI scale), the running
// offsets X and Y and the scale k.
struct CMBitmapFont::Placement
{
    float pen;
    float x;
    float y;
    float k;
};

CMFontGlyphSprite::CMFontGlyphSprite(float u1, float v1, float u2, float v2, float hx, float hy,
                                     std::u16string file, CMTexture* texture)
    : u1(u1), v1(v1), u2(u2), v2(v2), hx(hx), hy(hy), m_file(std::move(file)), m_texture(texture)
{
}

// Takes over the picture, file and texture but sets a new hotspot; ReadCodeBoxes uses this to put
// one digit picture into each cell of a box.
CMFontGlyphSprite::CMFontGlyphSprite(const CMFontGlyphSprite& picture, float hx, float hy)
    : u1(picture.u1), v1(picture.v1), u2(picture.u2), v2(picture.v2), hx(hx), hy(hy), m_file(picture.m_file),
      m_texture(picture.m_texture)
{
}

CMFontGlyphSprite::~CMFontGlyphSprite() = default;

CMFontGlyph::~CMFontGlyph() = default;

CMBitmapFont::CMBitmapFont(CMRenderDevice* device, const std::u16string& file)
    : CMResource(file), m_device(device)
{
    // The resource pack is a global that must be set before a font is made.
    if (m_device == nullptr || gResourcePack == nullptr)
        throw CMExceptionNullPointer();
    const std::unique_ptr<CMXmlElement> root = LoadXmlFile(*gResourcePack, file);
    if (!root || root->GetName() != u"font")
        throw CMExceptionInvalidFile(file);
    m_size = TextToFloat(root->GetAttribute(u"size"));
    // Also refuses NaN: every text is scaled by size / nominal size.
    if (!(m_size > 0.0f))
        throw CMExceptionInvalidData();
    for (uint32_t i = 0; i < root->GetChildCount(); ++i)
    {
        const CMXmlElement& character = *root->GetChild(i);
        if (character.GetName() != u"char")
            continue;
        // Only the low 16 bits count: ids 0x41 and 0x10041 are the same character, and the second
        // is refused below as a duplicate.
        const auto code = static_cast<char16_t>(TextToInteger(character.GetAttribute(u"id")) & 0xFFFF);
        if (m_glyphs.count(code) != 0)
            throw CMExceptionInvalidData();
        CMCountedPtr<CMFontGlyph> glyph(new CMFontGlyph());
        ReadGlyphSprites(*m_device, character, *glyph);
        // Layout uses the least advance to tell whether the pen can move back. The first glyph
        // replaces the field's start value, which would otherwise take part in the minimum.
        m_minAdvance = m_glyphs.empty() ? glyph->advance : std::min(m_minAdvance, glyph->advance);
        m_glyphs.emplace(code, glyph);
    }
    // Null when the font has no such glyph. In a font without boxes, a character it lacks then
    // draws nothing and takes no width.
    m_replacement = GetGlyph(kReplacementCharacter);
    ReadCodeBoxes(*root);
}

// Works in two stages because boxes and digits may stand in any order in the file: the first loop
// collects frames, cell positions and digit pictures, and the shifted digits are built only once
// the set is complete. A font with neither kind of element returns in between, its boxes still
// empty.
void CMBitmapFont::ReadCodeBoxes(const CMXmlElement& root)
{
    struct Cells
    {
        float x = 0.0f;
        float y = 0.0f;
        float pitchX = 0.0f;
        float pitchY = 0.0f;
    } cells[2];
    CMCountedPtr<CMFontGlyphSprite> digits[kBoxDigitValues];
    bool any = false;
    for (uint32_t i = 0; i < root.GetChildCount(); ++i)
    {
        const CMXmlElement& element = *root.GetChild(i);
        if (element.GetName() == u"box")
        {
            any = true;
            const int32_t count = TextToInteger(element.GetAttribute(u"digits"));
            if (count != 4 && count != 6)
                throw CMExceptionInvalidData();
            // Slot 0 is the four-digit box, used for codes up to 0xFFFF, and slot 1 the six-digit
            // box for codes above. A second box of the same size is refused.
            CodeBox& box = m_boxes[count == 4 ? 0 : 1];
            if (box.frame.Get() != nullptr)
                throw CMExceptionInvalidData();
            Cells& place = cells[count == 4 ? 0 : 1];
            place.x = TextToFloat(element.GetAttribute(u"cellx"));
            place.y = TextToFloat(element.GetAttribute(u"celly"));
            place.pitchX = TextToFloat(element.GetAttribute(u"pitchx"));
            place.pitchY = TextToFloat(element.GetAttribute(u"pitchy"));
            box.frame.Reset(new CMFontGlyph());
            ReadGlyphSprites(*m_device, element, *box.frame);
            box.digits = static_cast<uint32_t>(count);
        }
        else if (element.GetName() == u"boxdigit")
        {
            any = true;
            const int32_t value = TextToInteger(element.GetAttribute(u"id"));
            // The range is tested first because it guards the index into `digits`. A value given
            // twice is refused too.
            if (value < 0 || value >= static_cast<int32_t>(kBoxDigitValues) || digits[value].Get() != nullptr)
                throw CMExceptionInvalidData();
            CMFontGlyph digit;
            ReadGlyphSprites(*m_device, element, digit);
            // A digit is one picture.
            if (digit.sprites.size() != 1)
                throw CMExceptionInvalidData();
            digits[value] = digit.sprites[0];
        }
    }
    if (!any)
        return;
    // Half a set of boxes would draw some characters the font lacks alike.
    const bool complete = m_boxes[0].frame.Get() != nullptr && m_boxes[1].frame.Get() != nullptr &&
                          std::all_of(std::begin(digits), std::end(digits),
                                      [](const CMCountedPtr<CMFontGlyphSprite>& d) { return d.Get() != nullptr; });
    if (!complete)
        throw CMExceptionInvalidData();
    for (uint32_t b = 0; b < 2; ++b)
    {
        CodeBox& box = m_boxes[b];
        // The digits fill two rows: 2 columns for four digits, 3 for six. Cell 4 of a six-digit
        // box is column 4 % 3 = 1 in row 4 / 3 = 1.
        const uint32_t columns = box.digits / 2;
        for (uint32_t value = 0; value < kBoxDigitValues; ++value)
        {
            for (uint32_t cell = 0; cell < box.digits; ++cell)
            {
                // With a digit hx of 0, a cell x of 2 and a pitch of 5, cell 1 gets hx = 0 - (2 +
                // 5) = -7, which draws the digit 7 to the right of the pen.
                const CMFontGlyphSprite& digit = *digits[value];
                // The hotspot is the offset from the pen back to the
                // picture: a cell further on takes it further back.
                const float hx = digit.hx - (cells[b].x + static_cast<float>(cell % columns) * cells[b].pitchX);
                const float hy = digit.hy - (cells[b].y + static_cast<float>(cell / columns) * cells[b].pitchY);
                // The order is by value, then by cell, and ComposeBox relies on it: value 10 in
                // cell 2 of a four-digit box is entry 10 * 4 + 2 = 42.
                box.digitSprites.emplace_back(new CMFontGlyphSprite(digit, hx, hy));
            }
        }
    }
}

CMBitmapFont::~CMBitmapFont() = default;

const CMFontGlyph* CMBitmapFont::GetGlyph(char16_t character) const
{
    const auto found = m_glyphs.find(character);
    return found != m_glyphs.end() ? found->second.Get() : nullptr;
}

namespace
{

// Covers U+0000 to U+001F and U+007F to U+009F. Such a character is drawn only when the font
// itself has a glyph for it.
bool IsControlCharacter(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

} // namespace

// Gives the code to print in the box at `index`, or kNoBox when no box belongs there. `index` must
// be below the text's length.
uint32_t CMBitmapFont::GetBoxCode(const std::u16string& text, size_t index) const
{
    const char16_t character = text[index];
    if (!HasCodeBoxes() || GetGlyph(character) != nullptr || IsControlCharacter(character))
        return kNoBox;
    // A pair is one character: its first half carries the box.
    if (IsLowSurrogate(character) && index > 0 && IsHighSurrogate(text[index - 1]))
        return kNoBox;
    // The pair D83D DE00 gives 0x1F600 at its first half and kNoBox at its second, so one box is
    // drawn for the two units.
    if (IsHighSurrogate(character) && index + 1 < text.size() && IsLowSurrogate(text[index + 1]))
        return CodePointOfPair(character, text[index + 1]);
    // A half without its partner shows its own code.
    return character;
}

// Chooses what stands for a character, in this order: its own glyph, nothing for a control
// character, a code box, the replacement glyph. Drawing and measuring both go through here, which
// keeps widths equal to what is drawn. For a box only the frame is returned; its advance is all
// that measuring needs, and Layout adds the digits.
const CMFontGlyph* CMBitmapFont::GetDrawnGlyph(const std::u16string& text, size_t index) const
{
    const char16_t character = text[index];
    if (const CMFontGlyph* glyph = GetGlyph(character))
        return glyph;
    // Control characters are no characters to show.
    if (IsControlCharacter(character))
        return nullptr;
    if (HasCodeBoxes())
    {
        const uint32_t code = GetBoxCode(text, index);
        // At this point only the second half of a pair gets kNoBox, as the other cases have
        // returned above.
        if (code == kNoBox)
            return nullptr;
        return m_boxes[code > 0xFFFFu ? 1 : 0].frame.Get();
    }
    if (IsLowSurrogate(character) && index > 0 && IsHighSurrogate(text[index - 1]))
        return nullptr;
    return m_replacement;
}

// Fills the caller's `box` with the frame and its digits and returns that same object. `code` must
// be a real code, not kNoBox.
const CMFontGlyph& CMBitmapFont::ComposeBox(uint32_t code, CMFontGlyph& box) const
{
    const CodeBox& kind = m_boxes[code > 0xFFFFu ? 1 : 0];
    box.advance = kind.frame->advance;
    // The assignment also drops the digits of the box composed before. The frame's sprites come
    // first in the list, and both drawing callbacks walk it backwards, so the digits are handed on
    // before the frame.
    box.sprites = kind.frame->sprites;
    // For 0x1F600 the six cells show 0, 1, F, 6, 0, 0: cell 2 shifts by 4 * (6 - 1 - 2) = 12 bits,
    // and the low four bits of 0x1F are F.
    for (uint32_t cell = 0; cell < kind.digits; ++cell)
    {
        // The first digit is the highest.
        const uint32_t value = (code >> (4 * (kind.digits - 1 - cell))) & 0xFu;
        box.sprites.push_back(kind.digitSprites[value * kind.digits + cell]);
    }
    return box;
}

// Returns the y of the first line: 0 for alignment 0, the block's full height for 2, half of it
// otherwise. Three lines of size 10 with k = 1 and line spacing 2 are 3 * 10 + 2 * 2 = 34 high, so
// y starts at 34 or 17. A line break at the end counts as one more line.
float CMBitmapFont::BlockStart(const std::u16string& text, float size, float k, float lineSpacing,
                               uint32_t verticalAlignment) const
{
    if (verticalAlignment == 0)
        return 0.0f;
    const auto lines = static_cast<float>(1 + std::count(text.begin(), text.end(), u'\n'));
    const float height = lines * size + (lines - 1.0f) * k * lineSpacing;
    return verticalAlignment == 2 ? height : height / 2.0f;
}

// Returns the x at which the line beginning at `from` starts; the pen is -x, so a positive result
// moves it left. The spacing after the last glyph counts too: two glyphs of advance 7 with spacing
// 1 and k = 0.5 give (8 + 8) * 0.5 = 8 for alignment 2, and 4 when centred.
float CMBitmapFont::LineStart(const std::u16string& text, size_t from, float k, float spacing,
                              uint32_t horizontalAlignment) const
{
    if (horizontalAlignment == 0)
        return 0.0f;
    float width = 0.0f;
    for (size_t i = from; i < text.size() && text[i] != u'\n'; ++i)
    {
        if (const CMFontGlyph* glyph = GetDrawnGlyph(text, i))
            width += glyph->advance + spacing;
    }
    return horizontalAlignment == 2 ? width * k : width * k / 2.0f;
}

// Calls `emit` for each glyph that lies wholly within the limits; one that crosses the far edge is
// left out, not clipped. A limit of 0 or less means no limit. The glyph passed on may be the local
// `box`, which the next code box overwrites, so `emit` must not keep a reference to it.
template <typename Emit>
void CMBitmapFont::Layout(const std::u16string& text, float size, float spacing, float lineSpacing,
                          uint32_t horizontalAlignment, uint32_t verticalAlignment, float maxWidth,
                          float maxHeight, float widthScale, Emit emit) const
{
    const float k = size / m_size;
    const float pitch = size + k * lineSpacing;
    // The pen is compared before the division by the UI scale, so the limit is multiplied instead:
    // a width of 100 at scale 1.5 allows 150. The height has no such factor.
    const float limitWidth = maxWidth * widthScale;
    // While no glyph moves the pen back, a left-aligned glyph past the width
    // has none drawn after it on its line, and a top-aligned line past the
    // height none below it: the layout stops looking there, so a long text
    // cut by its limits costs what is drawn, not its length.
    const bool penMovesOn = k > 0.0f && m_minAdvance + spacing >= 0.0f;
    const bool lineEndsAtWidth = penMovesOn && maxWidth > 0.0f && horizontalAlignment == 0;
    const bool textEndsAtHeight = pitch >= 0.0f && maxHeight > 0.0f && verticalAlignment == 0;
    float y = BlockStart(text, size, k, lineSpacing, verticalAlignment);
    float x = LineStart(text, 0, k, spacing, horizontalAlignment);
    // The code box being drawn, composed afresh for each character it shows.
    CMFontGlyph box;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == u'\n')
        {
            y -= pitch;
            x = LineStart(text, i + 1, k, spacing, horizontalAlignment);
            continue;
        }
        const CMFontGlyph* glyph = GetDrawnGlyph(text, i);
        if (glyph == nullptr)
            continue;
        const float pen = -x;
        // The advance in the drawn size, as the pen moves by it below.
        const float right = pen + glyph->advance * k;
        bool inside = true;
        if (maxWidth > 0.0f)
        {
            // Alignment 0 allows 0 to the limit, 1 half of it on each side of the origin, and 2
            // the stretch left of the origin. The tests are strict: centred in 100, a glyph needs
            // a pen above -50 and a right edge below 50.
            if (horizontalAlignment == 0)
                inside = right < limitWidth;
            else if (horizontalAlignment == 1)
                inside = pen > -limitWidth / 2.0f && right < limitWidth / 2.0f;
            else
                inside = pen > -limitWidth;
        }
        if (!inside && lineEndsAtWidth)
        {
            // text[i] is not a line break here, so a found one is at i + 1 or later, and stepping
            // back by one cannot go below i.
            const size_t lineEnd = text.find(u'\n', i);
            if (lineEnd == std::u16string::npos)
                return;
            // The loop's step lands on the line break.
            i = lineEnd - 1;
            continue;
        }
        if (inside && maxHeight > 0.0f)
        {
            const float top = -y;
            // `top` grows downwards. With size 10 and pitch 12 the second line has top 12 and is
            // drawn only if the height is above 22.
            if (verticalAlignment == 0)
                inside = top + size < maxHeight;
            else if (verticalAlignment == 1)
                inside = top > -maxHeight / 2.0f && top + size < maxHeight / 2.0f;
            else
                inside = top > -maxHeight;
            if (!inside && textEndsAtHeight)
                return;
        }
        if (inside)
        {
            // A box's frame stands for the character: the digits join it here.
            const bool framed = glyph == m_boxes[0].frame.Get() || glyph == m_boxes[1].frame.Get();
            // In a font without boxes both frames are null while `glyph` is not, so `framed` is
            // false and the glyph goes out as it is.
            emit(framed ? ComposeBox(GetBoxCode(text, i), box) : *glyph, Placement{pen, x, y, k});
        }
        // A glyph left out by the limits moves the pen as well, so the ones after it keep their
        // places.
        x -= (glyph->advance + spacing) * k;
    }
}

// Lays the text out as sprites in a new group, which the caller owns.
CMSpriteGroup* CMBitmapFont::CreateTextDrawable(const std::u16string& text, float size, float spacing,
                                                float lineSpacing, uint32_t horizontalAlignment,
                                                uint32_t verticalAlignment, float maxWidth,
                                                float maxHeight) const
{
    const float u = m_device->GetHalfwayUiScale();
    // Held by a unique_ptr until the end, so an exception during the layout does not leak the
    // group.
    std::unique_ptr<CMSpriteGroup> group(
        m_device->GetSpriteRenderer()->CreateSpriteGroup(-1.0f, -1.0f, 0.0f, 0.0f));
    Layout(text, size, spacing, lineSpacing, horizontalAlignment, verticalAlignment, maxWidth, maxHeight, u,
           [&](const CMFontGlyph& glyph, const Placement& at)
           {
               for (auto sprite = glyph.sprites.rbegin(); sprite != glyph.sprites.rend(); ++sprite)
               {
                   // With k = 0.5 and u = 1.5 a picture 12 wide becomes 12 * 0.5 / 1.5 = 4 wide,
                   // and a running x of -30 with no hotspot becomes -20.
                   const CMFontGlyphSprite& s = **sprite;
                   // Only horizontal values are divided by the UI scale.
                   group->AddSprite(s.GetTexture(), s.u1, s.v1, s.u2, s.v2, (s.u2 - s.u1) * at.k / u,
                                    (s.v2 - s.v1) * at.k, (at.k * s.hx + at.x) / u, at.k * s.hy + at.y);
               }
           });
    return group.release();
}

// Returns the caret position before unit `column` of line `line`, both counted from 0, with x
// negative to the right as in the sprite group. Columns are UTF-16 units, so a surrogate pair
// takes two.
std::pair<float, float> CMBitmapFont::MeasureText(uint32_t column, uint32_t line, const std::u16string& text,
                                                  float size, float spacing, float lineSpacing,
                                                  uint32_t horizontalAlignment,
                                                  uint32_t verticalAlignment) const
{
    const float k = size / m_size;
    float y = BlockStart(text, size, k, lineSpacing, verticalAlignment);
    size_t at = 0;
    for (uint32_t skipped = 0; skipped < line; ++skipped)
    {
        const size_t end = text.find(u'\n', at);
        // A line past the last has no caret.
        if (end == std::u16string::npos)
            throw CMExceptionInvalidData();
        at = end + 1;
        y -= size + k * lineSpacing;
    }
    float x = LineStart(text, at, k, spacing, horizontalAlignment);
    for (uint32_t passed = 0; passed < column; ++passed, ++at)
    {
        if (at >= text.size() || text[at] == u'\n')
            throw CMExceptionInvalidData();
        if (const CMFontGlyph* glyph = GetDrawnGlyph(text, at))
            x -= (glyph->advance + spacing) * k;
    }
    return {x / m_device->GetHalfwayUiScale(), y};
}

// The character is measured without neighbours, so half of a surrogate pair counts as a lone one;
// text with pairs needs the overload below.
float CMBitmapFont::GetCharAdvance(float size, float spacing, char16_t character) const
{
    return GetCharAdvance(size, spacing, std::u16string(1, character), 0);
}

float CMBitmapFont::GetCharAdvance(float size, float spacing, const std::u16string& text, size_t index) const
{
    const CMFontGlyph* glyph = GetDrawnGlyph(text, index);
    if (glyph == nullptr)
        return 0.0f;
    // Advance 8 and spacing 1 at size 20 in a font of nominal size 10, with UI scale 1.5, give 9 *
    // 20 / 10 / 1.5 = 12. A character that draws nothing gets 0, without the spacing, just as
    // Layout skips it.
    return (glyph->advance + spacing) * size / m_size / m_device->GetHalfwayUiScale();
}

// Lays the text out in the plane z = 0, x to the right and y up, and moves each corner by
// `matrix`. No UI scale applies, so Layout gets a width factor of 1.
void CMBitmapFont::BuildTextMesh(CMModel& model, const CMMatrix4& matrix, const std::u16string& materialFile,
                                 uint32_t colour, const std::u16string& text, float size, float spacing,
                                 float lineSpacing, uint32_t horizontalAlignment, uint32_t verticalAlignment,
                                 float maxWidth, float maxHeight, float zBias) const
{
    Layout(text, size, spacing, lineSpacing, horizontalAlignment, verticalAlignment, maxWidth, maxHeight,
           1.0f,
           [&](const CMFontGlyph& glyph, const Placement& at)
           {
               for (auto sprite = glyph.sprites.rbegin(); sprite != glyph.sprites.rend(); ++sprite)
               {
                   const CMFontGlyphSprite& s = **sprite;
                   // The same hotspot rule as in CreateTextDrawable with the sign of x turned
                   // round: -(k * hx + x) equals pen - k * hx.
                   const float left = at.pen - at.k * s.hx;
                   const float right = left + (s.u2 - s.u1) * at.k;
                   const float top = at.k * s.hy + at.y;
                   const float bottom = top - (s.v2 - s.v1) * at.k;
                   // Each sprite gets a batch of its own, since the texture is set per batch.
                   CMModelBatch* batch = model.AddBatch(nullptr, kTextVertexFormat);
                   batch->SetBlending(true);
                   batch->SetCulling(true);
                   batch->SetMaterial(materialFile);
                   batch->SetTexture(0, s.GetFile());
                   batch->SetZWrite(false);
                   batch->SetOrder(kTextDrawOrder);
                   batch->SetZBias(zBias);
                   // Without a texture the size counts as 1, which keeps the divisions below from
                   // dividing by zero.
                   const float textureWidth =
                       std::max(1.0f, static_cast<float>(s.GetTexture() ? s.GetTexture()->GetWidth() : 0));
                   const float textureHeight =
                       std::max(1.0f, static_cast<float>(s.GetTexture() ? s.GetTexture()->GetHeight() : 0));
                   const float corners[4][4] = {{left, top, s.u1, s.v1},
                                                {right, top, s.u2, s.v1},
                                                {left, bottom, s.u1, s.v2},
                                                {right, bottom, s.u2, s.v2}};
                   for (uint32_t id = 0; id < 4; ++id)
                   {
                       const CMVector4 position =
                           CMVector4(corners[id][0], corners[id][1], 0.0f, 1.0f).Transform(matrix);
                       CMModelVertex* vertex = batch->AddVertex(id);
                       vertex->SetPosition(position.x, position.y, position.z);
                       vertex->SetColor(0, colour);
                       // The corners are in texels. Half a texel is added before scaling to the 0
                       // to 1 range: u = 15 in a texture 64 wide becomes 15.5 / 64 = 0.2421875.
                       vertex->SetTexCoord(0, (corners[id][2] + 0.5f) / textureWidth,
                                           (corners[id][3] + 0.5f) / textureHeight);
                   }
                   // Vertices 0 to 3 are top-left, top-right, bottom-left and bottom-right. Both
                   // triangles run the same way round; as culling is on, turning one of them would
                   // lose half of the quad.
                   batch->AddFace(0, 1, 2);
                   batch->AddFace(2, 1, 3);
               }
           });
}
