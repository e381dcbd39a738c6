#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "engine/app/ui_element.h"
#include "engine/graphics/resource.h"

class CMGridViewport;
class CMLabel;
class CMNineSliceFrame;
class CMSound;
class CMSpriteControl;
class CMVerticalScrollBar;

// A one-line selector that opens a list of rows below (or above) itself.
// While open it lifts itself into the root of the element tree (drawn in
// front of everything) and is the window manager's popup and modal element;
// closing puts it back. kChange when the selection changes (and on Clear),
// kClick on every left release it receives (WasRowPicked tells a pick apart).
//
// The selected index -1 stands for the custom text (a value that is not one
// of the items, shown in red).
class CMListBoxBase : public CMUiElement
{
public:
    // Room inside the list's frame above the first row and below the last:
    // a row's letters take nearly all of its height, and the foot of a "p"
    // in the last row touched the frame's lower border (and crossed it on a
    // display whose pixels are larger than a unit), the capitals of the
    // first its upper one. A row's letters hang from its top, where the font
    // leaves a little room above them, and reach down to its foot: below
    // the last row the frame keeps that much more, so that its letters stand
    // as clear of the lower border as the first row's of the upper one.
    static constexpr float kListPaddingAbove = 3.0f;
    static constexpr float kListPaddingBelow = 5.0f;
    static constexpr float kListPaddingTotal = kListPaddingAbove + kListPaddingBelow;

    ~CMListBoxBase() override;

    // Stores and arranges the parts (the label goes into the caption
    // element, the rows viewport into the list frame element), then closes
    // and lays out.
    void Attach(CMUiElement* captionElement, CMUiElement* toggleButton, CMUiElement* listFrameElement,
                CMVerticalScrollBar* scrollBar, CMLabel* label);

    // Without a key the item's key is the empty text.
    void AddItem(const std::u16string& text) { AddItem(text, std::u16string()); }
    void AddItem(const std::u16string& text, const std::u16string& key);
    void SetCustomText(const std::u16string& text, const std::u16string& key);
    // The index clamped to the items (-1 and anything past them: the last);
    // kChange when that differs from the current selection.
    void Select(int32_t index);
    bool SelectByText(const std::u16string& text);
    bool SelectByKey(const std::u16string& key);
    int32_t GetSelectedIndex() const { return m_selectedIndex; }
    // The custom pair for -1, the empty text past the items.
    std::u16string GetSelectedText() const;
    std::u16string GetSelectedKey() const;
    uint32_t GetCount() const { return static_cast<uint32_t>(m_rows.size()); }
    // None and the empty text past the items.
    CMUiElement* GetRow(uint32_t index) const;
    std::u16string GetItemText(uint32_t index) const;
    void Clear();
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    // The first shown row of the open list (restored by some screens).
    uint32_t GetScrollPosition() const;
    void SetScrollPosition(uint32_t position);

    void SetOpen(bool open);
    bool IsOpen() const { return m_open; }
    // Whether the last left release picked a row: kClick also follows the
    // release that opens the list, or one beside it.
    bool WasRowPicked() const { return m_rowPicked; }
    void LayoutList(bool scrollBarNeeded);
    void SetVisualState(uint32_t state);
    uint32_t GetHighlightedRow() const { return m_highlightedRow; }
    CMGridViewport* GetViewport() const { return m_viewport.Get(); }
    CMVerticalScrollBar* GetScrollBar() const { return m_scrollBar; }
    CMUiElement* GetCaptionElement() const { return m_captionElement; }
    CMUiElement* GetListFrameElement() const { return m_listFrameElement; }
    // The toggle button's kClick.
    void OnToggleButtonClick(int32_t unused = 0);

