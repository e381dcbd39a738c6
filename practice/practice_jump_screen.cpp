/*
 * Runs single practice jumps on top of the common player jump screen. StartJump hands gate, bib,
 * outfit, records and mouse input to the base, and OnJumpScored later ranks the result and fills
 * the information bar. Page Up and Page Down change just m_gate; the next Update notices that it
 * differs from the simulation's gate and retries the jump from there. m_resultShown links the two
 * ends of a jump: ShowJumperInfo clears it and OnJumpScored sets it.
 */
#include "practice/practice_jump_screen.h"

#include <algorithm>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "engine/app/input_devices.h"
#include "engine/app/mouse.h"
#include "engine/app/window_manager.h"
#include "frontend/screen_log.h"
#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
#include "jump/replay.h"
#include "jump/screen/jump_view.h"
#include "jump/screen/jumper_panels.h"
#include "jump/screen/player_cameras.h"
#include "jump/wind.h"
#include "practice/language_text.h"

namespace
{

constexpr uint32_t kPageUp = 0x21;
constexpr uint32_t kPageDown = 0x22;

} // namespace

CMPracticeJumpScreen::CMPracticeJumpScreen(CMWindowManager* windowManager) : CMPlayerJumpScreen(windowManager)
{
    m_infoBar.Reset(new CMJumperInfoBar(windowManager, true));
    m_infoBar->SetColumnCount(1);
    AddChild(m_infoBar.Get());
    m_mouseInput = std::make_unique<CMMouseInput>(windowManager->GetInputDevices()->GetMouse());
}

CMPracticeJumpScreen::~CMPracticeJumpScreen() = default;

std::u16string CMPracticeJumpScreen::GetPlayerPath(const std::u16string& name)
{
    return GetUserFilePath(kPlayersFolder, EncodeFileName(name) + u".plr");
}

void CMPracticeJumpScreen::LoadPlayer(const std::u16string& name)
{
    // When Load throws, the mouse keeps the sensitivity it had.
    m_player->Load(GetPlayerPath(name));
    GetWindowManager()->GetInputDevices()->GetMouse()->SetSensitivity(m_player->GetMouseSensitivity());
}

bool CMPracticeJumpScreen::SetBib(const std::u16string& name, const std::u16string& variant, bool custom)
{
    try
    {
        if (m_bib.Load(name, variant, custom))
            return true;
    }
    catch (const CMException&)
    {
        // A bib file that cannot be read falls back like a missing one.
    }
    // Reached both when Load returns false and when it throws. This call stands outside the try,
    // so an error in the default bib itself goes on to the caller.
    return m_bib.Load(u"Default", u"Default", false);
}

void CMPracticeJumpScreen::SetGates(uint32_t gate)
{
    // Both gates start out equal. The page keys later move m_gate alone, so m_baseGate keeps the
    // gate computed for the hill.
    m_gate = gate;
    m_baseGate = gate;
}

uint32_t CMPracticeJumpScreen::RankAmong(const std::multiset<float, std::greater<float>>& results, float points)
{
    // Only strictly better jumps count. Among 120, 110.5 and 110.5, a jump of 110.5 has one better
    // and ranks 2, while one of 100 ranks 4. With no results the rank is 1.
    const auto better = std::count_if(results.begin(), results.end(), [points](float p) { return p > points; });
    return 1u + static_cast<uint32_t>(better);
}

void CMPracticeJumpScreen::StartJump(const CMOutfit& outfit, float localRecord, float globalRecord)
{
    CMJumpSimulation* simulation = GetSimulation();
    float personalRecord = 0.0f;
    // The simulation must already have its hill, whose id finds the profile's record. Without a
    // record the length stays 0.
    if (const CMPersonalHillRecord* record = m_player->FindHillRecord(simulation->GetHill()->GetId()))
        personalRecord = record->GetLength();

    LoadPlayerCameras(*m_player, *GetView());

    simulation->GetWind()->PrepareJump(GetClockSeed());
    const std::u16string name = Text(GetWindowManager(), u"PRANAME");
    CMJumpStart start;
    // m_gate is not reset between jumps, so a gate the player moved to stays for the next one.
    start.gate = m_gate;
    start.baseGate = m_baseGate;
    start.input = m_mouseInput.get();
    start.jumperName = name;
    start.member = CMJumpStart::kNoMember;
    start.playerName = name;
    start.outfit = &outfit;
    start.bib = &m_bib;
    start.localRecord = localRecord;
    start.globalRecord = globalRecord;
    start.personalRecord = personalRecord;
    BeginJump(start);
    // There is no rank until OnJumpScored works one out.
    m_rank = 0;
    ShowJumperInfo();
}

