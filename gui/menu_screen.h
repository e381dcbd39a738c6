#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"
#include "gui/screen_stack.h"

class CMBackgroundPicture;
class CMLabel;
class CMMenuStrip;
class CMProductLogoSmall;
class CMScreenTitleLabel;

// The base of every menu screen: a full-screen element with its title at the
// top left that leaves the screen stack on Escape. Screens are made once and
// kept; the stack tells them when they are pushed, popped or uncovered.
class CMMenuScreen : public CMUiElement
{
public:
    explicit CMMenuScreen(CMScreenStack* frontEnd);
    ~CMMenuScreen() override;

    CMScreenStack* GetFrontEnd() const { return m_frontEnd; }
    void SetTitle(const std::u16string& text);
    CMScreenTitleLabel* GetTitle() const { return m_title.Get(); }

    // Escape pops the screen with kPopDone; other keys are not taken, so a
    // subclass calls this for the keys it leaves.
    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;

    // Taken off the stack with the argument given to PopScreen.
    virtual void OnPopped(PopArgument argument);
    // About to be shown on top of the stack.
    virtual void OnPushed();
    // The screen above it was popped.
    virtual void OnResumed();

private:
    CMScreenStack* m_frontEnd;
    CMCountedPtr<CMScreenTitleLabel> m_title;
};

// The decoration of the result, standings and statistics pages: the
// background picture, the small product logo, the version, the band and a
// title, each in front of the one before.
class CMMenuPageFrame : public CMUiElement
{
public:
    explicit CMMenuPageFrame(CMWindowManager* windowManager);
    ~CMMenuPageFrame() override;

    void SetTitle(const std::u16string& text);
    CMScreenTitleLabel* GetTitle() const { return m_title.Get(); }
    CMLabel* GetVersion() const { return m_version.Get(); }

private:
    CMCountedPtr<CMBackgroundPicture> m_background;
    CMCountedPtr<CMProductLogoSmall> m_logo;
    CMCountedPtr<CMLabel> m_version;
    CMCountedPtr<CMMenuStrip> m_band;
    CMCountedPtr<CMScreenTitleLabel> m_title;
};
