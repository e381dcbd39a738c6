/*
 * Gives menu screens their shared title and Escape handling, and builds the decorated frame used
 * behind pages. Escape goes from the screen to its stack, which takes it off; the hooks for being
 * pushed, popped and resumed do nothing here, so a subclass overrides those it needs. Both
 * elements cover 1280 by 960 units, and their children are added from back to front.
 */
#include "gui/menu_screen.h"

#include "engine/graphics/render_device.h"
#include "gui/background_picture.h"
#include "gui/label.h"
#include "gui/panels.h"
#include "gui/product_logo.h"
#include "gui/screen_stack.h"
#include "gui/widget_sheet.h"
#include "platform/input_messages.h"

namespace
{

} // namespace

CMMenuScreen::CMMenuScreen(CMScreenStack* frontEnd)
    : CMUiElement(frontEnd != nullptr ? frontEnd->GetWindowManager() : nullptr, 0.0f, 0.0f, 1280.0f, 960.0f),
      m_frontEnd(frontEnd), m_title(new CMScreenTitleLabel(GetWindowManager(), std::u16string()))
{
    AddChild(m_title.Get());
}

CMMenuScreen::~CMMenuScreen() = default;

void CMMenuScreen::SetTitle(const std::u16string& text)
{
    m_title->SetText(text);
}

bool CMMenuScreen::OnKeyDown(uint32_t key, uint16_t, uint16_t, uint8_t)
{
    if (key != kKeyEscape)
        return false;
    m_frontEnd->PopScreen(kPopDone);
    return true;
}

void CMMenuScreen::OnPopped(PopArgument) {}
void CMMenuScreen::OnPushed() {}
void CMMenuScreen::OnResumed() {}

CMMenuPageFrame::CMMenuPageFrame(CMWindowManager* windowManager)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f)
{
    const float a = DeviceOf(windowManager)->GetUiScale();
    m_background.Reset(new CMBackgroundPicture(windowManager, u"Sprites\\statsbg.jpg"));
    AddChild(m_background.Get());
    m_logo.Reset(new CMProductLogoSmall(windowManager, 30.0f, 20.0f));
    AddChild(m_logo.Get());
    // The 265 is divided by the UI scale while the 30, which is the logo's left edge, is not: the
    // text starts at 295 at scale 1 and at 242 at scale 1.25.
    m_version.Reset(new CMLabel(windowManager, 265.0f / a + 30.0f, 51.0f, u"v1.13.0", kDefaultFont, 20.0f,
                                0xFFFF00u, 1.0f, 1.0f, 0, 0, -1.0f, -1.0f));
    AddChild(m_version.Get());
    m_band.Reset(new CMMenuStrip(windowManager, 0.0f, 90.0f, 1280.0f, 36.0f));
    AddChild(m_band.Get());
    m_title.Reset(new CMScreenTitleLabel(windowManager, std::u16string()));
    AddChild(m_title.Get());
}

CMMenuPageFrame::~CMMenuPageFrame() = default;

void CMMenuPageFrame::SetTitle(const std::u16string& text)
{
    m_title->SetText(text);
}