void CMPracticeJumpScreen::ShowJumperInfo()
{
    // This lets OnJumpScored act again; without it the next jump would neither be counted nor
    // shown.
    m_resultShown = false;
    m_infoBar->SetText(CMJumperInfoBar::kBib, u"V1");
    m_infoBar->SetText(CMJumperInfoBar::kName, Text(GetWindowManager(), u"PRANAME"));
    m_infoBar->SetColumnText(0, std::u16string());
    m_infoBar->SetText(CMJumperInfoBar::kPoints, std::u16string());
    m_infoBar->SetText(CMJumperInfoBar::kRank, std::u16string());
}

bool CMPracticeJumpScreen::OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers)
{
    if (key != kPageUp && key != kPageDown)
        return CMJumpScreen::OnKeyDown(key, repeatCount, keyFlags, modifiers);
    const CMJumpSimulation* simulation = GetSimulation();
    // Once the jumper has left the start, or in a replay, the page keys are still taken but change
    // nothing.
    if (!simulation->IsAtStart() || simulation->IsFinished() || IsReplayView())
        return true;
    if (key == kPageUp)
    {
        const uint32_t highest = simulation->GetHill()->GetStartGate().GetMaxGate();
        // The sum is made in 64 bits so that it cannot wrap. From gate 18 with a repeat count of 5
        // and a highest gate of 20, 23 is cut to 20.
        const uint64_t wanted = static_cast<uint64_t>(m_gate) + repeatCount;
        m_gate = wanted < highest ? static_cast<uint32_t>(wanted) : highest;
    }
    else
    {
        // Signed, because the difference may go below zero: gate 3 less 5 is -2, which becomes
        // gate 1.
        const int64_t wanted = static_cast<int64_t>(m_gate) - repeatCount;
        m_gate = wanted > 1 ? static_cast<uint32_t>(wanted) : 1u;
    }
    return true;
}

void CMPracticeJumpScreen::Update()
{
    CMJumpSimulation* simulation = GetSimulation();
    // Several key presses before one update thus cause a single retry.
    if (GetInputSource() != nullptr && !IsReplayView() && m_gate != simulation->GetGate())
    {
        // Simulation and replay are both told the new jury gate before the retry, so that they
        // agree on it.
        simulation->SetJuryGate(m_gate);
        GetReplay()->SetJuryGate(m_gate);
        RetryJump(m_gate);
    }
    CMJumpScreen::Update();
}

void CMPracticeJumpScreen::OnJumpScored()
{
    // A second call for the same jump would add its points and statistics twice.
    if (m_resultShown)
        return;
    const CMJumpSimulation* simulation = GetSimulation();
    const float points = simulation->GetPoints();
    const float distance = simulation->GetDistance();
    // A replay shows the bar again with the rank kept from the live jump, but adds nothing to the
    // results or the profile.
    if (!IsReplayView())
    {
        m_rank = RankAmong(m_results, points);
        m_results.insert(points);
        m_player->AddJumpStatistics(simulation->GetHill()->GetId(),
                                    simulation->GetGate() == simulation->GetJuryGate(), distance,
                                    simulation->GetStyleMarksSum(), simulation->HasFallen());
        LogScreen("jump scored " + WideToUtf8(FloatToText(distance, 2)) + " " +
                  WideToUtf8(FloatToText(points, 1)) + " gate " + WideToUtf8(UnsignedToText(simulation->GetGate())));
    }
    m_infoBar->SetColumnText(0, FormatDistance(distance));
    m_infoBar->SetText(CMJumperInfoBar::kPoints, FloatToText(points, 1));
    m_infoBar->SetText(CMJumperInfoBar::kRank, UnsignedToText(m_rank));
    m_resultShown = true;
}

void CMPracticeJumpScreen::ShowJumperPanels(bool show)
{
    // Hiding the bar keeps its texts, so showing it again needs no refill.
    if (m_infoBar)
        m_infoBar->SetVisible(show);
}
