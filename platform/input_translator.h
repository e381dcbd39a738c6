#pragma once

#include <cstdint>
#include <vector>

union SDL_Event;

// Turns SDL's keyboard, text and mouse events into the input records the
// window manager takes (platform/input_messages.h), the way the game expects
// them: key codes and key flags in packed (repeat count in bits 0 to 15, scan
// code in 16 to 23, extended key 24, Alt held 29, key already down 30, key
// released 31), Alt combinations as system keys, one character message per
// UTF-16 unit of typed text (none for the keypad's * + - /), the control
// characters of Return, Backspace, Tab, Escape and Ctrl + letter, the wheel in
// 120ths of a notch, and mouse positions in back-buffer pixels.
namespace platform
{

struct InputMessage
{
    uint32_t message = 0;
    uint32_t param = 0;
    uint32_t packed = 0;
    uint8_t modifiers = 0; // Alt 4, Ctrl 2, Shift 1, as held when the event came
};

// Relative mouse motion with the buttons then down (bit 0 left, 1 right, 2
// middle), for the raw mouse.
struct MouseMotion
{
    int32_t dx = 0;
    int32_t dy = 0;
    uint32_t buttons = 0;
};

class InputTranslator
{
public:
    // Mouse positions arrive in window coordinates of a window of the first
    // size and leave in pixels of a back buffer of the second size.
    void SetScale(uint32_t windowWidth, uint32_t windowHeight, uint32_t backBufferWidth,
                  uint32_t backBufferHeight);
    // The modifier state (SDL key modifiers) to start from.
    void SetModifierState(uint16_t sdlModifiers) { m_sdlModifiers = sdlModifiers; }

    // Appends the records of one event to `out`. Returns true and fills
    // `motion` when the raw mouse has something to add (motion or a button
    // change). Events that make no record append nothing.
    bool Translate(const SDL_Event& event, std::vector<InputMessage>& out, MouseMotion& motion);

    // The pixel position of the last mouse event, in back-buffer pixels.
    uint32_t GetMouseX() const { return m_mouseX; }
    uint32_t GetMouseY() const { return m_mouseY; }
    // Window coordinates of a back-buffer pixel (for moving the pointer).
    void BackBufferToWindow(uint32_t x, uint32_t y, int32_t& windowX, int32_t& windowY) const;

private:
    void TranslateKey(const SDL_Event& event, std::vector<InputMessage>& out);
    void TranslateText(const SDL_Event& event, std::vector<InputMessage>& out);
    uint32_t ScalePosition(int32_t x, int32_t y);
    uint8_t Modifiers() const;
    uint32_t MouseKeyState() const;

    uint32_t m_windowWidth = 1;
    uint32_t m_windowHeight = 1;
    uint32_t m_backBufferWidth = 1;
    uint32_t m_backBufferHeight = 1;
    uint16_t m_sdlModifiers = 0;
    uint32_t m_buttons = 0; // bit 0 left, 1 right, 2 middle
    uint32_t m_mouseX = 0;
    uint32_t m_mouseY = 0;
    // The key flags of the last key pressed, which its characters carry.
    uint32_t m_lastKeyDownFlags = 0;
    // The character of a keypad operator key just pressed, whose text event
    // must not become a character message; 0 when none.
    char m_suppressedText = 0;
};

} // namespace platform
