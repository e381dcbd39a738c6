#pragma once

#include <cstdint>

#include "engine/app/ui_element.h"

// What PopScreen tells the screen it takes off (CMMenuScreen::OnPopped).
enum PopArgument : int32_t
{
    // The usual way out (BACK, CONT, Escape): the screen does its closing
    // work; an editor writes its item.
    kPopDone = 0,
    // Out without it: the edited item was deleted or never stored, so
    // nothing is written; the cup standings' Escape leaves the pointer where
    // it is.
    kPopDiscard = 1,
};

// The element that owns the menu screens and shows the top one of its
// stack (the front end). The menu screens leave it through this interface;
// the front end pushes a screen by its ScreenId.
class CMScreenStack : public CMUiElement
{
public:
    using CMUiElement::CMUiElement;

    // Calls the top screen's OnPopped(argument), takes it off, shows the
    // screen below (if any) with OnResumed, and clears the input targets.
    virtual void PopScreen(PopArgument argument) = 0;
};
