#pragma once

#include <cstdint>

#include "engine/app/ui_element.h"

// The element that owns the menu screens and shows the top one of its
// stack (the front end). The menu screens reach it through this interface.
class CMScreenStack : public CMUiElement
{
public:
    using CMUiElement::CMUiElement;

    // Hides the current top screen (no call on it), pushes the screen of the
    // id, calls its OnPushed, shows it and clears the window manager's input
    // targets. An unknown id throws CMExceptionInvalidData.
    virtual void PushScreen(uint32_t id) = 0;
    // Calls the top screen's OnPopped(argument), takes it off, shows the
    // screen below (if any) with OnResumed, and clears the input targets.
    virtual void PopScreen(int32_t argument) = 0;
};
