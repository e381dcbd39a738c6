#pragma once

#include <cstdint>

// The input records the game's window manager takes: message numbers, key
// codes and modifier bits. The event loop turns system events into these
// numbers; everything above the platform layer sees only them. A record
// carries two values besides its message: `param`, what the message is
// about (a key, a character, the buttons held, a socket), and `packed`, the
// words packed beside it (a position, a repeat count and key flags, an
// event and its error).

// Message numbers.
constexpr uint32_t kMessageKeyDown = 0x0100;
constexpr uint32_t kMessageKeyUp = 0x0101;
constexpr uint32_t kMessageChar = 0x0102;       // param: one UTF-16 code unit
constexpr uint32_t kMessageSysKeyDown = 0x0104; // key down while Alt is held
constexpr uint32_t kMessageSysKeyUp = 0x0105;
constexpr uint32_t kMessageMouseMove =
    0x0200; // packed: x in the low word, y in the high word (back-buffer pixels)
constexpr uint32_t kMessageLeftButtonDown = 0x0201;
constexpr uint32_t kMessageLeftButtonUp = 0x0202;
constexpr uint32_t kMessageLeftButtonDoubleClick = 0x0203;
constexpr uint32_t kMessageRightButtonDown = 0x0204;
constexpr uint32_t kMessageRightButtonUp = 0x0205;
constexpr uint32_t kMessageRightButtonDoubleClick = 0x0206;
constexpr uint32_t kMessageMiddleButtonDown = 0x0207;
constexpr uint32_t kMessageMiddleButtonUp = 0x0208;
constexpr uint32_t kMessageMiddleButtonDoubleClick = 0x0209;
constexpr uint32_t kMessageMouseWheel = 0x020A; // param high word: signed delta in 120ths of a notch
constexpr uint32_t kMessageUser = 0x0400;       // the frame question
constexpr uint32_t kMessageThreadEnded = kMessageUser + 1;
constexpr uint32_t kMessageHostResolved = kMessageUser + 2;  // param: lookup handle; packed high word: error
constexpr uint32_t kMessageSocketEvent = kMessageUser + 3;   // param: socket; packed: event low, error high
constexpr uint32_t kMessageSocketCreated = kMessageUser + 4; // param: socket; packed: sequence number

// Mouse-button state bits carried in param of mouse messages.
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
