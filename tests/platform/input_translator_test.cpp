/*
 * Feeds hand-made SDL events to the input translator and compares the key, character and mouse
 * messages that come out. An event may give no message, one or several, so a helper runs a whole
 * sequence and collects the messages in order. The translator remembers things between events,
 * such as modifiers, the last key and the text a keypad key is about to send, so the order of
 * events matters and each table row gets a new translator. Mouse positions are scaled from window
 * pixels to back buffer pixels.
 */
#include "platform/input_translator.h"

#include <cstring>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input_messages.h"

namespace
{

using platform::InputMessage;
using platform::InputTranslator;
using platform::MouseMotion;

SDL_Event Key(bool down, SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod, bool repeat = false)
{
    // Zeroed, so that fields not set below hold no stray values. `mod` is the modifier state that
    // SDL reports with the event; it is independent of any modifier key events fed before.
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event Text(const char* utf8)
{
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    // Copies one byte less than the field holds; the zeroed event supplies the terminator.
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    return event;
}

std::vector<InputMessage> Feed(InputTranslator& translator, const std::vector<SDL_Event>& events)
{
    std::vector<InputMessage> out;
    for (const SDL_Event& event : events)
    {
        // The motion is dropped here; cases that need it call Translate themselves.
        MouseMotion motion;
        translator.Translate(event, out, motion);
    }
    return out;
}

uint32_t Flags(uint8_t scan, bool extended, bool alt, bool wasDown, bool released)
{
    // The low half is a repeat count of 1, bits 16 to 23 hold the scan code, and bits 24, 29, 30
    // and 31 are the flags in the order of the parameters. The release of A is 0x1 + 0x1E0000 +
    // 0x40000000 + 0x80000000 = 0xC01E0001.
    return 1u | (static_cast<uint32_t>(scan) << 16) | (extended ? 1u << 24 : 0) | (alt ? 1u << 29 : 0) |
           (wasDown ? 1u << 30 : 0) | (released ? 1u << 31 : 0);
}

TEST(InputTranslator, LetterTypedGivesKeyDownCharAndKeyUp)
{
    InputTranslator translator;
    auto out = Feed(translator,
                    {Key(true, SDL_SCANCODE_A, SDLK_a, 0), Text("a"), Key(false, SDL_SCANCODE_A, SDLK_a, 0)});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].message, kInputKeyDown);
    // The key code is the capital letter whatever the case of the typed character, which follows
    // in a message of its own.
    EXPECT_EQ(out[0].param, 'A');
    EXPECT_EQ(out[0].packed, Flags(0x1E, false, false, false, false));
    EXPECT_EQ(out[1].message, kInputChar);
    EXPECT_EQ(out[1].param, u'a');
    // An SDL text event has no scan code, so the character takes the packed word of the key press
    // before it.
    EXPECT_EQ(out[1].packed, out[0].packed);
    EXPECT_EQ(out[2].message, kInputKeyUp);
    // A released key was down before, so both of the top bits are set.
    EXPECT_EQ(out[2].packed, Flags(0x1E, false, false, true, true));
}

