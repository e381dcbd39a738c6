#pragma once

#include <cstdint>
#include <string>

#include "gui/sprite_control.h"

// The editing engine of every single-line text field: the text, the keys
// and their effects, typed characters and their filter, the maximum length,
// the cursor and the selection, mouse selection with scrolling while the
// pointer is past the field's ends, the clipboard, focus, and the events kChange
// (value changed), kEnter and kEscape. It draws nothing: every
// visible effect goes through the display operations, which the framed
// edit boxes implement.
//
// Positions are character indices, 0 to the length (the boundary before the
// character of that index). The selection runs between its start (the
// anchor) and its end (the moving end); equal values mean none.
//
// A field is idle (0) or editing (1). Only an editing field takes keys and
// typed characters; a type-ahead field also takes them while idle and wakes
// on the first one.
class CMEditCore : public CMSpriteControl
{
public:
    enum Key : uint32_t
    {
        kBackspace = 0x08,
        kEnter = 0x0D,
        kEscape = 0x1B,
        kEnd = 0x23,
        kHome = 0x24,
        kLeft = 0x25,
        kRight = 0x27,
        kInsert = 0x2D,
        kDelete = 0x2E,
        kKeyA = 0x41,
        kKeyC = 0x43,
        kKeyV = 0x56,
        kKeyX = 0x58
    };
    enum Modifier : uint8_t
    {
        kShift = 1,
        kCtrl = 2,
        kAlt = 4
    };

    // A maximum length of 0 means no limit.
    CMEditCore(CMWindowManager* windowManager, uint32_t maxLength, float x, float y, float width,
               float height);
    ~CMEditCore() override;

    // Settings.
    // The characters that may be entered; empty allows all.
    void SetAllowedCharacters(const std::u16string& characters) { m_allowed = characters; }
    // 0 typed characters to lower case, 1 to upper case, 2 as typed.
    void SetCaseMode(uint32_t mode) { m_caseMode = mode; }
    // kChange after every edit instead of only when editing ends.
    void SetNotifyEachChange(bool on) { m_notifyEachChange = on; }
    // Takes keys and characters while idle, waking on the first.
    void SetTypeAhead(bool on) { m_typeAhead = on; }
    // A press on the idle field empties it.
    void SetClearOnClick(bool on) { m_clearOnClick = on; }
    // Off: no Delete, no selection with Shift or the mouse, no clipboard.
    void SetSelectionEnabled(bool on) { m_selectionEnabled = on; }
    // Always editing: Enter only reports, Escape and presses outside are
    // ignored, the keyboard focus is not used.
    void SetAlwaysActive(bool on);

    // Text, cursor and selection.
    // Filters the text, cuts it to the maximum length, puts the cursor at its
    // end and shows it from its start; kChange when notify is set or with
    // notify-each-change.
    void SetText(const std::u16string& text, bool notify);
    // The value for the owner: the stored text as the field shows it.
    std::u16string GetText() const;
    const std::u16string& GetRawText() const { return m_text; }
    uint32_t GetCursor() const { return m_cursor; }
    // Cut to the length; the selection is not touched.
    void SetCursor(uint32_t position);
    uint32_t GetSelectionStart() const { return m_selectionStart; }
    uint32_t GetSelectionEnd() const { return m_selectionEnd; }
    // Both ends are cut to the length; shows the selection when either end
    // changes.
    void SetSelection(uint32_t start, uint32_t end);
    // Whether the user changed the field since the last call.
    bool TakeTouched();

    // Focus and state. On: the keyboard focus, the cursor at the end, the
    // caret shown, editing. Off: idle. Ignored while always active.
    void SetKeyboardFocus(bool on);
    void SetEditingState(uint32_t state, bool withSound);
    uint32_t GetEditingState() const { return m_editingState; }
    uint32_t GetMaxLength() const { return m_maxLength; }
    bool IsAlwaysActive() const { return m_alwaysActive; }
    bool IsMouseSelecting() const { return m_mouseSelecting; }
    int32_t GetDragDirection() const { return m_dragDirection; }

