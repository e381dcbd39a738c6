#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <ode/ode.h>

#include "core/exception.h"
#include "core/vector.h"
#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
#include "jump/ode_conversion.h"
#include "jump/replay.h"
#include "jump/wind.h"
#include "tests/core/math_expect.h"
#include "tests/support/temp_folder.h"

namespace jumptest
{

// The jump's step in seconds.
constexpr float kDt = 1.0f / 150.0f;
// One degree in radians, in the double precision of ODE's angles.
constexpr double kDegree = M_PI / 180.0;

// A small custom hill, loaded with a short view so that its terrain is
// quicker to build, with start
// gates, a guard rail and straight in-run sides.
inline const char kSmallHill[] = R"(<hill version="HVR4-1.13.0" author="Tests">
	<location altitude="500"/>
	<factors head-wind="8" tail-wind="9.68" gate="7"/>
	<inrun>
		<profile b1="0" z0="0" s="3" alpha="11" t="6.5" r1="100" gamma="35" es="5" e="90" l="10" f="2"/>
		<guardrail x="3" z1="-1.6" z2="1.6"/>
		<startgate max="20" default="10" min="1" step="0.5" wind="1.2" z1="-1.5" z2="1.5" pz1="-1.6" pz2="1.6" c1="0xFFE03020" m1="Materials\plastic.xml" t1="Textures\plastic.png" c2="0xFFE8E8E8" m2="Materials\metal.xml" t2="Textures\metal.png" c3="0xFF4A4A4A" m3="Materials\metal.xml" t3="Textures\metal.png"/>
	</inrun>
	<dhill>
		<profile alpha="11" beta-p="37" beta="35" beta-l="32" h="58" n="100" l1="12" l2="10" r2="100" a="100" hr="2" nr="30" ar="3" b0="10" bk="30" ba="40"/>
	</dhill>
	<profile id="inrun-left">
		<start refx="inrun" x="0" y="2"/>
		<line x="0" y="2"/>
	</profile>
	<profile id="inrun-right" side="right">
		<start refx="inrun" x="0" y="-2"/>
		<line x="0" y="-2"/>
	</profile>
	<terrain>
		<profile rs="1234" y0="-20" in="0.8"/>
	</terrain>
	<camera type="judge" x="80" y="10" z="40"/>
</hill>
)";

// Loads a custom hill from its text (a full load).
inline std::unique_ptr<CMHill> LoadHillText(const std::string& text)
{
    auto hill = std::make_unique<CMHill>();
    try
    {
        hill->LoadFromMemory(u"Tests-HS100-AUT.xml", true, 1.0f, false,
                             CMByteBuffer(text.begin(), text.end()));
    }
    catch (const CMException& e)
    {
        ADD_FAILURE() << "the hill does not load: " << hvr4test::U8(e.GetMessage());
        throw;
    }
    return hill;
}

// A custom hill from its text as the information screens load it (partly,
// without the checks a full load makes).
inline std::unique_ptr<CMHill> LoadHillTextPartly(const std::string& text)
{
    auto hill = std::make_unique<CMHill>();
    hill->LoadFromMemory(u"Tests-HS100-AUT.xml", true, 1.0f, true, CMByteBuffer(text.begin(), text.end()));
    return hill;
}

// The small hill, loaded once per test program (its terrain takes a while).
inline CMHill& SmallHill()
{
    static const std::unique_ptr<CMHill> s_hill = LoadHillText(kSmallHill);
    return *s_hill;
}

// The text with the first occurrence of `from` replaced.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