TEST(InputTranslator, KeyCodesScanCodesAndExtendedFlags)
{
    struct Case
    {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        uint16_t mod;
        uint32_t key;
        uint8_t scan;
        bool extended;
    };
    // Some keys differ only in the extended flag: both Enter keys give kKeyReturn, and keypad 4
    // without Num Lock gives kKeyLeft like the real arrow. With KMOD_NUM the same keypad key
    // becomes a numpad digit.
    const Case cases[] = {
        {SDL_SCANCODE_RETURN, SDLK_RETURN, 0, kKeyReturn, 0x1C, false},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, kKeyReturn, 0x1C, true},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, 0, kKeyLeft, 0x4B, true},
        {SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM, kKeyNumpad0 + 4, 0x4B, false},
        {SDL_SCANCODE_KP_4, SDLK_KP_4, 0, kKeyLeft, 0x4B, false},
        {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM, kKeyDecimal, 0x53, false},
        {SDL_SCANCODE_DELETE, SDLK_DELETE, 0, kKeyDelete, 0x53, true},
        {SDL_SCANCODE_F1, SDLK_F1, 0, kKeyF1, 0x3B, false},
        {SDL_SCANCODE_F12, SDLK_F12, 0, kKeyF1 + 11, 0x58, false},
        {SDL_SCANCODE_0, SDLK_0, 0, '0', 0x0B, false},
        {SDL_SCANCODE_5, SDLK_5, 0, '5', 0x06, false},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, kKeyControl, 0x1D, true},
        {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT, kKeyShift, 0x36, false},
        {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 0, kKeyDivide, 0x35, true},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, kKeyEscape, 0x01, false},
        // A French layout: the key in the place of Q types A.
        {SDL_SCANCODE_Q, SDLK_a, 0, 'A', 0x10, false},
    };
    for (const Case& c : cases)
    {
        InputTranslator translator;
        auto out = Feed(translator, {Key(true, c.scancode, c.sym, c.mod)});
        // Only the first message is compared, since keys such as Enter and Escape add a character
        // after it.
        ASSERT_FALSE(out.empty()) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(out[0].message, kInputKeyDown) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(out[0].param, c.key) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(out[0].packed, Flags(c.scan, c.extended, false, false, false))
            << SDL_GetScancodeName(c.scancode);
    }
}

TEST(InputTranslator, RepeatSetsPreviousStateBit)
{
    InputTranslator translator;
    auto out = Feed(translator, {Key(true, SDL_SCANCODE_LEFT, SDLK_LEFT, 0, true)});
    ASSERT_EQ(out.size(), 1u);
    // No earlier press was fed, so the previous-state bit comes from the event's own repeat flag.
    EXPECT_EQ(out[0].packed, Flags(0x4B, true, false, true, false));
}

TEST(InputTranslator, KeypadOperatorsGiveNoCharacterButMainKeysDo)
{
    const struct
    {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        const char* text;
        uint32_t key;
    } keypad[] = {{SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, "+", kKeyAdd},
                  {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, "-", kKeySubtract},
                  {SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, "*", kKeyMultiply},
                  {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, "/", kKeyDivide}};
    for (const auto& k : keypad)
    {
        InputTranslator translator;
        auto out = Feed(translator, {Key(true, k.scancode, k.sym, KMOD_NUM), Text(k.text)});
        // The text event after the press must vanish, leaving the key message alone.
        ASSERT_EQ(out.size(), 1u) << k.text;
        EXPECT_EQ(out[0].message, kInputKeyDown);
        EXPECT_EQ(out[0].param, k.key);
    }
    // The main keyboard's "+" (Shift and =) types its character.
    InputTranslator translator;
    auto out = Feed(translator, {Key(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT),
                                 Key(true, SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LSHIFT), Text("+")});
    // Two key presses and one character: Shift itself types nothing.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2].message, kInputChar);
    EXPECT_EQ(out[2].param, u'+');
    // The text event carries no modifiers, so Shift is known from the key events before it.
    EXPECT_EQ(out[2].modifiers, kModifierShift);
}

TEST(InputTranslator, SuppressionOnlyCoversTheKeypadKeysOwnText)
{
    InputTranslator translator;
    // Keypad + pressed, then another key types "+": that one counts.
    auto out = Feed(translator, {Key(true, SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0),
                                 Key(true, SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LSHIFT), Text("+")});
    // The press of the second key ends the suppression, so its "+" is kept although no text came
    // for the keypad key.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2].message, kInputChar);
}

