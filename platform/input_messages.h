#pragma once

#include <cstdint>

// The input events of the game's window manager: what a record says
// happened, with the key codes and modifier bits it carries. The event loop
// turns system events into these records; everything above the platform
// layer sees only them. A record carries two values besides its event:
// `param`, what the event is about (a key, a character, the buttons held, a
// socket), and `packed`, the words packed beside it (a position, a repeat
// count and key flags, an event and its error).

// Keys.
constexpr uint32_t kInputKeyDown = 1;
constexpr uint32_t kInputKeyUp = 2;
constexpr uint32_t kInputChar = 3; // param: one UTF-16 code unit
// A key with Alt held (without Ctrl), or F10: it types no character.
constexpr uint32_t kInputSystemKeyDown = 4;
constexpr uint32_t kInputSystemKeyUp = 5;
// The mouse, kInputMouseMove to kInputMouseWheel. packed: x in the low word,
// y in the high word (back-buffer pixels).
constexpr uint32_t kInputMouseMove = 16;
constexpr uint32_t kInputLeftButtonDown = 17;
constexpr uint32_t kInputLeftButtonUp = 18;
constexpr uint32_t kInputLeftDoubleClick = 19;
constexpr uint32_t kInputRightButtonDown = 20;
constexpr uint32_t kInputRightButtonUp = 21;
constexpr uint32_t kInputRightDoubleClick = 22;
constexpr uint32_t kInputMiddleButtonDown = 23;
constexpr uint32_t kInputMiddleButtonUp = 24;
constexpr uint32_t kInputMiddleDoubleClick = 25;
constexpr uint32_t kInputMouseWheel = 26; // param high word: signed delta in 120ths of a notch
// The network, kInputHostResolved to kInputSocketCreated.
constexpr uint32_t kInputHostResolved = 32;  // param: lookup handle; packed high word: error
constexpr uint32_t kInputSocketEvent = 33;   // param: socket; packed: event low, error high
constexpr uint32_t kInputSocketCreated = 34; // param: socket; packed: sequence number

// Mouse-button state bits carried in param of the mouse events.
constexpr uint32_t kMouseStateLeft = 0x0001;
constexpr uint32_t kMouseStateRight = 0x0002;
constexpr uint32_t kMouseStateShift = 0x0004;
constexpr uint32_t kMouseStateControl = 0x0008;
constexpr uint32_t kMouseStateMiddle = 0x0010;

// Modifier bits of an input record.
constexpr uint8_t kModifierShift = 1;
constexpr uint8_t kModifierControl = 2;
constexpr uint8_t kModifierAlt = 4;

// Key codes (param of key messages).
constexpr uint32_t kKeyBackspace = 0x08;
constexpr uint32_t kKeyTab = 0x09;
constexpr uint32_t kKeyReturn = 0x0D;
constexpr uint32_t kKeyShift = 0x10;
constexpr uint32_t kKeyControl = 0x11;
constexpr uint32_t kKeyAlt = 0x12;
constexpr uint32_t kKeyPause = 0x13;
constexpr uint32_t kKeyCapsLock = 0x14;
constexpr uint32_t kKeyEscape = 0x1B;
constexpr uint32_t kKeySpace = 0x20;
constexpr uint32_t kKeyPageUp = 0x21;
constexpr uint32_t kKeyPageDown = 0x22;
constexpr uint32_t kKeyEnd = 0x23;
constexpr uint32_t kKeyHome = 0x24;
constexpr uint32_t kKeyLeft = 0x25;
constexpr uint32_t kKeyUp = 0x26;
constexpr uint32_t kKeyRight = 0x27;
constexpr uint32_t kKeyDown = 0x28;
constexpr uint32_t kKeyPrintScreen = 0x2C;
constexpr uint32_t kKeyInsert = 0x2D;
constexpr uint32_t kKeyDelete = 0x2E;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A, as their ASCII codes.
constexpr uint32_t kKeyNumpad0 = 0x60; // .. kKeyNumpad0 + 9
constexpr uint32_t kKeyMultiply = 0x6A;
constexpr uint32_t kKeyAdd = 0x6B;
constexpr uint32_t kKeySubtract = 0x6D;
constexpr uint32_t kKeyDecimal = 0x6E;
constexpr uint32_t kKeyDivide = 0x6F;
constexpr uint32_t kKeyF1 = 0x70; // .. kKeyF1 + 11 for F12
constexpr uint32_t kKeyNumLock = 0x90;
constexpr uint32_t kKeyScrollLock = 0x91;