    // The filter of typed, pasted and set text: the case mode, then refused
    // (0) when the field cannot show the character or it is not allowed.
    char16_t FilterChar(char16_t character) const;
    std::u16string FilterText(const std::u16string& text) const;
    // Whether characters the field cannot draw were left out of what was
    // typed, pasted or set since the text was last set (that set included)
    // or last emptied, so that the owner can tell the player the text is not
    // all they typed.
    bool HasLeftOut() const { return m_leftOut; }

    bool OnLeftDown(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnLeftUp(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnMouseMove(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnMouseEnter(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnMouseLeave(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnWheel(float x, float y, float notches, int16_t keyState, uint8_t modifiers) override;
    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;
    bool OnChar(char16_t character, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;
    void OnCancel() override;
    void Update() override;

    // The display operations.
    virtual void ResetScroll();
    virtual void ShowEditing(bool withSound);
    virtual void ShowIdle();
    virtual void ShowHover(bool on);
    virtual void ShowText(const std::u16string& text);
    virtual void PlaceCaret(uint32_t position);
    // The position nearest to the absolute x.
    virtual uint32_t PositionFromX(float x) = 0;
    virtual void ShowCaret(bool on);
    // Whether the field can draw the character; nothing can be typed until a
    // field class answers.
    virtual bool CanShowChar(char16_t character) const;
    virtual void ShowSelection(uint32_t from, uint32_t to);
    virtual void ScrollLeft();
    virtual void ScrollRight();
    // The text in the form shown and returned to callers.
    virtual std::u16string FormatText(const std::u16string& text) const;

private:
    bool HasSelection() const { return m_selectionStart != m_selectionEnd; }
    char16_t ApplyCaseMode(char16_t character) const;
    // Whether the allowed characters take the character (all do without a set).
    bool IsAllowed(char16_t character) const;
    // Whether the filter refuses a character of the text only because the
    // field cannot draw it (control codes are no text to leave out).
    bool LeavesOut(const std::u16string& text) const;
    uint32_t SelectionLow() const;
    uint32_t SelectionHigh() const;
    // Every erasure of characters goes through here: the cursor and the
    // selection ends that would point past the shortened text are cut to its
    // length, so that between edits no position lies outside the text.
    void EraseText(uint32_t from, uint32_t to);
    // Erases the selected characters and puts the cursor at their start;
    // false without a selection.
    bool EraseSelection();
    // Once the text is empty, nothing of it stands to be told about.
    void ForgetLeftOutOnceEmpty();
    bool WakesTypeAhead(uint32_t key, uint8_t modifiers) const;
    void Wake();
    void LeaveEditing();
    bool MoveHorizontally(bool left, uint16_t repeat, uint8_t modifiers);
    bool MoveToEnd(bool home, uint8_t modifiers);
    // The cursor placed; the selection from the anchor when extending, else
    // none; touched.
    bool FinishMove(uint32_t cursor, bool extend, uint32_t anchor);
    bool Backspace(uint16_t repeat, uint8_t modifiers);
    bool Delete(uint16_t repeat);
    // Reports and shows a change of the text, with the cursor and the given
    // selection.
    void ShowEdit(uint32_t selectionStart, uint32_t selectionEnd);
    // Shows the deletion with no selection when it erased the selection.
    void FinishDeletion(bool selectionErased);
    // The selected characters, as shown, onto the clipboard.
    void CopySelection();
    bool Cut();
    bool Copy();
    bool Paste(uint16_t repeat);
    bool Enter();
    bool Escape();
    // Fires kChange when notify-each-change is `eachChange`: true for the
    // edits that report at once, false for the end of editing.
    void Notify(bool eachChange);

    uint32_t m_editingState = 0;
    std::u16string m_allowed;
    uint32_t m_caseMode = 2;
    std::u16string m_text;
    uint32_t m_maxLength;
    uint32_t m_cursor = 0;
    uint32_t m_selectionStart = 0;
    uint32_t m_selectionEnd = 0;
    bool m_alwaysActive = false;
    bool m_touched = true;
    bool m_notifyEachChange = false;
    bool m_typeAhead = false;
    bool m_clearOnClick = false;
    bool m_mouseSelecting = false;
    int32_t m_dragDirection = 0;
    uint32_t m_dragTime = 0;
    bool m_selectionEnabled = true;
    bool m_leftOut = false;
};
