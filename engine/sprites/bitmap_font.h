#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/counted_ptr.h"
#include "engine/graphics/resource.h"

class CMRenderDevice;
class CMMatrix4;
class CMModel;
class CMSpriteGroup;
class CMTexture;
class CMXmlElement;

// One textured rectangle of a glyph: the texel rectangle (u1, v1)-(u2, v2)
// of its texture and the hotspot (hx, hy), the texel offset from (u1, v1)
// that sits on the pen position and the line's top edge.
class CMFontGlyphSprite
{
public:
    CMFontGlyphSprite(float u1, float v1, float u2, float v2, float hx, float hy, std::u16string file,
                      CMTexture* texture);
    // The same picture with another hotspot (a digit placed in a code box).
    CMFontGlyphSprite(const CMFontGlyphSprite& picture, float hx, float hy);
    virtual ~CMFontGlyphSprite();
    CMFontGlyphSprite(const CMFontGlyphSprite&) = delete;
    CMFontGlyphSprite& operator=(const CMFontGlyphSprite&) = delete;

    float u1;
    float v1;
    float u2;
    float v2;
    float hx;
    float hy;

    CMTexture* GetTexture() const { return m_texture.Get(); }
    // The texture file the sprite was read from.
    const std::u16string& GetFile() const { return m_file; }

private:
    std::u16string m_file;
    CMResourceRef<CMTexture> m_texture;
};

// One character: its advance in font units (texels at the nominal size) and
// its sprites in file order.
class CMFontGlyph
{
public:
    CMFontGlyph() = default;
    virtual ~CMFontGlyph();
    CMFontGlyph(const CMFontGlyph&) = delete;
    CMFontGlyph& operator=(const CMFontGlyph&) = delete;

    float advance = 0.0f;
    std::vector<CMCountedPtr<CMFontGlyphSprite>> sprites;
};

// A bitmap font read from a font file of the archive ("Fonts\default.xml"):
//
//   <font size="32">                      nominal size, > 0
//     <char id="65">                      UTF-16 code unit (low 16 bits)
//       <sprite u1 v1 u2 v2 [hx] [hy] [colorkey] file [w]/>
//     </char>
//     <box digits="4" cellx celly pitchx pitchy>   code boxes (optional):
//       <sprite .../>                     the frame, its w the box's advance
//     </box>
//     <box digits="6" ...>...</box>
//     <boxdigit id="0".."15"><sprite .../></boxdigit>
//   </font>
//
// It lays texts out for the screen (a sprite group of glyph quads), for
// measuring (caret offsets, widths) and as 3-D quads added to a model. A
// text drawn at size S is scaled by k = S / nominal size. "\n" is the only
// line break: nothing wraps, and maximum widths and heights cut glyphs off.
//
// A character without a glyph is drawn as a code box: a frame with the
// character's code in hexadecimal in two rows of small digits, four for a
// UTF-16 unit, six for a surrogate pair (one character), so that no two
// characters the font lacks look alike. Digit number i (from the first)
// stands in row i / (digits / 2) and column i % (digits / 2); the top left
// digit's hotspot sits (cellx, celly) from the pen and the line's top, the
// others pitchx and pitchy further on. A font without boxes draws the
// replacement character U+FFFD instead when it has one. Control characters
// draw nothing and take no room. On the screen horizontal sizes are divided
// by the device's halfway UI scale u, so glyphs keep their shape on wide
// screens; the 3-D text is not scaled.
//
// Alignments: horizontal 0 left, 1 centred, 2 right of the anchor; vertical
// 0 top, 1 centred, 2 bottom on the anchor. A maximum width or height of 0
// or less means no limit. Spacing and line spacing are in font units.
class CMBitmapFont : public CMResource
{
public:
    // Reads the file through the resource archive. Another root than "font":
    // CMExceptionInvalidFile "Invalid file: " + file; a size that is not
    // above 0 or a second glyph of one code: CMExceptionInvalidData; missing
    // attributes and bad numbers throw the readers' errors; so do boxes that
    // are not one of four and one of six digits with all sixteen digits.
    CMBitmapFont(CMRenderDevice* device, const std::u16string& file);
    ~CMBitmapFont() override;

