/*
 * Holds the text, cursor and selection of an edit field and turns keys, characters and mouse input
 * into changes to them. Incoming text passes the case, glyph and allowed-character filter before
 * it is stored, and cursor and selection ends are kept within its length. The stored state is then
 * pushed to virtual display operations, which do nothing here and are filled in by a subclass.
 * Editing state 1 means editing and 0 idle; a type-ahead field can be woken from idle by a key,
 * and an always-active one does not leave editing through Enter, Escape or a press outside.
 */
#include "gui/edit_core.h"

#include <algorithm>

#include "core/case_table.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "gui/clipboard.h"

namespace
{

constexpr uint32_t kDragStepMs = 20;

// One character through the program's case tables (ASCII before they are
// loaded).
char16_t ConvertCase(char16_t character, bool upper)
{
    CMCaseTable* table = upper ? gUpperCaseTable : gLowerCaseTable;
    if (table != nullptr)
    {
        const std::u16string converted = table->Convert(std::u16string_view(&character, 1));
        // A conversion that yields several characters is dropped in favour of the original, so one
        // typed character stays one stored character.
        return converted.size() == 1 ? converted[0] : character;
    }
    if (upper && character >= u'a' && character <= u'z')
        return static_cast<char16_t>(character - u'a' + u'A');
    if (!upper && character >= u'A' && character <= u'Z')
        return static_cast<char16_t>(character - u'A' + u'a');
    return character;
}

bool IsSpace(char16_t character)
{
    return character == u' ';
}

} // namespace

// A maximum length of 0 means no limit.
CMEditCore::CMEditCore(CMWindowManager* windowManager, uint32_t maxLength, float x, float y, float width,
                       float height)
    : CMSpriteControl(windowManager, nullptr, x, y, width, height), m_maxLength(maxLength)
{
}

CMEditCore::~CMEditCore() = default;

// An always-active field ignores SetKeyboardFocus, so its editing state and caret are set directly
// here.
void CMEditCore::SetAlwaysActive(bool on)
{
    m_alwaysActive = on;
    SetEditingState(on ? 1 : 0, false);
    ShowCaret(on);
}

uint32_t CMEditCore::SelectionLow() const
{
    return std::min(m_selectionStart, m_selectionEnd);
}

uint32_t CMEditCore::SelectionHigh() const
{
    return std::max(m_selectionStart, m_selectionEnd);
}

// Edits call this with true, and Enter or a press outside with false. A field thus reports either
// each edit or the end of editing, depending on its mode, but not both.
void CMEditCore::Notify(bool eachChange)
{
    if (eachChange == m_notifyEachChange)
        FireEvent(CMUiEvent::kChange);
}

// Mode 0 makes lower case, mode 1 upper case, and other values leave the character alone.
char16_t CMEditCore::ApplyCaseMode(char16_t character) const
{
    if (m_caseMode == 0)
        return ConvertCase(character, false);
    if (m_caseMode == 1)
        return ConvertCase(character, true);
    return character;
}

bool CMEditCore::IsAllowed(char16_t character) const
{
    // An empty list allows every character.
    return m_allowed.empty() || m_allowed.find(character) != std::u16string::npos;
}

// Returns 0 for a rejected character. Case is converted first, so with upper case and an allowed
// list of "ABC" a typed "a" is kept as "A".
char16_t CMEditCore::FilterChar(char16_t character) const
{
    const char16_t converted = ApplyCaseMode(character);
    if (!CanShowChar(converted) || !IsAllowed(converted))
        return 0;
    return converted;
}

std::u16string CMEditCore::FilterText(const std::u16string& text) const
{
    std::u16string filtered;
    filtered.reserve(text.size());
    for (char16_t character : text)
    {
        if (const char16_t kept = FilterChar(character))
            filtered.push_back(kept);
    }
    return filtered;
}

// Tells whether the text holds a character that the field's rules allow but the font cannot show.
// Control characters and characters outside the allowed list do not count.
bool CMEditCore::LeavesOut(const std::u16string& text) const
{
    for (const char16_t character : text)
    {
        if (character < 0x20 || character == 0x7F)
            continue;
        const char16_t converted = ApplyCaseMode(character);
        if (IsAllowed(converted) && !CanShowChar(converted))
            return true;
    }
    return false;
}

