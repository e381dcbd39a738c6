/*
 * Maps SDL events to the game's input records: Translate picks a path by event type, the path
 * refreshes the state kept between events, and the record is built from that state. Key events
 * store the modifiers that later text and mouse records reuse, and leave the key flags and a
 * keypad operator's character for the text event that follows. Mouse events keep the button bits
 * and the scaled position. Events must therefore arrive in SDL's order, and SetScale must run
 * before positions come out in back-buffer pixels.
 */
#include "platform/input_translator.h"

#include <cmath>
#include <string>

#include <SDL.h>

#include "platform/input_messages.h"
#include "platform/key_snapshot.h"
#include "platform/mapped_bits.h"

namespace platform
{
namespace
{

// Key codes the shared list leaves out: the punctuation keys of the main
// block, the system keys and the keypad's 5 without Num Lock.
constexpr uint32_t kKeyClear = 0x0C;
constexpr uint32_t kKeyLeftWindows = 0x5B;
constexpr uint32_t kKeyRightWindows = 0x5C;
constexpr uint32_t kKeyApplications = 0x5D;
constexpr uint32_t kKeySemicolon = 0xBA;
constexpr uint32_t kKeyEquals = 0xBB;
constexpr uint32_t kKeyComma = 0xBC;
constexpr uint32_t kKeyMinus = 0xBD;
constexpr uint32_t kKeyPeriod = 0xBE;
constexpr uint32_t kKeySlash = 0xBF;
constexpr uint32_t kKeyGrave = 0xC0;
constexpr uint32_t kKeyLeftBracket = 0xDB;
constexpr uint32_t kKeyBackslash = 0xDC;
constexpr uint32_t kKeyRightBracket = 0xDD;
constexpr uint32_t kKeyApostrophe = 0xDE;
constexpr uint32_t kKeyExtraBackslash = 0xE2;

// The literals are unsigned because bit 31 does not fit the positive range of a 32-bit int.
constexpr uint32_t kFlagExtended = 1u << 24;
constexpr uint32_t kFlagAltHeld = 1u << 29;
constexpr uint32_t kFlagWasDown = 1u << 30;
constexpr uint32_t kFlagReleased = 1u << 31;

// Two keys can share both key code and scan code and differ in `extended` alone: Return and keypad
// Enter are both kKeyReturn with scan 0x1C, and the flag tells them apart.
struct KeyInfo
{
    uint32_t key;  // key code; 0 = no key message
    uint8_t scan;  // PC scan code (set 1)
    bool extended; // the extended-key flag
};

// The keypad's digit keys without Num Lock act as the cursor block.
KeyInfo KeypadKey(SDL_Scancode code, bool numLock)
{
    struct Pair
    {
        uint32_t withNumLock;
        uint32_t without;
        uint8_t scan;
    };
    // Indexed by distance from SDL_SCANCODE_KP_1, so the rows must keep SDL's order: 1 to 9, then
    // 0, then the period. The caller has to pass a code within that range, as there is no check
    // here.
    static const Pair kKeys[] = {
        {kKeyNumpad0 + 1, kKeyEnd, 0x4F},      {kKeyNumpad0 + 2, kKeyDown, 0x50},
        {kKeyNumpad0 + 3, kKeyPageDown, 0x51}, {kKeyNumpad0 + 4, kKeyLeft, 0x4B},
        {kKeyNumpad0 + 5, kKeyClear, 0x4C},    {kKeyNumpad0 + 6, kKeyRight, 0x4D},
        {kKeyNumpad0 + 7, kKeyHome, 0x47},     {kKeyNumpad0 + 8, kKeyUp, 0x48},
        {kKeyNumpad0 + 9, kKeyPageUp, 0x49},   {kKeyNumpad0, kKeyInsert, 0x52},
        {kKeyDecimal, kKeyDelete, 0x53},
    };
    const Pair& pair = kKeys[code - SDL_SCANCODE_KP_1];
    // The extended flag stays false even for cursor codes. Keypad 7 without Num Lock gives
    // kKeyHome with scan 0x47, just like the Home key, whose flag is true.
    return {numLock ? pair.withNumLock : pair.without, pair.scan, false};
}

// Tries the runs of consecutive scancodes first and computes their codes, then falls back to a
// switch for the single keys. Scan codes come from the physical position; the modifiers matter
// only for Num Lock on the keypad digits and period.
KeyInfo LookUpKey(const SDL_Keysym& keysym)
{
    const SDL_Scancode code = keysym.scancode;
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    {
        static const uint8_t kLetterScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                                 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                                 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
        // The letter follows the keyboard layout, as the key's own character.
        uint32_t letter = 'A' + static_cast<uint32_t>(code - SDL_SCANCODE_A);
        // On an AZERTY layout the key at SDL's A position has the symbol q, so it reports 'Q' but
        // keeps scan 0x1E. A layout whose symbol is outside a to z keeps the letter of the
        // position.
        if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z)
            letter = 'A' + static_cast<uint32_t>(keysym.sym - SDLK_a);
        return {letter, kLetterScans[code - SDL_SCANCODE_A], false};
    }
    // SDL places 0 after 9, where this sum would give ':' instead of '0', so 0 has its own case in
    // the switch.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return {'1' + static_cast<uint32_t>(code - SDL_SCANCODE_1),
                static_cast<uint8_t>(0x02 + (code - SDL_SCANCODE_1)), false};
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
    {
        uint32_t n = static_cast<uint32_t>(code - SDL_SCANCODE_F1);
        // The scan codes are not one run: F1 to F10 take 0x3B to 0x44, then F11 and F12 take 0x57
        // and 0x58.
        uint8_t scan = n < 10 ? static_cast<uint8_t>(0x3B + n) : static_cast<uint8_t>(0x57 + (n - 10));
        return {kKeyF1 + n, scan, false};
    }
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_PERIOD)
        return KeypadKey(code, (keysym.mod & KMOD_NUM) != 0);
    switch (code)
    {
    case SDL_SCANCODE_0:
        return {'0', 0x0B, false};
    case SDL_SCANCODE_RETURN:
        return {kKeyReturn, 0x1C, false};
    case SDL_SCANCODE_ESCAPE:
        return {kKeyEscape, 0x01, false};
    case SDL_SCANCODE_BACKSPACE:
        return {kKeyBackspace, 0x0E, false};
    case SDL_SCANCODE_TAB:
        return {kKeyTab, 0x0F, false};
    case SDL_SCANCODE_SPACE:
        return {kKeySpace, 0x39, false};
    case SDL_SCANCODE_MINUS:
        return {kKeyMinus, 0x0C, false};
    case SDL_SCANCODE_EQUALS:
        return {kKeyEquals, 0x0D, false};
    case SDL_SCANCODE_LEFTBRACKET:
        return {kKeyLeftBracket, 0x1A, false};
    case SDL_SCANCODE_RIGHTBRACKET:
        return {kKeyRightBracket, 0x1B, false};
    case SDL_SCANCODE_BACKSLASH:
        return {kKeyBackslash, 0x2B, false};
    // The ISO key beside Return takes the place of the ANSI backslash key, so both give the same
    // code and scan.
    case SDL_SCANCODE_NONUSHASH:
        return {kKeyBackslash, 0x2B, false};
    case SDL_SCANCODE_SEMICOLON:
        return {kKeySemicolon, 0x27, false};
    case SDL_SCANCODE_APOSTROPHE:
        return {kKeyApostrophe, 0x28, false};
    case SDL_SCANCODE_GRAVE:
        return {kKeyGrave, 0x29, false};
    case SDL_SCANCODE_COMMA:
        return {kKeyComma, 0x33, false};
    case SDL_SCANCODE_PERIOD:
        return {kKeyPeriod, 0x34, false};
    case SDL_SCANCODE_SLASH:
        return {kKeySlash, 0x35, false};
    case SDL_SCANCODE_NONUSBACKSLASH:
        return {kKeyExtraBackslash, 0x56, false};
    case SDL_SCANCODE_CAPSLOCK:
        return {kKeyCapsLock, 0x3A, false};
    case SDL_SCANCODE_PRINTSCREEN:
        return {kKeyPrintScreen, 0x37, true};
    case SDL_SCANCODE_SCROLLLOCK:
        return {kKeyScrollLock, 0x46, false};
    // Pause and Num Lock share scan 0x45; the extended flag is what separates them.
    case SDL_SCANCODE_PAUSE:
        return {kKeyPause, 0x45, false};
    case SDL_SCANCODE_INSERT:
        return {kKeyInsert, 0x52, true};
    case SDL_SCANCODE_HOME:
        return {kKeyHome, 0x47, true};
    case SDL_SCANCODE_PAGEUP:
        return {kKeyPageUp, 0x49, true};
    case SDL_SCANCODE_DELETE:
        return {kKeyDelete, 0x53, true};
    case SDL_SCANCODE_END:
        return {kKeyEnd, 0x4F, true};
    case SDL_SCANCODE_PAGEDOWN:
        return {kKeyPageDown, 0x51, true};
    case SDL_SCANCODE_RIGHT:
        return {kKeyRight, 0x4D, true};
    case SDL_SCANCODE_LEFT:
        return {kKeyLeft, 0x4B, true};
    case SDL_SCANCODE_DOWN:
        return {kKeyDown, 0x50, true};
    case SDL_SCANCODE_UP:
        return {kKeyUp, 0x48, true};
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return {kKeyNumLock, 0x45, true};
    case SDL_SCANCODE_KP_DIVIDE:
        return {kKeyDivide, 0x35, true};
    case SDL_SCANCODE_KP_MULTIPLY:
        return {kKeyMultiply, 0x37, false};
    case SDL_SCANCODE_KP_MINUS:
        return {kKeySubtract, 0x4A, false};
    case SDL_SCANCODE_KP_PLUS:
        return {kKeyAdd, 0x4E, false};
    case SDL_SCANCODE_KP_ENTER:
        return {kKeyReturn, 0x1C, true};
    case SDL_SCANCODE_APPLICATION:
        return {kKeyApplications, 0x5D, true};
    case SDL_SCANCODE_LCTRL:
        return {kKeyControl, 0x1D, false};
    case SDL_SCANCODE_RCTRL:
        return {kKeyControl, 0x1D, true};
    case SDL_SCANCODE_LSHIFT:
        return {kKeyShift, 0x2A, false};
    case SDL_SCANCODE_RSHIFT:
        return {kKeyShift, 0x36, false};
    case SDL_SCANCODE_LALT:
        return {kKeyAlt, 0x38, false};
    case SDL_SCANCODE_RALT:
        return {kKeyAlt, 0x38, true};
    case SDL_SCANCODE_LGUI:
        return {kKeyLeftWindows, 0x5B, true};
    case SDL_SCANCODE_RGUI:
        return {kKeyRightWindows, 0x5C, true};
    // A key code of 0 makes TranslateKey stop before it builds a record.
    default:
        return {0, 0, false};
    }
}

