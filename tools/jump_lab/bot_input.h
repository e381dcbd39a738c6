#pragma once

#include <cstdint>

#include "core/random.h"
#include "jump/jumper_input.h"

class CMJumpSimulation;

// A computer player for the jump laboratory. It sees what a player sees (the
// jumper's position, speed and posture, the hill, the time) and gives exactly
// the four control bytes a step, so a bot jump is a replay like any other. It
// starts, clicks so that the push ends at the edge, moves the flight lean
// through a plan that follows the time since the take-off (low off the
// table, up to a glide lean, easing late in the flight), and gives the
// landing command about 0.65 s before touchdown: one button for a telemark,
// both for two feet. The strongest jumper's glide lean is the hill's: found
// for it by the laboratory (jumplab::FindBestLean), so that he lands just
// short of the hill size at the default gate, or else a rule by the hill's
// K. Its skill (600 to 1600) decides how far its glide lean falls short of
// his and shrinks its errors: when it starts and pushes, its sense of the
// plan's timing, the leans it aims for, the unsteadiness of its hand and the
// landing's timing. It draws them from its own generator.
class CMBotInput : public CMJumperInput
{
public:
    enum Telemark
    {
        kTelemarkNone,
        kTelemarkLeft,  // the left foot leads
        kTelemarkRight, // the right foot leads
    };

    // The simulation is borrowed. Without landing the bot never gives the
    // landing command.
    CMBotInput(const CMJumpSimulation* simulation, float skill, Telemark telemark, bool landing);

    // The earlier bot, for comparison: one lean from the edge to the landing
    // (0.45 and its error) and the landing command 0.65 s ahead.
    void SetFixedLean(bool fixed) { m_fixedLean = fixed; }

    // The strongest jumper's glide lean on this hill; 0 or less: the rule
    // by the hill's K.
    void SetBestGlideLean(float lean) { m_bestGlideLean = lean; }
    // The longest flight's glide lean, where a found lean stops.
    static float LongestFlightLean();

    // A new jump: the seed of this jump's errors.
    void SetSeed(uint32_t seed) { m_seed = seed; }
    void StartJump() override;
    void Sample(float dt) override;

    // The errors drawn for the jump, and the lean it aims for now, for tests.
    float GetTakeoffError() const { return m_takeoffError; }
    float GetLeanTarget() const { return m_leanTarget; }
    float GetTiming() const { return m_timing; }
    float GetLandingLead() const { return m_landingLead; }

private:
    // 0 at skill 1600, 1 at 600.
    float Weakness() const;
    // The error of a skill: large at 600, small at 1600, times a normal draw.
    float Error(float atWorst, float atBest);
    // The glide lean of the strongest jumper on this hill: the one given,
    // else the rule by K.
    float BestGlideLean() const;
    // How skill spreads the glide lean on this hill: the shape of the
    // shortfall's growth with the weakness, and what the shortfall and the
    // glide lean's error are scaled by.
    struct Spread
    {
        float shape;
        float shortfallScale;
        float errorScale;
    };
    Spread SpreadOfHill() const;
    // The lean the plan wants t seconds into the flight.
    float PlannedLean(float t) const;

    const CMJumpSimulation* m_simulation;
    float m_skill;
    Telemark m_telemark;
    bool m_landing;
    bool m_fixedLean = false;
    float m_bestGlideLean = 0.0f;
    uint32_t m_seed = 0;
    CMRandom m_random;
    float m_startDelay = 0.0f;
    float m_takeoffError = 0.0f;
    float m_leanTarget = 0.45f;
    float m_leanNoise = 0.0f;
    float m_landingLead = 0.65f;
    float m_timing = 1.0f;
    float m_edgeLean = 0.2f;
    float m_glideLean = 0.57f;
    float m_lateLean = 0.34f;
    bool m_clicked = false;
    bool m_commanded = false;
};