void CMEditCore::SetText(const std::u16string& text, bool notify)
{
    // Must look at the text as given, because the filter on the next line removes the very
    // characters it searches for.
    m_leftOut = LeavesOut(text);
    m_text = FilterText(text);
    if (m_maxLength != 0 && m_text.size() > m_maxLength)
        m_text.resize(m_maxLength);
    const auto length = static_cast<uint32_t>(m_text.size());
    m_selectionStart = std::min(m_selectionStart, length);
    m_selectionEnd = std::min(m_selectionEnd, length);
    m_cursor = length;
    // The scroll goes back first, since ShowText cuts the text at the scroll position and
    // PlaceCaret then measures what is shown.
    ResetScroll();
    ShowText(m_text);
    PlaceCaret(m_cursor);
    // Called directly because SetSelection returns early when the ends are unchanged, yet the text
    // under them is new.
    ShowSelection(m_selectionStart, m_selectionEnd);
    if (notify || m_notifyEachChange)
        FireEvent(CMUiEvent::kChange);
}

std::u16string CMEditCore::GetText() const
{
    return FormatText(m_text);
}

void CMEditCore::SetCursor(uint32_t position)
{
    m_cursor = std::min(position, static_cast<uint32_t>(m_text.size()));
    PlaceCaret(m_cursor);
}

// Start is the fixed end and may lie after end; SelectionLow and SelectionHigh put them in order.
// Unchanged ends are not redrawn.
void CMEditCore::SetSelection(uint32_t start, uint32_t end)
{
    const auto length = static_cast<uint32_t>(m_text.size());
    start = std::min(start, length);
    end = std::min(end, length);
    if (start == m_selectionStart && end == m_selectionEnd)
        return;
    m_selectionStart = start;
    m_selectionEnd = end;
    ShowSelection(start, end);
}

// Reading clears the mark, so one touch is reported once.
bool CMEditCore::TakeTouched()
{
    const bool touched = m_touched;
    m_touched = false;
    return touched;
}

void CMEditCore::SetKeyboardFocus(bool on)
{
    if (m_alwaysActive)
        return;
    if (on)
    {
        // The base version is named because this override would call itself.
        CMUiElement::SetKeyboardFocus(true);
        m_cursor = static_cast<uint32_t>(m_text.size());
        PlaceCaret(m_cursor);
        ShowCaret(true);
        SetSelection(0, 0);
        SetEditingState(1, false);
    }
    else
    {
        CMUiElement::SetKeyboardFocus(false);
        SetSelection(0, 0);
        SetEditingState(0, false);
        // Comes last because clearing a selection while the state is still 1 can make the display
        // show the caret again.
        ShowCaret(false);
    }
}

// The sound flag matters for state 1 alone; going idle ignores it.
void CMEditCore::SetEditingState(uint32_t state, bool withSound)
{
    m_editingState = state;
    if (state == 0)
        ShowIdle();
    else if (state == 1)
        ShowEditing(withSound);
}

// Needs from <= to, as the length is an unsigned difference. The cursor is only cut to the new
// length, so callers that erase before it must move it themselves.
void CMEditCore::EraseText(uint32_t from, uint32_t to)
{
    m_text.erase(from, to - from);
    const auto length = static_cast<uint32_t>(m_text.size());
    m_cursor = std::min(m_cursor, length);
    SetSelection(m_selectionStart, m_selectionEnd);
}

bool CMEditCore::EraseSelection()
{
    if (!HasSelection())
        return false;
    // Read before the erasure, which may cut the selection ends. The ends are not cleared: erasing
    // 2 to 5 of an 11-character text leaves them at 2 and 5, so callers must reset the selection
    // afterwards.
    const uint32_t low = SelectionLow();
    EraseText(low, SelectionHigh());
    m_cursor = low;
    ForgetLeftOutOnceEmpty();
    return true;
}

void CMEditCore::ForgetLeftOutOnceEmpty()
{
    // What was left out went with the text typed around it: a name typed
    // anew is all the player typed.
    if (m_text.empty())
        m_leftOut = false;
}

void CMEditCore::LeaveEditing()
{
    CMUiElement::SetKeyboardFocus(false);
    SetSelection(0, 0);
    SetEditingState(0, true);
    ShowCaret(false);
}

