#pragma once

#include <string>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"

class CMBackgroundPicture;
class CMLabel;

// The picture shown for one drawn frame while a hill loads: "loading the
// hill" and, below it, the hill's name. A controller sets the name, adds the
// screen, draws one frame (CMWindowManager::Redraw), loads, and removes it.
class CMLoadingScreen : public CMUiElement
{
public:
    explicit CMLoadingScreen(CMWindowManager* windowManager);
    ~CMLoadingScreen() override;

    void SetHillName(const std::u16string& name);

    CMLabel* GetTitle() const { return m_title.Get(); }
    CMLabel* GetHillName() const { return m_hillName.Get(); }

private:
    CMCountedPtr<CMBackgroundPicture> m_picture;
    CMCountedPtr<CMLabel> m_title;
    CMCountedPtr<CMLabel> m_hillName;
};
