#include "jump/screen/player_jump_screen.h"

#include <algorithm>

#include "core/date.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "engine/app/input_devices.h"
#include "engine/app/mouse.h"
#include "engine/app/window_manager.h"
#include "hill/hill.h"
#include "hill/hill_records.h"
#include "jump/jump_simulation.h"
#include "jump/screen/jump_view.h"
#include "jump/screen/player_cameras.h"
#include "jumpers/player.h"

namespace
{

// The gate keys' virtual key codes.
constexpr uint32_t kPageUp = 0x21;
constexpr uint32_t kPageDown = 0x22;

} // namespace

bool CMPlayerJumpScreen::StoreCameraSettings()
{
    CMPlayer* player = GetPlayer();
    if (player == nullptr)
        return false;
    StorePlayerCamera(*GetView(), *player);
    return true;
}

void CMPlayerJumpScreen::StoreCameraMode()
{
    CMPlayer* player = GetPlayer();
    const int32_t camera = GetView()->GetCamera();
    if (player != nullptr && camera >= 0)
        player->SetCamera(static_cast<uint32_t>(camera));
}

void CMPlayerJumpScreen::StoreMouseSensitivity()
{
    CMPlayer* player = GetPlayer();
    // A window manager without input devices (tests, tools) has no mouse to ask.
    CMInputDevices* input = GetWindowManager()->GetInputDevices();
    if (player != nullptr && input != nullptr && input->GetMouse() != nullptr)
        player->SetMouseSensitivity(input->GetMouse()->GetSensitivity());
}

void CMPlayerJumpScreen::SaveSettings()
{
    CMPlayer* player = GetPlayer();
    // A profile that was never loaded has no file of its own to go back to.
    if (player == nullptr || player->GetFilePath().empty())
        return;
    try
    {
        player->Save();
    }
    catch (const CMException& error)
    {
        // The jump goes on; the player learns that the profile kept its old state.
        ShowMessage(error.GetMessage());
    }
}

void CMPlayerJumpScreen::RecordPersonalJump(CMPlayer& player, const PersonalJump& jump, float distance, bool fallen)
{
    CMJumpSimulation& simulation = *GetSimulation();
    CMHill& hill = *jump.hill;
    if (MakesRecords(fallen, distance, jump.randomWind))
    {
        CMHillRecords& records = *jump.records;
        const float previousBest = records.GetBestLength();
        const std::u16string today = GetTodayText();
        const uint32_t place = records.Insert(player.GetName(), today, distance);
        ShowResult(place, distance, previousBest, jump.globalRecord, jump.personalRecord);
        // Each write on its own: a hill record file that cannot be written
        // keeps neither the replay nor the personal record from being saved,
        // and none of them keeps the jump from counting.
        try
        {
            if (place != 0)
                records.Save();
        }
        catch (const CMException& error)
        {
            ShowMessage(error.GetMessage());
        }
        try
        {
            if (distance > jump.personalRecord)
            {
                const std::u16string title = hill.FormatTitle(player.GetName());
                const std::u16string path = SaveReplay(title, true, true);
                const std::u16string md5 = ComputeFileMd5Text(path);
                if (player.SetHillRecord(hill.GetId(), today, distance, std::u16string(), EncodeFileName(title), md5,
                                         false))
                    player.Save();
            }
        }
        catch (const CMException& error)
        {
            ShowMessage(error.GetMessage());
        }
    }
    player.AddJumpStatistics(hill.GetId(), simulation.GetGate() == jump.juryGate, distance,
                             simulation.GetStyleMarksSum(), fallen);
}

bool CMPlayerJumpScreen::HandleGateKey(uint32_t key, uint16_t repeatCount, bool gateCompensation, int32_t& gate,
                                       int32_t juryGate)
{
    if (key != kPageUp && key != kPageDown)
        return false;
    const CMJumpSimulation* simulation = GetSimulation();
    if (!gateCompensation || !simulation->IsAtStart() || simulation->IsFinished() || IsReplayView())
        return true;
    // Signed sums: the repeat count may exceed the gate.
    int64_t next = gate;
    if (key == kPageUp)
    {
        next = std::min<int64_t>(next + repeatCount, juryGate);
    }
    else
    {
        next = std::max<int64_t>(next - repeatCount, 1);
        if (next + 5 < juryGate)
            next = static_cast<int64_t>(juryGate) - 5;
    }
    gate = static_cast<int32_t>(next);
    return true;
}

void CMPlayerJumpScreen::ApplyRequestedGate(int32_t gate)
{
    if (GetInputSource() != nullptr && !IsReplayView() && gate >= 1 &&
        static_cast<uint32_t>(gate) != GetSimulation()->GetGate())
        RetryJump(static_cast<uint32_t>(gate));
}