// Brings an idle type-ahead field into editing without moving the cursor, unlike SetKeyboardFocus,
// which puts it at the end of the text.
void CMEditCore::Wake()
{
    SetSelection(0, 0);
    SetEditingState(1, false);
    CMUiElement::SetKeyboardFocus(true);
    ShowCaret(true);
}

// Lists the keys that may wake an idle field. Moving and deleting need some text, so an empty
// field leaves those keys unhandled, while pasting works on an empty one too.
bool CMEditCore::WakesTypeAhead(uint32_t key, uint8_t modifiers) const
{
    const bool hasText = !m_text.empty();
    switch (key)
    {
    case kLeft:
    case kRight:
    case kHome:
    case kEnd:
    case kDelete:
    case kBackspace:
        return hasText;
    case kKeyA:
        return modifiers == kCtrl && m_selectionEnabled && hasText;
    case kKeyV:
        return modifiers == kCtrl && m_selectionEnabled;
    case kInsert:
        return modifiers == kShift && m_selectionEnabled;
    default:
        return false;
    }
}

// Returns whether the key was handled. An idle field takes keys only in type-ahead mode, and is
// woken before the key acts so that one press does both.
bool CMEditCore::OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t, uint8_t modifiers)
{
    if (m_editingState != 1 && !m_typeAhead)
        return false;
    if (m_editingState != 1)
    {
        if (!WakesTypeAhead(key, modifiers))
            return false;
        Wake();
    }
    switch (key)
    {
    case kLeft:
        return MoveHorizontally(true, repeatCount, modifiers);
    case kRight:
        return MoveHorizontally(false, repeatCount, modifiers);
    case kHome:
        return MoveToEnd(true, modifiers);
    case kEnd:
        return MoveToEnd(false, modifiers);
    case kBackspace:
        return Backspace(repeatCount, modifiers);
    case kDelete:
        if (!m_selectionEnabled)
            return false;
        return modifiers == kShift ? Cut() : Delete(repeatCount);
    case kKeyX:
        return modifiers == kCtrl && m_selectionEnabled && Cut();
    case kKeyC:
        return modifiers == kCtrl && m_selectionEnabled && Copy();
    case kKeyV:
        return modifiers == kCtrl && m_selectionEnabled && Paste(repeatCount);
    case kInsert:
        return modifiers == kShift && m_selectionEnabled && Paste(repeatCount);
    case kKeyA:
        if (modifiers != kCtrl || !m_selectionEnabled)
            return false;
        SetSelection(0, static_cast<uint32_t>(m_text.size()));
        return true;
    case kEnter:
        return Enter();
    case kEscape:
        return Escape();
    default:
        return false;
    }
}

bool CMEditCore::MoveHorizontally(bool left, uint16_t repeat, uint8_t modifiers)
{
    const bool extend = m_selectionEnabled && (modifiers & kShift) != 0 && (modifiers & kAlt) == 0;
    // A cleared selection is stored as 0, 0 rather than at the cursor, so a new one must be
    // anchored at the cursor. With the cursor at 4, Shift+Right selects 4 to 5, and a second press
    // keeps the start at 4 and selects 4 to 6.
    const uint32_t anchor = extend && !HasSelection() ? m_cursor : m_selectionStart;
    const auto length = static_cast<uint32_t>(m_text.size());
    uint32_t cursor = m_cursor;
    if ((modifiers & kCtrl) != 0 && (modifiers & kAlt) == 0)
    {
        // Each repeat crosses the spaces next to the cursor and then one word. In "ab cd", going
        // left from 5 stops at 3 and then at 0; going right from 0 stops at 2 and then at 5.
        for (uint32_t i = 0; i < repeat; ++i)
        {
            if (left)
            {
                while (cursor > 0 && IsSpace(m_text[cursor - 1]))
                    --cursor;
                while (cursor > 0 && !IsSpace(m_text[cursor - 1]))
                    --cursor;
            }
            else
            {
                while (cursor < length && IsSpace(m_text[cursor]))
                    ++cursor;
                while (cursor < length && !IsSpace(m_text[cursor]))
                    ++cursor;
            }
        }
    }
    else if (left)
    {
        // Compared before subtracting because the values are unsigned: 3 minus a repeat of 5 must
        // give 0, not wrap.
        cursor = cursor > repeat ? cursor - repeat : 0;
    }
    else
    {
        cursor = std::min(length, cursor + repeat);
    }
    return FinishMove(cursor, extend, anchor);
}