TEST(InputTranslator, AltCombinationsAreSystemKeys)
{
    InputTranslator translator;
    auto out = Feed(translator, {Key(true, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT),
                                 Key(true, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT), Text("x"),
                                 Key(false, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT),
                                 Key(false, SDL_SCANCODE_LALT, SDLK_LALT, 0)});
    // Five events give four messages, because the text that arrives while Alt is held is dropped.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].message, kInputSystemKeyDown);
    EXPECT_EQ(out[0].param, kKeyAlt);
    // The press of Alt already has the Alt bit set, as the event's modifier state includes it.
    EXPECT_EQ(out[0].packed, Flags(0x38, false, true, false, false));
    EXPECT_EQ(out[1].message, kInputSystemKeyDown);
    EXPECT_EQ(out[1].param, kKeyF1 + 3);
    EXPECT_EQ(out[1].packed, Flags(0x3E, false, true, false, false));
    EXPECT_EQ(out[1].modifiers, kModifierAlt);
    EXPECT_EQ(out[2].message, kInputSystemKeyUp);
    EXPECT_EQ(out[2].packed, Flags(0x3E, false, true, true, true));
    // The release of Alt is still a system key, although the modifier state is 0 by then.
    EXPECT_EQ(out[3].message, kInputSystemKeyUp);
    EXPECT_EQ(out[3].param, kKeyAlt);
    EXPECT_EQ(out[3].modifiers, 0);
}

TEST(InputTranslator, CtrlAltIsNoSystemKeyAndF10Is)
{
    InputTranslator translator;
    // Ctrl with Alt is how AltGr may be reported, so it must count as typing and not as a menu
    // key. Two messages in all also mean that Ctrl+Alt+E adds no control character, unlike Ctrl+C
    // in the next case.
    auto out = Feed(translator, {Key(true, SDL_SCANCODE_E, SDLK_e, KMOD_LCTRL | KMOD_LALT),
                                 Key(true, SDL_SCANCODE_F10, SDLK_F10, 0)});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].message, kInputKeyDown);
    EXPECT_EQ(out[0].modifiers, kModifierAlt | kModifierControl);
    EXPECT_EQ(out.back().message, kInputSystemKeyDown);
    EXPECT_EQ(out.back().param, kKeyF1 + 9);
    // F10 is a system key without Alt, so the Alt bit stays clear.
    EXPECT_EQ(out.back().packed, Flags(0x44, false, false, false, false));
}

TEST(InputTranslator, ControlCharacters)
{
    struct Case
    {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        uint16_t mod;
        char16_t character;
    };
    // No text event is fed here: the characters come from the key press itself. Ctrl with a letter
    // gives the letter's place in the alphabet, so C, the third, is 0x03 and V, the 22nd, is 0x16.
    const Case cases[] = {
        {SDL_SCANCODE_RETURN, SDLK_RETURN, 0, 0x0D},       {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, 0x0D},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, 0x08}, {SDL_SCANCODE_TAB, SDLK_TAB, 0, 0x09},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, 0x1B},       {SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, 0x03},
        {SDL_SCANCODE_V, SDLK_v, KMOD_RCTRL, 0x16},
    };
    for (const Case& c : cases)
    {
        InputTranslator translator;
        auto out = Feed(translator, {Key(true, c.scancode, c.sym, c.mod)});
        ASSERT_EQ(out.size(), 2u) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(out[1].message, kInputChar);
        EXPECT_EQ(out[1].param, c.character);
        EXPECT_EQ(out[1].packed, out[0].packed);
    }
    // Ctrl + a digit types nothing, even when the system sends its text.
    InputTranslator translator;
    auto out = Feed(translator, {Key(true, SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL), Text("1")});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, kInputKeyDown);
}

TEST(InputTranslator, TextBecomesUtf16Units)
{
    InputTranslator translator;
    auto out = Feed(translator, {Text("\xC3\xA4\xF0\x9F\x8E\xBF")}); // ä and U+1F3BF
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].param, 0x00E4u);
    // Above U+FFFF a character takes two units: 0x1F3BF - 0x10000 = 0xF3BF, whose upper ten bits
    // 0x3C give 0xD83C and whose lower ten bits 0x3BF give 0xDFBF.
    EXPECT_EQ(out[1].param, 0xD83Cu);
    EXPECT_EQ(out[2].param, 0xDFBFu);
    for (const InputMessage& m : out)
        EXPECT_EQ(m.message, kInputChar);
}

