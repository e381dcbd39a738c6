/*
 * Lets one jumper jump again and again on a single fixed hill. The constructor loads the hill and
 * sets up the competition but starts no jump; that takes a call of StartJump, which the continue
 * event then repeats. Update waits for the result of the running jump and puts it on the info bar
 * once, with m_scoreLogged as the mark that StartJump resets. Escape leaves the screen and tells
 * its listeners.
 */
#include "frontend/quick_jump_screen.h"

#include "core/display_settings.h"
#include "core/language_table.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "engine/app/input_devices.h"
#include "engine/app/window_manager.h"
#include "frontend/screen_log.h"
#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
#include "jump/screen/jumper_panels.h"
#include "jump/wind.h"
#include "jumpers/bib.h"
#include "jumpers/outfit.h"
#include "platform/input_messages.h"

CMQuickJumpScreen::CMQuickJumpScreen(CMWindowManager* windowManager) : CMJumpScreen(windowManager)
{
    m_infoBar.Reset(new CMJumperInfoBar(windowManager, true));
    m_infoBar->SetColumnCount(1);
    m_infoBar->SetText(CMJumperInfoBar::kBib, u"V1");
    AddChild(m_infoBar.Get());
    m_mouseInput = std::make_unique<CMMouseInput>(windowManager->GetInputDevices()->GetMouse());
    m_hill = std::make_unique<CMHill>();
    m_hill->Load(kHillPath, false, GetVisibilitySetting(), false);
    m_wind = std::make_unique<CMWind>(false);
    CMJumpScreenSetup setup;
    // The setup takes plain pointers, while the hill and the wind belong to this screen, so both
    // are created before it.
    setup.hill = m_hill.get();
    setup.wind = m_wind.get();
    setup.snowiness = 1.0f;
    setup.year = 2011;
    setup.month = 1;
    setup.day = 1;
    setup.timeOfDay = 12.0f;
    setup.startTimeLimit = 40;
    setup.competitionSeed = GetClockSeed();
    setup.windCompensation = true;
    setup.gateCompensation = true;
    SetupCompetition(setup);
    Connect(kContinueEvent, this, &CMQuickJumpScreen::OnContinue, 0);
}

CMQuickJumpScreen::~CMQuickJumpScreen() = default;

void CMQuickJumpScreen::StartJump()
{
    // A new clock seed for each jump, drawn before the jump begins.
    m_wind->PrepareJump(GetClockSeed());
    const uint32_t gate = GetSimulation()->GetBaseGate();
    CMOutfit outfit;
    CMBib bib;
    if (!bib.Load(u"Default", u"Default", false))
        bib.Clear();
    const std::u16string& name = GetWindowManager()->GetLanguageTable()->GetText(u"PLDFLT");
    CMJumpStart start;
    // The gate used and the base gate are the same, so there is no gate difference in this jump.
    start.gate = gate;
    start.baseGate = gate;
    start.input = m_mouseInput.get();
    start.jumperName = name;
    start.member = CMJumpStart::kNoMember;
    start.playerName = name;
    // The outfit and the bib are locals, so these pointers hold only until this method returns.
    start.outfit = &outfit;
    start.bib = &bib;
    BeginJump(start);
    ShowResult(0, 0.0f, 0.0f, 0.0f, 0.0f);
    // Without this reset Update would take the new jump as already shown and leave its distance
    // and points blank.
    m_scoreLogged = false;
    m_infoBar->SetColumnText(0, std::u16string());
    m_infoBar->SetText(CMJumperInfoBar::kPoints, std::u16string());
    m_infoBar->SetText(CMJumperInfoBar::kName, name);
    ResetView();
}

void CMQuickJumpScreen::Update()
{
    CMJumpScreen::Update();
    // A result that is up during a replay is not taken until the first update after the replay
    // view ends.
    if (!m_scoreLogged && IsResultShown() && !IsReplayView())
    {
        m_scoreLogged = true;
        const CMJumpSimulation& simulation = *GetSimulation();
        // As every jump screen shows a distance: exact or to the half metre,
        // as the settings say.
        const std::u16string distance = FormatDistance(simulation.GetDistance());
        m_infoBar->SetColumnText(0, distance);
        m_infoBar->SetText(CMJumperInfoBar::kPoints, FloatToText(simulation.GetPoints(), 1));
        LogScreen("jump scored " + WideToUtf8(distance));
    }
}

void CMQuickJumpScreen::OnContinue(int32_t)
{
    StartJump();
}

bool CMQuickJumpScreen::OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers)
{
    // Leave runs before the event, so listeners hear of it when the screen has already been left.
    // True marks the key as used; other keys go to the base class.
    if (key == kKeyEscape)
    {
        Leave();
        FireEvent(kLeftEvent);
        return true;
    }
    return CMJumpScreen::OnKeyDown(key, repeatCount, keyFlags, modifiers);
}

// The bar is null until the constructor has made it, and a call before that does nothing.
void CMQuickJumpScreen::ShowJumperPanels(bool show)
{
    if (m_infoBar)
        m_infoBar->SetVisible(show);
}
