#pragma once

#include <cstdint>

// The events the widgets fire on themselves (CMUiElement::FireEvent), by id;
// a handler connects to them with CMUiElement::Connect. These ids, 0 to 14,
// mean the same on every element. From 15 on an id belongs to the class that
// fires it, as its Event enum (a scroll track's, a screen's, a dialog's or a
// mode's): it means something only together with the element that fires it.
struct CMUiEvent
{
    enum : uint32_t
    {
        // The left button released over the element it went down on.
        kClick = 0,
        // The right button released over the element it went down on.
        kRightClick = 1,
        // Every update while a button is held down (the scroll arrows repeat on it).
        kHeld = 2,
        kPress = 3,
        kRelease = 4,
        kRightPress = 6,
        kRightRelease = 7,
        // A value that moves, also while it is dragged (a slider, the palette).
        kChanging = 9,
        // A value, a selection, a text or a check mark that changed.
        kChange = 10,
        // After kChange, the check box's new state.
        kChecked = 11,
        kUnchecked = 12,
        // An edit box confirmed with Enter or left with Escape.
        kEnter = 13,
        kEscape = 14,
    };
};
