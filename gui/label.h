#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/counted_ptr.h"
#include "engine/graphics/resource.h"
#include "gui/sprite_control.h"

class CMBitmapFont;
class CMSpriteGroup;

// A text drawn with a bitmap font. The position is the text's anchor; the
// alignments, spacing, line spacing and limits are those of
// CMBitmapFont::CreateTextDrawable. Layout is lazy: a label that is not on
// screen only notes that its text changed and lays out when it is next
// shown. After a layout the element's size is -1 x -1 (natural), so the
// mouse never hits a label and a clipping parent judges it by its anchor.
class CMLabel : public CMSpriteControl
{
public:
    // Takes the font from the device's font manager (its errors pass on);
    // does not lay out.
    CMLabel(CMWindowManager* windowManager, float x, float y, const std::u16string& text,
            const std::u16string& fontFile, float size, uint32_t colour, float spacing, float lineSpacing,
            uint32_t horizontalAlignment, uint32_t verticalAlignment, float maxWidth, float maxHeight);
    ~CMLabel() override;

    // Nothing happens for the current text; a new text is laid out at once
    // while the label is shown, else when it is next shown.
    void SetText(const std::u16string& text);
    const std::u16string& GetText() const { return m_text; }
    // Lays out at once, shown or not, when the width changes.
    void SetMaxWidth(float width);
    float GetMaxWidth() const { return m_maxWidth; }
    // A new text size lays out at once while the label is shown, else when it
    // is next shown.
    void SetTextSize(float size);
    // The size, at most `size`, at which the longest line of `text` takes no
    // more than `room` across.
    float GetSizeToFit(const std::u16string& text, float size, float room) const;
    // Takes smaller letters, where it must, so that a left-aligned text ends
    // at `right` at the latest: our font is wider than the room some screens
    // leave a caption before the control beside it.
    void FitTextBefore(float right);
    // A new text size that leaves the text's middle where it was, whatever
    // the vertical alignment, so that it stays in line with its neighbours.
    void SetTextSizeInPlace(float size);

    // A width above 0 breaks the shown text into lines of at most that width,
    // at blanks where it can (a word too long for a line is broken where it
    // must); GetText keeps the text as given. 0 breaks nothing.
    void SetWrapWidth(float width);
    float GetWrapWidth() const { return m_wrapWidth; }
    // The text as laid out, with the line breaks the wrap width adds and the
    // cut of the clip width.
    std::u16string GetShownText() const;

    // A width above 0 holds the label to one line of at most that width, as a
    // list cell to its column: a text that is wider, or has more than one
    // line, shows as much of its start as fits followed by "..."; GetText
    // keeps the text as given. Only the characters that fit are looked at, so
    // a text of any length lays out as fast as a short one. 0 cuts nothing.
    void SetClipWidth(float width);
    float GetClipWidth() const { return m_clipWidth; }
    // The width of the first line as drawn (after the clip width's cut).
    float GetShownLineWidth() const;

    // The font's offsets (X, Y) before character `column` of line `line`.
    std::pair<float, float> MeasureText(uint32_t column, uint32_t line) const;
    // The width of that line of the text (for centred text half of it).
    float GetTextWidth(uint32_t line) const;
    // The on-screen width of one glyph gap.
    float GetSpacingWidth() const;
    bool HasGlyph(char16_t character) const;

    void OnVisibilityChanged() override;

    CMBitmapFont* GetFont() const { return m_font.Get(); }
    float GetTextSize() const { return m_size; }
    // Null before the first layout.
    CMSpriteGroup* GetTextDrawable() const { return m_textDrawable.Get(); }
    bool IsLaidOut() const { return m_laidOut; }
    // Layouts of this label, and of every label (the benchmarks count them).
    uint32_t GetLayoutCount() const { return m_layouts; }
    static uint64_t GetTotalLayoutCount() { return s_totalLayouts; }

private:
    // A hidden label lays its text out only once it shows.
    void LayOutWhenShown();
    void LayOut();
    // The text cut to the clip width (the text itself when it fits).
    std::u16string ClipToWidth(const std::u16string& text) const;

    CMCountedPtr<CMSpriteGroup> m_textDrawable;
    CMResourceRef<CMBitmapFont> m_font;
    std::u16string m_text;
    float m_size;
    float m_spacing;
    float m_lineSpacing;
    uint32_t m_horizontalAlignment;
    uint32_t m_verticalAlignment;
    float m_maxWidth;
    float m_maxHeight;
    float m_wrapWidth = 0.0f;
    float m_clipWidth = 0.0f;
    bool m_laidOut = false;
    uint32_t m_layouts = 0;
    static uint64_t s_totalLayouts;
};

// The text as a label of that font, size and spacing with a clip width of
// `width` shows it (CMLabel::SetClipWidth): the text itself when its first
// line is all of it and fits, else as much of its start as fits followed by
// "...". Only the characters that fit are looked at.
std::u16string CutTextToWidth(const CMBitmapFont& font, float size, float spacing, const std::u16string& text,
                              float width);

// The title at the top left of every menu screen: the default font at size
// 28 in 0xFFFF00 at (30, 92), spacing 5, cut with "..." 30 units before the
// screen's right edge.
class CMScreenTitleLabel : public CMLabel
{
public:
    CMScreenTitleLabel(CMWindowManager* windowManager, const std::u16string& text);
};