// The character a keypad operator key types, which must not reach the game
// as a character message.
char KeypadOperatorText(SDL_Scancode code)
{
    switch (code)
    {
    case SDL_SCANCODE_KP_MULTIPLY:
        return '*';
    case SDL_SCANCODE_KP_PLUS:
        return '+';
    case SDL_SCANCODE_KP_MINUS:
        return '-';
    case SDL_SCANCODE_KP_DIVIDE:
        return '/';
    default:
        return 0;
    }
}

// The control character a key types by itself or with Ctrl; 0 for none.
char16_t ControlCharacter(uint32_t key, bool control)
{
    switch (key)
    {
    case kKeyReturn:
        return control ? 0x0A : 0x0D;
    case kKeyBackspace:
        return control ? 0x7F : 0x08;
    case kKeyTab:
        return control ? 0 : 0x09;
    case kKeyEscape:
        return 0x1B;
    default:
        break;
    }
    // Ctrl + A gives 1 and Ctrl + Z gives 26. Other keys fall through to 0, and so do letters
    // without Ctrl, whose characters come from the text event.
    if (control && key >= 'A' && key <= 'Z')
        return static_cast<char16_t>(key - 'A' + 1);
    return 0;
}

// Decodes zero-terminated UTF-8 and appends it as UTF-16. A malformed sequence becomes one U+FFFD
// and decoding goes on after it, so one bad byte does not lose the rest of the text.
void AppendUtf16(const char* text, std::u16string& out)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0)
    {
        uint32_t cp;
        int length;
        if (*p < 0x80)
        {
            cp = *p;
            length = 1;
        }
        else if ((*p & 0xE0) == 0xC0)
        {
            cp = *p & 0x1F;
            length = 2;
        }
        else if ((*p & 0xF0) == 0xE0)
        {
            cp = *p & 0x0F;
            length = 3;
        }
        else if ((*p & 0xF8) == 0xF0)
        {
            cp = *p & 0x07;
            length = 4;
        }
        else
        {
            out.push_back(0xFFFD);
            ++p;
            continue;
        }
        int i = 1;
        for (; i < length; ++i)
        {
            // The terminating zero is not a continuation byte either, so a sequence cut short ends
            // the loop here, before anything past the end is read.
            if ((p[i] & 0xC0) != 0x80)
                break;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (i < length || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        {
            out.push_back(0xFFFD);
            // Skips the lead byte and the continuation bytes accepted so far, and resumes at the
            // byte that broke the sequence, which may start a valid character. `i` is at least 1,
            // so the outer loop moves on.
            p += i;
            continue;
        }
        p += length;
        if (cp >= 0x10000)
        {
            // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower ten,
            // 0x200, give 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
        else
            out.push_back(static_cast<char16_t>(cp));
    }
}

// SDL's masks put the middle button before the right one; m_buttons and MouseMotion use 2 for
// right and 4 for middle.
uint32_t ButtonBits(uint32_t sdlState)
{
    return MappedBits(sdlState, {{SDL_BUTTON_LMASK, 1}, {SDL_BUTTON_RMASK, 2}, {SDL_BUTTON_MMASK, 4}});
}

} // namespace

void InputTranslator::SetScale(uint32_t windowWidth, uint32_t windowHeight, uint32_t backBufferWidth,
                               uint32_t backBufferHeight)
{
    // A size of 0 becomes 1 because both scaling directions divide by these values.
    m_windowWidth = windowWidth > 0 ? windowWidth : 1;
    m_windowHeight = windowHeight > 0 ? windowHeight : 1;
    m_backBufferWidth = backBufferWidth > 0 ? backBufferWidth : 1;
    m_backBufferHeight = backBufferHeight > 0 ? backBufferHeight : 1;
}

uint8_t InputTranslator::Modifiers() const
{
    return static_cast<uint8_t>(
        MappedBits(m_sdlModifiers,
                   {{KMOD_ALT, kModifierAlt}, {KMOD_CTRL, kModifierControl}, {KMOD_SHIFT, kModifierShift}}));
}

// The middle button moves from bit 4 in m_buttons to 0x10 here, since the records use 4 and 8 for
// Shift and Ctrl.
uint32_t InputTranslator::MouseKeyState() const
{
    return MappedBits(m_buttons, {{1, kMouseStateLeft}, {2, kMouseStateRight}, {4, kMouseStateMiddle}}) |
           MappedBits(m_sdlModifiers, {{KMOD_SHIFT, kMouseStateShift}, {KMOD_CTRL, kMouseStateControl}});
}

// Also stores the result for GetMouseX and GetMouseY, so each mouse record that is built moves the
// remembered position.
uint32_t InputTranslator::ScalePosition(int32_t x, int32_t y)
{
    // Clamping to the window keeps the result below the back-buffer size. With a window 800 wide
    // and a back buffer 1600 wide, x = 900 becomes 799 and then 1598.
    int64_t wx = x < 0 ? 0 : (x >= static_cast<int32_t>(m_windowWidth) ? m_windowWidth - 1 : x);
    int64_t wy = y < 0 ? 0 : (y >= static_cast<int32_t>(m_windowHeight) ? m_windowHeight - 1 : y);
    m_mouseX = static_cast<uint32_t>(wx * m_backBufferWidth / m_windowWidth);
    m_mouseY = static_cast<uint32_t>(wy * m_backBufferHeight / m_windowHeight);
    return (m_mouseX & 0xFFFF) | ((m_mouseY & 0xFFFF) << 16);
}

// Divides rounding down and does not clamp. With the same 800 and 1600, pixel 1599 gives window x
// 799, which ScalePosition turns back into 1598, so a round trip may not return the same pixel.
void InputTranslator::BackBufferToWindow(uint32_t x, uint32_t y, int32_t& windowX, int32_t& windowY) const
{
    windowX = static_cast<int32_t>(static_cast<uint64_t>(x) * m_windowWidth / m_backBufferWidth);
    windowY = static_cast<int32_t>(static_cast<uint64_t>(y) * m_windowHeight / m_backBufferHeight);
}

void InputTranslator::TranslateKey(const SDL_Event& event, std::vector<InputMessage>& out)
{
    const SDL_Keysym& keysym = event.key.keysym;
    const bool down = event.type == SDL_KEYDOWN;
    // Must precede the call to Modifiers below, which reads this member. Text and mouse events use
    // the value until the next key event or SetModifierState.
    m_sdlModifiers = keysym.mod;
    // Shares the key state with other threads through key_snapshot. Right Alt has no slot there
    // and is not recorded.
    if (keysym.scancode == SDL_SCANCODE_LCTRL)
        SetKeyHeld(HeldKey::kLeftControl, down);
    else if (keysym.scancode == SDL_SCANCODE_RCTRL)
        SetKeyHeld(HeldKey::kRightControl, down);
    else if (keysym.scancode == SDL_SCANCODE_LALT)
        SetKeyHeld(HeldKey::kLeftAlt, down);
    // Each key press overwrites this, with 0 for other keys, so a keypad '*' whose text never came
    // cannot swallow the '*' of a later main-block key.
    if (down)
        m_suppressedText = KeypadOperatorText(keysym.scancode);

    KeyInfo info = LookUpKey(keysym);
    if (info.key == 0)
        return;
    const bool isAlt = info.key == kKeyAlt;
    // SDL's modifiers no longer include Alt when its last key is released, so the key itself is
    // tested too. Otherwise that release would come out as an ordinary key up.
    const bool alt = (keysym.mod & KMOD_ALT) != 0 || isAlt;
    const bool control = (keysym.mod & KMOD_CTRL) != 0;
    // Ctrl + Alt stays an ordinary key because AltGr layouts type characters with it. F10 (kKeyF1
    // + 9) is a system key whatever modifiers are held.
    const bool system = (alt && !control) || info.key == kKeyF1 + 9;

    // The repeat count is always 1. Pressing A gives 0x001E0001, and releasing it gives
    // 0xC01E0001.
    uint32_t flags = 1 | (static_cast<uint32_t>(info.scan) << 16);
    if (info.extended)
        flags |= kFlagExtended;
    // F10 without Alt is a system key but does not carry this flag.
    if (system && alt)
        flags |= kFlagAltHeld;
    if (!down || event.key.repeat != 0)
        flags |= kFlagWasDown;
    if (!down)
        flags |= kFlagReleased;

    InputMessage record;
    record.message =
        down ? (system ? kInputSystemKeyDown : kInputKeyDown) : (system ? kInputSystemKeyUp : kInputKeyUp);
    record.param = info.key;
    record.packed = flags;
    record.modifiers = Modifiers();
    out.push_back(record);

    if (!down)
        return;
    // Saved before the system-key return, so text arriving later carries the flags of the latest
    // mapped key press.
    m_lastKeyDownFlags = flags;
    // Keys pressed with Alt type system characters, which the game ignores.
    if (system)
        return;
    // Ctrl counts only without Alt: Ctrl + Return gives 0x0A, while Ctrl + Alt + Return gives
    // 0x0D.
    char16_t character = ControlCharacter(info.key, control && !alt);
    if (character != 0)
    {
        record.message = kInputChar;
        record.param = character;
        out.push_back(record);
    }
}

void InputTranslator::TranslateText(const SDL_Event& event, std::vector<InputMessage>& out)
{
    const char* text = event.text.text;
    // Matches only when the operator is the whole text. Either way the mark is cleared, so it
    // affects one text event at most.
    if (m_suppressedText != 0 && text[0] == m_suppressedText && text[1] == 0)
    {
        m_suppressedText = 0;
        return;
    }
    m_suppressedText = 0;
    const bool alt = (m_sdlModifiers & KMOD_ALT) != 0;
    const bool control = (m_sdlModifiers & KMOD_CTRL) != 0;
    // Alt without Ctrl types system characters; Ctrl without Alt types only
    // the control characters made with the key itself.
    if ((alt && !control) || (control && !alt))
        return;
    std::u16string units;
    AppendUtf16(text, units);
    for (char16_t unit : units)
    {
        InputMessage record;
        record.message = kInputChar;
        record.param = unit;
        // Text can come with no key press before it, as from an input method; it then carries a
        // bare repeat count of 1.
        record.packed = m_lastKeyDownFlags != 0 ? m_lastKeyDownFlags : 1;
        record.modifiers = Modifiers();
        out.push_back(record);
    }
}

bool InputTranslator::Translate(const SDL_Event& event, std::vector<InputMessage>& out, MouseMotion& motion)
{
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event, out);
        return false;
    case SDL_TEXTINPUT:
        TranslateText(event, out);
        return false;
    case SDL_MOUSEMOTION:
    {
        // Taken whole from the event, which corrects m_buttons if a press or release was missed.
        m_buttons = ButtonBits(event.motion.state);
        InputMessage record;
        record.message = kInputMouseMove;
        record.packed = ScalePosition(event.motion.x, event.motion.y);
        record.param = MouseKeyState();
        record.modifiers = Modifiers();
        out.push_back(record);
        // The raw motion is passed on as SDL reports it, neither clamped nor scaled.
        motion = {event.motion.xrel, event.motion.yrel, m_buttons};
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        uint32_t bit;
        uint32_t message;
        switch (event.button.button)
        {
        case SDL_BUTTON_LEFT:
            bit = 1;
            message = down ? kInputLeftButtonDown : kInputLeftButtonUp;
            break;
        case SDL_BUTTON_RIGHT:
            bit = 2;
            message = down ? kInputRightButtonDown : kInputRightButtonUp;
            break;
        case SDL_BUTTON_MIDDLE:
            bit = 4;
            message = down ? kInputMiddleButtonDown : kInputMiddleButtonUp;
            break;
        // Other buttons leave m_buttons, the position and `motion` untouched.
        default:
            return false;
        }
        // Updated before MouseKeyState runs, so a press record includes its own button and a
        // release record does not.
        m_buttons = down ? (m_buttons | bit) : (m_buttons & ~bit);
        InputMessage record;
        record.message = message;
        record.packed = ScalePosition(event.button.x, event.button.y);
        record.param = MouseKeyState();
        record.modifiers = Modifiers();
        out.push_back(record);
        motion = {0, 0, m_buttons};
        return true;
    }
    case SDL_MOUSEWHEEL:
    {
        float notches = event.wheel.preciseY;
        // Falls back to the whole notches when no precise value is given.
        if (notches == 0.0f)
            notches = static_cast<float>(event.wheel.y);
        // A flipped wheel reports its values negated; this restores the usual sign.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        long delta = std::lround(notches * 120.0f);
        // Purely horizontal scrolling ends here, with no record.
        if (delta == 0)
            return false;
        // The delta must fit a signed 16-bit word: 274 notches would be 32880 and wrap to a
        // negative value.
        if (delta > 32767)
            delta = 32767;
        if (delta < -32768)
            delta = -32768;
        InputMessage record;
        record.message = kInputMouseWheel;
        // One notch down is -120, stored as 0xFF88 in the high word. The cast through uint16_t
        // stops sign bits from spreading before the shift.
        record.param = (static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16) |
                       MouseKeyState();
        record.packed = ScalePosition(event.wheel.mouseX, event.wheel.mouseY);
        record.modifiers = Modifiers();
        out.push_back(record);
        return false;
    }
    default:
        return false;
    }
}

} // namespace platform
