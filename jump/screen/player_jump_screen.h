#pragma once

#include <cstdint>

#include "jump/screen/jump_screen.h"

class CMHillRecords;
class CMPlayer;

// A jump screen on which a player's profile may jump: the profile keeps the
// camera in use, its settings and the mouse sensitivity, is saved when the
// screen asks, and takes the records and statistics of the player's jumps.
// Without a player (a computer's jump shown on screen) the hooks do nothing.
class CMPlayerJumpScreen : public CMJumpScreen
{
public:
    using CMJumpScreen::CMJumpScreen;

    // Hill and personal records come only from a finished jump over 0 m in a
    // random wind (an explicitly set wind makes no records).
    static bool MakesRecords(bool fallen, float distance, bool randomWind)
    {
        return !fallen && distance > 0.0f && randomWind;
    }

    // The hill records, the personal best with its replay, and the jump
    // statistics of one of the player's jumps; `personalRecord` is the
    // player's best on the hill before the jump.
    struct PersonalJump
    {
        CMHill* hill = nullptr;           // borrowed
        CMHillRecords* records = nullptr; // borrowed
        bool randomWind = false;
        float personalRecord = 0.0f;
        float globalRecord = 0.0f;
        uint32_t juryGate = 0;
    };

protected:
    virtual CMPlayer* GetPlayer() const = 0;

    bool StoreCameraSettings() override;
    void StoreCameraMode() override;
    void StoreMouseSensitivity() override;
    void SaveSettings() override;

    void RecordPersonalJump(CMPlayer& player, const PersonalJump& jump, float distance, bool fallen);

    // Page Up and Page Down: true for either key (always consumed). Before
    // the start of a live jump with gate compensation the gate asked for goes
    // up to the jury's gate at most and down to five below it, never under 1.
    bool HandleGateKey(uint32_t key, uint16_t repeatCount, bool gateCompensation, int32_t& gate, int32_t juryGate);
    // Starts the jump again from the gate asked for when it differs from the
    // simulation's (a live jump only).
    void ApplyRequestedGate(int32_t gate);
};
