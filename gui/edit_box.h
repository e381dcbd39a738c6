#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "engine/graphics/resource.h"
#include "gui/edit_core.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"

class CMNineSliceFrame;
class CMSound;
class CMSpriteQuad;

// The blinking caret: "|" in the default font, its alpha a triangle wave of
// the frame time that fades from 255 to 1 and back every 256 ms.
class CMCaretLabel : public CMLabel
{
public:
    CMCaretLabel(CMWindowManager* windowManager, float x, float y);
    void Update() override;
};

// The look shared by the two edit boxes: a frame two screen pixels thick, a
// label that shows the text from its first shown character on, the caret and
// a selection box behind the text. The shown part jumps by the scroll step
// (one 48th of the width, at least 1) when the caret would leave it.
// Positions given to the display operations are positions in the shown text.
class CMFramedEditField : public CMEditCore
{
public:
    ~CMFramedEditField() override;

    void ResetScroll() override;
    void ShowText(const std::u16string& text) override;
    void PlaceCaret(uint32_t position) override;
    uint32_t PositionFromX(float x) override;
    void ShowCaret(bool on) override;
    bool CanShowChar(char16_t character) const override;
    void ShowSelection(uint32_t from, uint32_t to) override;
    void ScrollLeft() override;
    void ScrollRight() override;

    CMLabel* GetTextLabel() const { return m_textLabel.Get(); }
    CMCaretLabel* GetCaret() const { return m_caret.Get(); }
    CMSpriteControl* GetSelectionBox() const { return m_selectionBox.Get(); }
    CMNineSliceFrame* GetFrame() const { return m_frame.Get(); }
    uint32_t GetFirstShown() const { return m_firstShown; }
    uint32_t GetScrollStep() const { return m_scrollStep; }

protected:
    // What tells the two looks apart.
    struct Style
    {
        CMSheetRect centre;       // the frame's middle cell
        uint32_t selectionColour; // the selection box's tint (alpha 144)
        float textInset;          // the label's maximum width is the width less this
        float scrollMargin;       // the caret keeps this far from the right border
        bool scrollAtMargin;      // whether reaching the margin already scrolls
        bool caretBeforeGap;      // whether the caret stands left of the glyph gap
    };

    CMFramedEditField(CMWindowManager* windowManager, uint32_t maxLength, float x, float y, float width,
                      float height, const Style& style);

    // Adds the caret in front of the labels; the subclass calls it once its
    // own labels are in.
    void FinishConstruction();

    // The width of the first `count` shown characters.
    float ShownWidth(uint32_t count) const;
    // How many characters the label shows.
    uint32_t ShownCount() const;
    // The stored text as shown.
    std::u16string ShownText() const { return FormatText(GetRawText()); }
    // The width the shown text may take before the field scrolls.
    float GetTextRoom() const;

private:
    Style m_style;
    CMCountedPtr<CMNineSliceFrame> m_frame;
    CMCountedPtr<CMLabel> m_textLabel;
    CMCountedPtr<CMCaretLabel> m_caret;
    CMCountedPtr<CMSpriteControl> m_selectionBox;
    CMCountedPtr<CMSpriteQuad> m_selectionSprite;
    uint32_t m_firstShown = 0;
    uint32_t m_scrollStep;
};

// The framed text field of the game: 0xCCCCCC idle, 0xFFFFFF while hovered,
// sounds on hover and on the press that starts editing, and an optional faint
// hint shown while the field is empty and has no keyboard focus.
class CMEditBox : public CMFramedEditField
{
public:
    // The hint may be null (no hint).
    CMEditBox(CMWindowManager* windowManager, uint32_t maxLength, float x, float y, float width, float height,
              const char16_t* hint = nullptr);
    ~CMEditBox() override;

    void ShowEditing(bool withSound) override;
    void ShowIdle() override;
    void ShowHover(bool on) override;
    void ShowText(const std::u16string& text) override;

    // Null without a hint.
    CMLabel* GetHint() const { return m_hint.Get(); }

    // Writes the text (and the hint) smaller where needed so that `longest`,
    // the longest value the owner shows, fits whole instead of scrolling.
    void FitText(const std::u16string& longest);

private:
    CMResourceRef<CMSound> m_highlightSound;
    CMResourceRef<CMSound> m_pressSound;
    CMCountedPtr<CMLabel> m_hint;
};

// The chat input line's look: a filled background, no sounds, no hover,
// editing or idle look; a new size resizes the frame and the shown text.
class CMChatEditBox : public CMFramedEditField
{
public:
    CMChatEditBox(CMWindowManager* windowManager, uint32_t maxLength, float x, float y, float width,
                  float height);
    ~CMChatEditBox() override;

    void OnResized() override;
};