    // A new sprite group of natural size at (0, 0) holding one quad per glyph
    // sprite drawn; the caller owns it.
    CMSpriteGroup* CreateTextDrawable(const std::u16string& text, float size, float spacing,
                                      float lineSpacing, uint32_t horizontalAlignment,
                                      uint32_t verticalAlignment, float maxWidth, float maxHeight) const;
    // The layout's running offsets (X, Y) before character `column` of line
    // `line` (both from 0): the caret lies at (-X, -Y) from the anchor, X
    // already divided by u. A line past the last or a column past the end of
    // its line throws CMExceptionInvalidData. The limits play no part.
    std::pair<float, float> MeasureText(uint32_t column, uint32_t line, const std::u16string& text,
                                        float size, float spacing, float lineSpacing,
                                        uint32_t horizontalAlignment, uint32_t verticalAlignment) const;
    // (advance + spacing) x size / nominal size / u of what is drawn for the
    // character: its glyph, else its code box (or the replacement mark); 0
    // for a control character or a font with neither.
    float GetCharAdvance(float size, float spacing, char16_t character) const;
    // The same for character `index` of `text`, where the second half of a
    // surrogate pair takes no room (its first half carries the box).
    float GetCharAdvance(float size, float spacing, const std::u16string& text, size_t index) const;
    bool HasGlyph(char16_t character) const { return m_glyphs.count(character) != 0; }
    float GetSize() const { return m_size; }
    size_t GetGlyphCount() const { return m_glyphs.size(); }
    // Null without a glyph.
    const CMFontGlyph* GetGlyph(char16_t character) const;
    // The glyph that stands for character `index` of `text` and gives its
    // advance: its own; else the frame of its code box, which holds the
    // digits (they add no room); else the replacement mark. Null for a
    // control character, the second half of a surrogate pair, or a font with
    // neither boxes nor the mark.
    const CMFontGlyph* GetDrawnGlyph(const std::u16string& text, size_t index) const;
    // The code a code box shows for character `index` of `text` (the code
    // point of a surrogate pair), or kNoBox where none is drawn.
    uint32_t GetBoxCode(const std::u16string& text, size_t index) const;
    bool HasCodeBoxes() const { return m_boxes[0].frame.Get() != nullptr; }
    static constexpr char16_t kReplacementCharacter = 0xFFFD;
    static constexpr uint32_t kNoBox = 0xFFFFFFFFu;

    // Adds the laid-out text to the model: one unnamed batch per glyph sprite
    // (position, diffuse colour 0xAARRGGBB and one texture set; blending and
    // culling on, depth writes off, draw order 20), x to the right and y up
    // before the matrix.
    void BuildTextMesh(CMModel& model, const CMMatrix4& matrix, const std::u16string& materialFile,
                       uint32_t colour, const std::u16string& text, float size, float spacing,
                       float lineSpacing, uint32_t horizontalAlignment, uint32_t verticalAlignment,
                       float maxWidth, float maxHeight, float zBias) const;

private:
    struct Placement;
    // The frame of a code box of four or six digits and the sprites of the
    // sixteen digits placed in each of its cells.
    struct CodeBox
    {
        CMCountedPtr<CMFontGlyph> frame;
        uint32_t digits = 0;
        // Digit value v in cell c: digitSprites[v * digits + c].
        std::vector<CMCountedPtr<CMFontGlyphSprite>> digitSprites;
    };
    void ReadCodeBoxes(const CMXmlElement& root);
    // Makes `box` the frame and the digits of the box that shows `code`.
    const CMFontGlyph& ComposeBox(uint32_t code, CMFontGlyph& box) const;
    template <typename Emit>
    void Layout(const std::u16string& text, float size, float spacing, float lineSpacing,
                uint32_t horizontalAlignment, uint32_t verticalAlignment, float maxWidth, float maxHeight,
                float widthScale, Emit emit) const;
    float LineStart(const std::u16string& text, size_t from, float k, float spacing,
                    uint32_t horizontalAlignment) const;
    float BlockStart(const std::u16string& text, float size, float k, float lineSpacing,
                     uint32_t verticalAlignment) const;

    float m_size = 0.0f;
    // The smallest advance of a glyph (0 without glyphs).
    float m_minAdvance = 0.0f;
    // The glyph of U+FFFD, drawn for characters the font lacks when it has
    // no code boxes (null when it has none).
    const CMFontGlyph* m_replacement = nullptr;
    // [0] four digits (a UTF-16 unit), [1] six (a surrogate pair's code
    // point); both without frames in a font without boxes.
    CodeBox m_boxes[2];
    std::map<char16_t, CMCountedPtr<CMFontGlyph>> m_glyphs;
    CMRenderDevice* m_device;
};