bool CMEditCore::MoveToEnd(bool home, uint8_t modifiers)
{
    // Only Shift alone extends here (Ctrl+Shift does not).
    const bool extend = m_selectionEnabled && modifiers == kShift;
    const uint32_t anchor = extend && !HasSelection() ? m_cursor : m_selectionStart;
    return FinishMove(home ? 0 : static_cast<uint32_t>(m_text.size()), extend, anchor);
}

bool CMEditCore::FinishMove(uint32_t cursor, bool extend, uint32_t anchor)
{
    m_cursor = cursor;
    // Placed before the selection, because scrolling to the caret changes the part of the text the
    // selection is drawn against.
    PlaceCaret(m_cursor);
    if (extend)
        SetSelection(anchor, m_cursor);
    else
        SetSelection(0, 0);
    m_touched = true;
    return true;
}

bool CMEditCore::Backspace(uint16_t repeat, uint8_t modifiers)
{
    // The key still counts as handled when there is nothing to delete.
    if (m_cursor == 0 && !HasSelection())
    {
        ForgetLeftOutOnceEmpty();
        return true;
    }
    const bool erased = EraseSelection();
    // An erased selection is the first of the repeated deletions.
    const uint32_t remaining = erased && repeat > 0 ? repeat - 1u : repeat;
    if (m_cursor > 0)
    {
        uint32_t point = m_cursor;
        if (modifiers == kCtrl)
        {
            for (uint32_t i = 0; i < remaining; ++i)
            {
                while (point > 0 && IsSpace(m_text[point - 1]))
                    --point;
                while (point > 0 && !IsSpace(m_text[point - 1]))
                    --point;
            }
        }
        else
        {
            point -= std::min(remaining, m_cursor);
        }
        // With "abcdef" and the cursor at 4, erasing 2 to 4 leaves length 4, so EraseText does not
        // move the cursor and the next line must set it to 2.
        EraseText(point, m_cursor);
        m_cursor = point;
    }
    FinishDeletion(erased);
    return true;
}

bool CMEditCore::Delete(uint16_t repeat)
{
    const bool erased = EraseSelection();
    // An erased selection is the first of the repeated deletions.
    const uint32_t remaining = erased && repeat > 0 ? repeat - 1u : repeat;
    const auto length = static_cast<uint32_t>(m_text.size());
    // The count is cut to what lies after the cursor, which itself stays in place.
    EraseText(m_cursor, m_cursor + std::min(remaining, length - m_cursor));
    FinishDeletion(erased);
    return true;
}

// The event fires before the display is refreshed. A handler already reads the new text, and if it
// calls SetText, the lines below show that text, since they read the members afterwards.
void CMEditCore::ShowEdit(uint32_t selectionStart, uint32_t selectionEnd)
{
    Notify(true);
    m_touched = true;
    ShowText(m_text);
    PlaceCaret(m_cursor);
    SetSelection(selectionStart, selectionEnd);
}

void CMEditCore::FinishDeletion(bool selectionErased)
{
    ForgetLeftOutOnceEmpty();
    // A selection left in place keeps its ends, cut to the text by the
    // erasure.
    if (selectionErased)
        ShowEdit(0, 0);
    else
        ShowEdit(m_selectionStart, m_selectionEnd);
    // An emptied type-ahead field goes idle again, so later arrow keys are left unhandled instead
    // of moving in an empty field.
    if (m_typeAhead && m_text.empty())
    {
        CMUiElement::SetKeyboardFocus(false);
        SetEditingState(0, false);
        ShowCaret(false);
    }
}

void CMEditCore::CopySelection()
{
    const uint32_t low = SelectionLow();
    // The clipboard gets the formatted text, as GetText returns it, not the stored characters.
    CopyTextToClipboard(GetWindowManager(), FormatText(m_text.substr(low, SelectionHigh() - low)));
}

