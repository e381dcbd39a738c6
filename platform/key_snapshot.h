#pragma once

// Which modifier keys are held, as the event loop last saw them. The game
// thread reads it once a frame (the jump screen's free camera). Any thread.
namespace platform
{

enum class HeldKey
{
    kLeftControl,
    kRightControl,
    kLeftAlt,
    kCount
};

void SetKeyHeld(HeldKey key, bool held);
// Every key released: the window lost the focus.
void ReleaseHeldKeys();

// Either Ctrl key.
bool IsControlHeld();
bool IsLeftAltHeld();

} // namespace platform
