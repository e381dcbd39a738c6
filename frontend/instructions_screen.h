#pragma once

#include <vector>

#include "core/counted_ptr.h"
#include "gui/menu_screen.h"

class CMFrontEnd;
class CMLabel;
class CMSpriteControl;
class CMSpriteQuad;
class CMTextButton;

// One fixed page of help: how a jump is made, and the keys of the jump
// screen. BACK and Escape return to the screen below.
class CMInstructionsScreen : public CMMenuScreen
{
public:
    explicit CMInstructionsScreen(CMFrontEnd* frontEnd);
    ~CMInstructionsScreen() override;

    void OnBack(int32_t);

    const std::vector<CMCountedPtr<CMLabel>>& GetLabels() const { return m_labels; }
    CMTextButton* GetBackButton() const { return m_back.Get(); }
    CMSpriteControl* GetBackdrop() const { return m_backdrop.Get(); }

private:
    CMLabel* AddLabel(float x, float y, const std::u16string& text);

    CMCountedPtr<CMSpriteQuad> m_backdropSprite;
    CMCountedPtr<CMSpriteControl> m_backdrop;
    std::vector<CMCountedPtr<CMLabel>> m_labels;
    CMCountedPtr<CMTextButton> m_back;
};