TEST(InputTranslator, MousePixelsAreScaledToTheBackBuffer)
{
    InputTranslator translator;
    translator.SetScale(1920, 1080, 1280, 960);
    SDL_Event move = {};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 960;
    move.motion.y = 540;
    move.motion.xrel = 5;
    move.motion.yrel = -3;
    move.motion.state = SDL_BUTTON_LMASK;
    std::vector<InputMessage> out;
    MouseMotion motion;
    ASSERT_TRUE(translator.Translate(move, out, motion));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, kInputMouseMove);
    // 960 * 1280 / 1920 = 640 goes into the low half and 540 * 960 / 1080 = 480 into the high
    // half.
    EXPECT_EQ(out[0].packed, 640u | (480u << 16));
    EXPECT_EQ(out[0].param, kMouseStateLeft);
    // Relative movement is passed on unscaled, unlike the position.
    EXPECT_EQ(motion.dx, 5);
    EXPECT_EQ(motion.dy, -3);
    EXPECT_EQ(motion.buttons, 1u);

    // The far corner maps to the last pixel; positions outside are clamped.
    move.motion.x = 5000;
    move.motion.y = -7;
    out.clear();
    translator.Translate(move, out, motion);
    // x would be 3333 and is held at 1279, the last column; y is held at 0, so the high half is
    // empty.
    EXPECT_EQ(out[0].packed, 1279u);

    int32_t wx = 0;
    int32_t wy = 0;
    // The way back undoes the scaling: 640 * 1920 / 1280 = 960 and 480 * 1080 / 960 = 540.
    translator.BackBufferToWindow(640, 480, wx, wy);
    EXPECT_EQ(wx, 960);
    EXPECT_EQ(wy, 540);
}

TEST(InputTranslator, ButtonsCarryStateAndModifiers)
{
    InputTranslator translator;
    translator.SetScale(800, 600, 800, 600);
    std::vector<InputMessage> out;
    MouseMotion motion;
    // SDL's mouse button events have no modifier field, so Ctrl has to reach the translator
    // through a key event first.
    translator.Translate(Key(true, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL), out, motion);
    // Drops the key message, so that the button messages start at index 0; the translator still
    // remembers Ctrl.
    out.clear();
    SDL_Event down = {};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_RIGHT;
    down.button.x = 10;
    down.button.y = 20;
    ASSERT_TRUE(translator.Translate(down, out, motion));
    // The right button is bit 1 of the mask, the left one bit 0.
    EXPECT_EQ(motion.buttons, 2u);
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    translator.Translate(up, out, motion);
    EXPECT_EQ(motion.buttons, 0u);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].message, kInputRightButtonDown);
    // The state on a press includes the button just pressed; on the release below that button is
    // already gone and only Ctrl remains.
    EXPECT_EQ(out[0].param, kMouseStateRight | kMouseStateControl);
    EXPECT_EQ(out[0].packed, 10u | (20u << 16));
    EXPECT_EQ(out[0].modifiers, kModifierControl);
    EXPECT_EQ(out[1].message, kInputRightButtonUp);
    EXPECT_EQ(out[1].param, kMouseStateControl);
}

TEST(InputTranslator, WheelInHundredTwentieths)
{
    InputTranslator translator;
    // Both axes are halved, so the pointer at 100, 200 is reported as 50, 100.
    translator.SetScale(1000, 1000, 500, 500);
    SDL_Event wheel = {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    wheel.wheel.preciseY = -1.0f;
    wheel.wheel.mouseX = 100;
    wheel.wheel.mouseY = 200;
    std::vector<InputMessage> out;
    MouseMotion motion;
    // False does not mean that nothing was made: the wheel message is added all the same. Movement
    // and button presses return true.
    EXPECT_FALSE(translator.Translate(wheel, out, motion));
    wheel.wheel.y = 1;
    // The whole and the precise amount differ on purpose: the message must follow the precise one,
    // as half a step of 120 is 60. The flipped direction then turns it into -60.
    wheel.wheel.preciseY = 0.5f;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    translator.Translate(wheel, out, motion);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].message, kInputMouseWheel);
    // The amount sits in the high half as a signed 16-bit number, so the cast is needed to read
    // 0xFF88 as -120.
    EXPECT_EQ(static_cast<int16_t>(out[0].param >> 16), -120);
    EXPECT_EQ(out[0].packed, 50u | (100u << 16));
    EXPECT_EQ(static_cast<int16_t>(out[1].param >> 16), -60);
}

} // namespace
