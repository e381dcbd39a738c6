/*
 * Builds the loading picture and its two lines of text once, in the constructor, so that showing
 * another hill takes only a new name.
 */
#include "frontend/loading_screen.h"

#include "core/language_table.h"
#include "engine/app/window_manager.h"
#include "gui/background_picture.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"

namespace
{

// Returns a bare new label, which the caller must put into a counted pointer. The x of 640 is the
// middle of the 1280 wide screen.
CMLabel* MakeLine(CMWindowManager* windowManager, float y, const std::u16string& text)
{
    // Centred on the anchor both ways, widely spaced.
    return new CMLabel(windowManager, 640.0f, y, text, kDefaultFont, 28.0f, 0xFFFF77u, 5.0f, 1.0f, 1, 1,
                       -1.0f, -1.0f);
}

} // namespace

CMLoadingScreen::CMLoadingScreen(CMWindowManager* windowManager)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f)
{
    m_picture.Reset(new CMBackgroundPicture(windowManager, u"Sprites\\loadingbg.jpg"));
    AddChild(m_picture.Get());
    m_title.Reset(MakeLine(windowManager, 465.0f, windowManager->GetLanguageTable()->GetText(u"LOADHILL")));
    AddChild(m_title.Get());
    // Stays empty until SetHillName is called, and keeps the last name until the next call.
    m_hillName.Reset(MakeLine(windowManager, 495.0f, std::u16string()));
    AddChild(m_hillName.Get());
}

CMLoadingScreen::~CMLoadingScreen() = default;

void CMLoadingScreen::SetHillName(const std::u16string& name)
{
    m_hillName->SetText(name);
}
