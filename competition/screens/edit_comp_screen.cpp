/*
 * Shows the facts of one hill and lets the player set their own wind and gate factors through a
 * dialog. LoadHillInfo has to succeed before the screen is pushed, as it supplies the hill and
 * factors that the rest works on. The dialog opens with the current values as texts, and when it
 * closes they are read back, written to the hill's factors file and shown in the panel. Popping
 * the screen drops the hill and the factors.
 */
#include "competition/screens/edit_comp_screen.h"

#include "core/display_settings.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "frontend/kept_file.h"
#include "frontend/screen_log.h"
#include "frontend/unread_hill.h"
#include "frontend/unwritten_file.h"
#include "gui/buttons.h"
#include "gui/factors_dialog.h"
#include "gui/label.h"
#include "hill/hill.h"
#include "hill/hill_name.h"
#include "jump/screen/hill_panels.h"

namespace
{

// An empty text stands for a factor that is not set, and OnFactorsDialogClosed reads it back the
// same way. The value is ignored in that case.
std::u16string FactorText(bool defined, float value)
{
    return defined ? FloatToText(value, 2) : std::u16string();
}

} // namespace

CMEditCompScreen::CMEditCompScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd), m_owner(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    m_panel.Reset(new CMHillInfoPanel(windowManager));
    AddChild(m_panel.Get());
    m_dialog.Reset(new CMFactorsDialog(windowManager, this, &CMEditCompScreen::OnFactorsDialogClosed));
    m_edit.Reset(new CMTextButton(windowManager, texts.GetText(u"EDITCOMP"), 980.0f, 892.0f, 250.0f, 35.0f));
    // The caption keeps the margin it has on the left on the right as well.
    m_edit->GetCaption()->FitTextBefore(m_edit->GetWidth() - m_edit->GetCaption()->GetX());
    m_edit->Connect(CMUiEvent::kClick, this, &CMEditCompScreen::OnEditFactors, 0);
    AddChild(m_edit.Get());
    m_back.Reset(new CMTextButton(windowManager, texts.GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_back->Connect(CMUiEvent::kClick, this, &CMEditCompScreen::OnBack, 0);
    AddChild(m_back.Get());
}

CMEditCompScreen::~CMEditCompScreen()
{
    RemoveAllChildren();
}

void CMEditCompScreen::LoadHillInfo(const std::u16string& fileName, bool custom)
{
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    // Both files read before anything changes: one that cannot be read
    // leaves the screen as it was, and is told as the player knows it.
    CMCountedPtr<CMHill> hill(new CMHill());
    LoadHillTellingTheFile(texts, *hill, fileName, custom, GetVisibilitySetting(), true);
    CMCustomFactors factors;
    try
    {
        factors.LoadForHill(*hill);
    }
    catch (const CMException&)
    {
        const std::u16string path = CMCustomFactors::GetFilePath(*hill);
        throw CMExceptionFile(DescribeUnreadFile(texts, ShownUserFile(path), path));
    }
    m_hill = hill;
    m_factors = factors;
    ShowFactors();
    const CMHillName name(m_hill->GetFileName(), custom);
    m_titleText = texts.GetText(u"HITIT") + u" - " + name.GetDisplayName();
    SetTitle(m_titleText);
    LogScreen("hill information " + WideToUtf8(fileName));
}

void CMEditCompScreen::ShowFactors()
{
    m_panel->Fill(*m_hill);
    m_panel->ShowPointFactors(m_factors);
}

void CMEditCompScreen::OnEditFactors(int32_t)
{
    if (m_hill.IsEmpty())
        return;
    // The dialog is created with the screen but joins it on the first edit; the test keeps it from
    // being added a second time.
    if (m_dialog->GetParent() == nullptr)
        AddChild(m_dialog.Get());
    const CMHill& hill = *m_hill;
    // The player's own factors come first, then those of the hill file. The order head wind, tail
    // wind, gate is the one in which OnFactorsDialogClosed reads the three values back.
    m_dialog->Show(FactorText(m_factors.HasHeadWind(), m_factors.GetHeadWind()),
                   FactorText(m_factors.HasTailWind(), m_factors.GetTailWind()),
                   FactorText(m_factors.HasGate(), m_factors.GetGate()),
                   FactorText(hill.HasHeadWindFactor(), hill.GetHeadWindFactor()),
                   FactorText(hill.HasTailWindFactor(), hill.GetTailWindFactor()),
                   FactorText(hill.HasGateFactor(), hill.GetGateFactor()));
}

void CMEditCompScreen::OnFactorsDialogClosed(bool cancelled)
{
    if (cancelled || m_hill.IsEmpty())
        return;
    // The loop below changes m_factors in place, so this copy is what a failed write goes back to.
    const CMCustomFactors kept = m_factors;
    const std::u16string* values[] = {&m_dialog->GetValue1(), &m_dialog->GetValue2(), &m_dialog->GetValue3()};
    void (CMCustomFactors::*const set[])(float) = {&CMCustomFactors::SetHeadWind, &CMCustomFactors::SetTailWind,
                                                   &CMCustomFactors::SetGate};
    void (CMCustomFactors::*const clear[])() = {&CMCustomFactors::ClearHeadWind, &CMCustomFactors::ClearTailWind,
                                                &CMCustomFactors::ClearGate};
    // The three tables run in parallel, so index 1 is the tail wind in each. The texts "", "1.5"
    // and "abc" clear the head wind, set the tail wind to 1.5 and clear the gate.
    for (size_t i = 0; i < 3; ++i)
    {
        // The dialog tidies a field when its edit ends, but an edit cut short
        // (a message box taking the keyboard) leaves the typed text as it
        // was: one that is no number counts as empty, as the tidying would.
        try
        {
            if (values[i]->empty())
                (m_factors.*clear[i])();
            else
                (m_factors.*set[i])(TextToFloat(*values[i]));
        }
        catch (const CMExceptionInvalidData&)
        {
            (m_factors.*clear[i])();
        }
    }
    try
    {
        const std::u16string path = CMCustomFactors::GetFilePath(*m_hill);
        // With no factor left there is nothing to store, so the file is removed instead of being
        // saved empty. It may not exist if the player never set a factor for this hill.
        if (m_factors.HasHeadWind() || m_factors.HasTailWind() || m_factors.HasGate())
        {
            DirCreate(GetDocumentsPath(kFactorsFolder, false));
            m_factors.Save(path);
        }
        else if (FileExists(path))
        {
            FileDelete(path);
        }
    }
    catch (const CMException& error)
    {
        // The file is as it was; so is what the screen shows.
        m_factors = kept;
        m_owner->ShowMessage(error.GetMessage());
    }
    // Runs after success and failure alike, so the panel shows what m_factors now holds.
    ShowFactors();
}

void CMEditCompScreen::OnBack(int32_t)
{
    m_owner->PopScreen(kPopDone);
}

void CMEditCompScreen::OnPopped(PopArgument)
{
    // With no hill, OnEditFactors and OnFactorsDialogClosed return at once, so nothing can be
    // edited until the next load.
    m_hill.Reset();
    m_factors.Clear();
}