inline bool IsFinite(const CMVector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline CMVector3 BodyPosition(dBodyID body)
{
    return VectorFromOde(dBodyGetPosition(body));
}

inline CMVector3 BodyVelocity(dBodyID body)
{
    return VectorFromOde(dBodyGetLinearVel(body));
}

// A box or capsule body of the given mass at a position.
inline dBodyID MakeBoxBody(dWorldID world, float mass, const CMVector3& size, const CMVector3& position)
{
    const dBodyID body = dBodyCreate(world);
    dMass m;
    dMassSetBoxTotal(&m, mass, size.x, size.y, size.z);
    dBodySetMass(body, &m);
    dBodySetPosition(body, position.x, position.y, position.z);
    return body;
}

// A step of the seated or limp jumper as tests and the physics benchmark
// drive it without the jump's phases: the body's work before the world step,
// and after it the body's and the joint targets'.
inline void UpdateBeforeWorldStep(CMJumpSimulation& simulation, float dt)
{
    simulation.GetJumperBody()->Update(dt);
}

inline void UpdateAfterWorldStep(CMJumpSimulation& simulation, float dt)
{
    simulation.GetJumperBody()->AfterStep(false);
    for (int joint = 0; joint < CMJumpSimulation::kJointTargetCount; ++joint)
        simulation.GetJointTarget(joint)->Update(dt);
}

inline void StepBody(CMJumpSimulation& simulation, float dt)
{
    UpdateBeforeWorldStep(simulation, dt);
    simulation.GetWorld()->Step(dt);
    UpdateAfterWorldStep(simulation, dt);
}

// A jumper that starts, pushes off with both buttons from 8 m before the
// edge, holds the lean near 0.45 in flight and gives the landing command with
// both buttons when the pelvis is a few metres above the slope.
class ScriptedInput : public CMJumperInput
{
public:
    explicit ScriptedInput(const CMJumpSimulation* simulation, float landingHeight = 5.0f)
        : m_simulation(simulation), m_landingHeight(landingHeight)
    {
    }

    void Sample(float /*dt*/) override
    {
        const CMJumpSimulation& s = *m_simulation;
        bool press = false;
        int8_t lean = 0;
        switch (s.GetPhase())
        {
        case 0:
            press = s.GetCountdown()->IsRunning() && !m_started;
            m_started = m_started || press;
            break;
        case 1:
            press = s.GetPhaseTime() > 1.6f && s.GetJumperBody()->GetReferencePosition().x > -8.0f;
            break;
        case 2:
            press = true;
            break;
        case 3:
        {
            // Holds the lean near 0.45 against its drift.
            const float wanted = (0.45f - s.GetFlightLean()) * 400.0f + 3.5f;
            lean = static_cast<int8_t>(wanted < -128.0f ? -128.0f : wanted > 127.0f ? 127.0f : wanted);
            press = s.GetPhaseTime() > 0.6f && s.GetPelvisHeight() < m_landingHeight;
            break;
        }
        default:
            break;
        }
        SetSample(press, press, lean, 0);
    }

private:
    const CMJumpSimulation* m_simulation;
    float m_landingHeight;
    bool m_started = false;
};

// A jump on a hill with an input source, step by step: the checksum of
// every step, and what each step's input was.
struct JumpRun
{
    std::vector<uint32_t> checksums;
    std::vector<int32_t> phases;
    CMReplay replay;
};

inline void PrepareJump(CMJumpSimulation& simulation, CMHill& hill, CMWind& wind, uint32_t gate,
                        uint32_t seed)
{
    simulation.SetHill(&hill);
    simulation.SetWind(&wind);
    simulation.SetReplayVersion(u"HVR4-1.13.0");
    simulation.Prepare(gate, seed, 0);
}

// Steps the prepared simulation with the input for a number of steps,
// recording the frames as the jump screen does.
inline JumpRun RunJump(CMJumpSimulation& simulation, CMJumperInput& input, int steps)
{
    JumpRun run;
    input.StartJump();
    for (int i = 0; i < steps; ++i)
    {
        input.BeginFrame(1);
        input.Sample(1.0f / 150.0f);
        simulation.Step(1.0f / 150.0f, input.GetVerticalDelta(), input.GetHorizontalDelta(),
                        input.GetLeftButton(), input.GetRightButton());
        run.checksums.push_back(simulation.GetStateChecksum());
        run.phases.push_back(simulation.GetPhase());
        run.replay.AddFrame(input.GetVerticalDelta(), input.GetLeftButton(), input.GetRightButton(),
                            simulation.GetStateChecksum());
    }
    return run;
}

} // namespace jumptest