bool CMEditCore::Cut()
{
    if (!HasSelection())
        return true;
    // Copied first, since the erasure removes the characters. The selection is cleared by ShowEdit
    // afterwards.
    CopySelection();
    EraseSelection();
    ShowEdit(0, 0);
    return true;
}

bool CMEditCore::Copy()
{
    if (HasSelection())
        CopySelection();
    return true;
}

bool CMEditCore::Paste(uint16_t repeat)
{
    const std::u16string clipboard = GetClipboardText(GetWindowManager());
    const std::u16string pasted = FilterText(clipboard);
    // Over the whole text, the paste is the name's start.
    EraseSelection();
    // Set after the erasure, because EraseSelection clears the mark when it empties the text.
    m_leftOut = m_leftOut || LeavesOut(clipboard);
    for (uint32_t i = 0; i < repeat; ++i)
    {
        size_t count = pasted.size();
        // Only the part that still fits is inserted: with a maximum of 10, a text of 8 and a paste
        // of 5, the first repeat adds 2 characters and the next adds none.
        if (m_maxLength != 0)
            count = std::min<size_t>(count, m_maxLength > m_text.size() ? m_maxLength - m_text.size() : 0);
        m_text.insert(m_cursor, pasted, 0, count);
        m_cursor += static_cast<uint32_t>(count);
    }
    ShowEdit(0, 0);
    return true;
}

bool CMEditCore::Enter()
{
    if (m_editingState != 1)
        return false;
    // Editing ends before the events fire, so a handler that gives the field focus again is not
    // undone here.
    if (!m_alwaysActive)
        LeaveEditing();
    Notify(false);
    FireEvent(CMUiEvent::kEnter);
    m_touched = true;
    return true;
}

bool CMEditCore::Escape()
{
    if (m_editingState != 1 || m_alwaysActive)
        return false;
    LeaveEditing();
    // Fired directly rather than through Notify, so it is sent in both notification modes. The
    // text stays as edited.
    FireEvent(CMUiEvent::kChange);
    FireEvent(CMUiEvent::kEscape);
    m_touched = true;
    return true;
}

// A rejected character is still reported as handled while the field is editing or in type-ahead
// mode.
bool CMEditCore::OnChar(char16_t character, uint16_t repeatCount, uint16_t, uint8_t)
{
    if (m_editingState != 1 && !m_typeAhead)
        return false;
    const char16_t kept = FilterChar(character);
    if (kept == 0)
    {
        const bool leavesOut = LeavesOut(std::u16string(1, character));
        // Typed over a selection, it replaces it as any typed character
        // does, though it cannot be shown.
        if (leavesOut && EraseSelection())
            ShowEdit(0, 0);
        // Has to follow EraseSelection, which may reset the mark.
        m_leftOut = m_leftOut || leavesOut;
        return true;
    }
    EraseSelection();
    const auto length = static_cast<uint32_t>(m_text.size());
    uint32_t count = repeatCount;
    // Cuts a held key's repeats to the room left: with a maximum of 10, length 9 and a repeat of
    // 3, one character goes in.
    if (m_maxLength != 0 && length + count > m_maxLength)
        count = m_maxLength > length ? m_maxLength - length : 0;
    m_text.insert(m_cursor, count, kept);
    m_cursor += count;
    // Waking leaves the cursor alone, so it stays behind the character just inserted.
    if (m_editingState != 1)
        Wake();
    ShowText(m_text);
    PlaceCaret(m_cursor);
    SetSelection(0, 0);
    Notify(true);
    m_touched = true;
    return true;
}

bool CMEditCore::OnLeftDown(float x, float y, uint32_t, uint8_t)
{
    if (!HitTest(x, y))
    {
        // The keyboard-focus element is offered every press: one outside
        // ends editing, and the click goes on to what lies under it.
        if (!m_alwaysActive && m_editingState == 1)
        {
            LeaveEditing();
            Notify(false);
        }
        return false;
    }
    // With the capture the field goes on getting moves and the release when the pointer leaves it
    // during a drag.
    SetMouseCapture(true);
    if (m_editingState != 1)
    {
        CMUiElement::SetKeyboardFocus(true);
        // Clears on the press that starts editing; later presses in the same session just move the
        // cursor.
        if (m_clearOnClick)
        {
            EraseText(0, static_cast<uint32_t>(m_text.size()));
            ShowText(m_text);
            Notify(true);
        }
    }
    // PositionFromX counts in the shown text, which FormatText may make longer than the stored
    // one, so the result is cut to the stored length.
    m_cursor = std::min(PositionFromX(x), static_cast<uint32_t>(m_text.size()));
    m_mouseSelecting = true;
    m_dragTime = 0;
    PlaceCaret(m_cursor);
    if (m_editingState != 1)
    {
        ShowCaret(true);
        SetSelection(m_cursor, m_cursor);
        SetEditingState(1, true);
        m_touched = true;
    }
    else
    {
        // An empty selection at the press point, not at 0, because its start is the anchor
        // OnMouseMove extends from.
        SetSelection(m_cursor, m_cursor);
    }
    return true;
}

