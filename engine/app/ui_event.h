#pragma once

#include <cstdint>

// The events the widgets fire on themselves (CMUiElement::FireEvent), by id;
// a handler connects to them with CMUiElement::Connect. A screen's, dialog's
// or mode's own events are named in its class, from 15 on: an id means
// something only together with the element that fires it.
struct CMUiEvent
{
    // The left button released over the element it went down on.
    static constexpr uint32_t kClick = 0;
    // The right button released over the element it went down on.
    static constexpr uint32_t kRightClick = 1;
    // Every update while a button is held down (the scroll arrows repeat on it).
    static constexpr uint32_t kHeld = 2;
    static constexpr uint32_t kPress = 3;
    static constexpr uint32_t kRelease = 4;
    static constexpr uint32_t kRightPress = 6;
    static constexpr uint32_t kRightRelease = 7;
    // A value that moves, also while it is dragged (a slider, the palette).
    static constexpr uint32_t kChanging = 9;
    // A value, a selection, a text or a check mark that changed.
    static constexpr uint32_t kChange = 10;
    // After kChange, the check box's new state.
    static constexpr uint32_t kChecked = 11;
    static constexpr uint32_t kUnchecked = 12;
    // An edit box confirmed with Enter or left with Escape.
    static constexpr uint32_t kEnter = 13;
    static constexpr uint32_t kEscape = 14;
    // A scroll track's position moved.
    static constexpr uint32_t kScroll = 15;
};
