#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "frontend/hill_info_target.h"
#include "gui/menu_screen.h"
#include "hill/custom_hill_factors.h"

class CMFactorsDialog;
class CMFrontEnd;
class CMHill;
class CMHillInfoPanel;
class CMTextButton;

// The hill information: the facts of one hill and the player's
// own wind and gate factors for it, which replace the hill file's wherever
// the hill is later jumped on. Its only lasting effect is the hill's file in
// the "Factors" folder. Callers load the hill, then push the screen.
class CMEditCompScreen : public CMMenuScreen, public CMHillInfoTarget
{
public:
    explicit CMEditCompScreen(CMFrontEnd* frontEnd);
    ~CMEditCompScreen() override;

    // The hill loader's errors pass on; the screen is then not to be pushed.
    void LoadHillInfo(const std::u16string& fileName, bool custom) override;
    void OnEditFactors(int32_t = 0);
    // A failed write shows its message and keeps the file and the shown
    // factors as they were.
    void OnFactorsDialogClosed(bool cancelled);
    void OnBack(int32_t);
    void OnPopped(PopArgument argument) override;

    const CMCustomFactors& GetFactors() const { return m_factors; }
    CMHill* GetHill() const { return m_hill.Get(); }
    CMHillInfoPanel* GetInfoPanel() const { return m_panel.Get(); }
    CMFactorsDialog* GetFactorsDialog() const { return m_dialog.Get(); }
    CMTextButton* GetEditButton() const { return m_edit.Get(); }
    const std::u16string& GetTitleText() const { return m_titleText; }

private:
    void ShowFactors();

    CMFrontEnd* m_owner;
    CMCountedPtr<CMHill> m_hill;
    CMCustomFactors m_factors;
    CMCountedPtr<CMHillInfoPanel> m_panel;
    CMCountedPtr<CMFactorsDialog> m_dialog;
    CMCountedPtr<CMTextButton> m_edit;
    CMCountedPtr<CMTextButton> m_back;
    std::u16string m_titleText;
};