bool CMEditCore::OnLeftUp(float, float, uint32_t, uint8_t)
{
    m_mouseSelecting = false;
    SetMouseCapture(false);
    return !m_alwaysActive;
}

bool CMEditCore::OnMouseMove(float x, float, uint32_t, uint8_t)
{
    if (!m_mouseSelecting || !m_selectionEnabled)
        return false;
    m_cursor = std::min(PositionFromX(x), static_cast<uint32_t>(m_text.size()));
    PlaceCaret(m_cursor);
    // The start stays at the press point and the end follows the pointer, so dragging left gives a
    // start after the end.
    SetSelection(m_selectionStart, m_cursor);
    const float left = GetParentOriginX() + GetX();
    if (x < left)
        m_dragDirection = -1;
    else if (x > left + GetWidth())
        m_dragDirection = 1;
    else
        m_dragDirection = 0;
    return true;
}

// Scrolls while a drag is held outside the field, even if the mouse rests. Only the view moves;
// the selection end waits for the next mouse move.
void CMEditCore::Update()
{
    if (!m_mouseSelecting || !m_selectionEnabled || m_dragDirection == 0)
        return;
    m_dragTime += GetWindowManager()->GetClock()->GetFrameDelta();
    // Time left over carries into the next frame: from 0, a frame of 50 ms scrolls twice and
    // leaves 10.
    while (m_dragTime > kDragStepMs)
    {
        if (m_dragDirection < 0)
            ScrollLeft();
        else
            ScrollRight();
        m_dragTime -= kDragStepMs;
    }
}

bool CMEditCore::OnMouseEnter(float, float, uint32_t, uint8_t)
{
    if (m_alwaysActive)
        return m_mouseSelecting;
    // No hover look or sound starts while a selection is being dragged.
    if (!m_mouseSelecting)
    {
        SetHover(true);
        ShowHover(true);
    }
    return true;
}

bool CMEditCore::OnMouseLeave(float, float, uint32_t, uint8_t)
{
    if (m_alwaysActive || m_mouseSelecting)
        return m_mouseSelecting;
    // The look is reset only if this field still has the hover, so another element's hover is not
    // cleared.
    if (GetWindowManager()->GetHover() == this)
    {
        SetHover(false);
        ShowHover(false);
    }
    return false;
}

bool CMEditCore::OnWheel(float, float, float, int16_t, uint8_t)
{
    return false;
}

// Ends a drag that will get no normal release; the text and the editing state are untouched.
void CMEditCore::OnCancel()
{
    m_mouseSelecting = false;
    m_dragDirection = 0;
    m_dragTime = 0;
    ClearMouseInside();
}

void CMEditCore::ResetScroll() {}
void CMEditCore::ShowEditing(bool) {}
void CMEditCore::ShowIdle() {}
void CMEditCore::ShowHover(bool) {}
void CMEditCore::ShowText(const std::u16string&) {}
void CMEditCore::PlaceCaret(uint32_t) {}
void CMEditCore::ShowCaret(bool) {}
// Without an override no character passes FilterChar, so the field stays empty.
bool CMEditCore::CanShowChar(char16_t) const
{
    return false;
}
void CMEditCore::ShowSelection(uint32_t, uint32_t) {}
void CMEditCore::ScrollLeft() {}
void CMEditCore::ScrollRight() {}

// Hook for showing the text differently from how it is stored; GetText and the clipboard use it
// too, while m_text keeps the raw characters.
std::u16string CMEditCore::FormatText(const std::u16string& text) const
{
    return text;
}