    bool OnLeftDown(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnLeftUp(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnMouseMove(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnMouseEnter(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnMouseLeave(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnWheel(float x, float y, float notches, int16_t keyState, uint8_t modifiers) override;
    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;
    void OnCancel() override;

    virtual void ShowHighlighted();
    virtual void ShowNormal();
    virtual void ShowPressed();
    virtual void UnhighlightRow(uint32_t row);
    virtual void HighlightRow(uint32_t row);
    virtual CMUiElement* CreateRow(const std::u16string& text) = 0;
    virtual void SetCaption(const std::u16string& text) = 0;
    virtual void ShowEnabled(bool enabled) = 0;

protected:
    CMListBoxBase(CMWindowManager* windowManager, float x, float y, float textWidth, float buttonWidth,
                  float height, float rowHeight, uint32_t visibleRows, bool opensUpward);

    float GetTextWidth() const { return m_textWidth; }
    float GetButtonWidth() const { return m_buttonWidth; }
    float GetBoxHeight() const { return m_height; }
    float GetRowHeight() const { return m_rowHeight; }
    uint32_t GetVisibleRows() const { return m_visibleRows; }

private:
    // Selects the first item whose text or key in `values` is `value`;
    // false when there is none.
    bool SelectFirst(const std::vector<std::u16string>& values, const std::u16string& value);
    uint32_t ShownRows() const;
    // The row under an absolute point of the open list, or -1.
    int64_t RowAt(float x, float y) const;
    void MoveHighlight(uint32_t row);
    void ReleaseRoles();
    bool IsInside(const CMUiElement* element, float x, float y) const;

    CMLabel* m_label = nullptr;
    CMUiElement* m_captionElement = nullptr;
    CMUiElement* m_toggleButton = nullptr;
    CMUiElement* m_listFrameElement = nullptr;
    CMVerticalScrollBar* m_scrollBar = nullptr;
    CMCountedPtr<CMGridViewport> m_viewport;
    std::vector<CMCountedPtr<CMUiElement>> m_rows;
    std::vector<std::u16string> m_texts;
    std::vector<std::u16string> m_keys;
    int32_t m_selectedIndex = 0;
    uint32_t m_visibleRows;
    uint32_t m_highlightedRow = 0;
    bool m_open = false;
    bool m_dragging = false;
    bool m_pressed = false;
    bool m_rowPicked = false;
    uint32_t m_scrollStamp;
    float m_textWidth;
    float m_buttonWidth;
    float m_height;
    float m_rowHeight;
    uint32_t m_visualState = 0;
    bool m_opensUpward;
    CMUiElement* m_savedParent = nullptr;
    std::u16string m_customText;
    std::u16string m_customKey;
    bool m_enabled = true;
};

// The drop-down list's look: a framed caption, a framed list with row labels
// and a scroll bar when the rows do not fit; rows in 0xFFFF77, the
// highlighted one in 0x77FFFF, a custom value in red.
class CMDropDownList : public CMListBoxBase
{
public:
    CMDropDownList(CMWindowManager* windowManager, float x, float y, float width, uint32_t visibleRows,
                   bool opensUpward, float height, float rowHeight);
    ~CMDropDownList() override;

    CMLabel* GetCaptionLabel() const { return m_caption.Get(); }

    void ShowHighlighted() override;
    void ShowNormal() override;
    void ShowPressed() override;
    void UnhighlightRow(uint32_t row) override;
    void HighlightRow(uint32_t row) override;
    CMUiElement* CreateRow(const std::u16string& text) override;
    void SetCaption(const std::u16string& text) override;
    void ShowEnabled(bool enabled) override;

private:
    CMCountedPtr<CMLabel> m_caption;
    CMCountedPtr<CMVerticalScrollBar> m_bar;
    CMCountedPtr<CMSpriteControl> m_captionControl;
    CMCountedPtr<CMNineSliceFrame> m_captionFrame;
    CMCountedPtr<CMSpriteControl> m_listControl;
    CMCountedPtr<CMNineSliceFrame> m_listFrame;
    CMResourceRef<CMSound> m_highlightSound;
    CMResourceRef<CMSound> m_pressSound;
    float m_width;
    float m_captionSize;
};

// A drop-down list filled from a fixed listing and an observed folder
// listing (whose names get the custom marker "*" in their keys), refilled
// whenever the observed listing changes. A selected entry that disappears
// stays shown as its name followed by "?" in red, with its key.
class CMBoundDropDownList : public CMDropDownList, public CMFileListListener
{
public:
    CMBoundDropDownList(CMWindowManager* windowManager, float x, float y, float width, uint32_t visibleRows,
                        bool opensUpward);
    ~CMBoundDropDownList() override;

    void SetFixedList(CMFileList* list) { m_fixedList = list; }
    void Bind(CMFileList* list);
    void Unbind();
    void SelectValue(const std::u16string& name, bool custom);
    void OnListChanged(CMFileList& list) override;

private:
    CMFileList* m_fixedList = nullptr;
    CMFileList* m_boundList = nullptr;
};
