// Drives jumps on the small built-in hill from arbitrary bytes: the first
// ones choose the gate, the seed and the wind, then two bytes a step give the
// vertical delta and the buttons, for up to 1500 steps. A crash, a sanitizer
// finding, a checksum beyond 0-63 or a read-out that is not finite is a
// finding; the jump's own refusals (CMException) are not.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <ode/ode.h>

#include "core/exception.h"
#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "jump/wind.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/builtin_hills.h"

namespace
{

std::unique_ptr<CMHill> g_hill;

using fuzztest::Require;

bool Finite(const CMVector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

HVR4_FUZZ_INITIALIZE(jump_steps)
{
    dInitODE2(0);
    dAllocateODEDataForThread(dAllocateMaskAll);
    g_hill = hvr4test::LoadBuiltinHill(u"Lindvika-HS104-NOR", false);
}

HVR4_FUZZ_TARGET(jump_steps)
{
    if (size < 7)
        return 0;
    const uint32_t gates = g_hill->GetStartGate().GetMaxGate();
    const uint32_t gate = 1 + data[0] % gates;
    const uint32_t seed = data[1] | (data[2] << 8) | (data[3] << 16) | (static_cast<uint32_t>(data[4]) << 24);
    CMWind wind(false);
    const CMVector3 windVector(static_cast<int8_t>(data[5]) / 32.0f, 0.0f,
                               static_cast<int8_t>(data[6]) / 32.0f);
    wind.SetMeanWind(windVector);
    wind.SetCurrentWind(windVector);
    wind.PrepareJump(seed);
    CMJumpSimulation simulation;
    simulation.SetHill(g_hill.get());
    simulation.SetWind(&wind);
    simulation.SetSnowiness((data[5] & 1) != 0 ? 0.0f : 0.7f);
    simulation.SetWindCompensation(true);
    simulation.SetGateCompensation(true);
    simulation.SetBaseGate(gate);
    simulation.SetJuryGate(gates / 2);
    simulation.GetCountdown()->SetLimit(2);
    simulation.Prepare(gate, seed, 1000);
    const uint8_t* steps = data + 7;
    const size_t count = (size - 7) / 2;
    for (size_t i = 0; i < 1500; ++i)
    {
        // Past the bytes the last sample holds.
        const size_t at = count == 0 ? 0 : (i < count ? i : count - 1);
        const int8_t vertical = count == 0 ? 0 : static_cast<int8_t>(steps[2 * at]);
        const uint8_t buttons = count == 0 ? 0 : steps[2 * at + 1];
        try
        {
            simulation.Step(1.0f / 150.0f, vertical, 0, (buttons & 1) != 0, (buttons & 2) != 0);
        }
        catch (const CMException&)
        {
            return 0;
        }
        Require(simulation.GetStateChecksum() <= 63);
        Require(Finite(simulation.GetCameraTarget()) &&
                Finite(simulation.GetJumperBody()->GetReferencePosition()));
        Require(std::isfinite(simulation.GetDistance()) && std::isfinite(simulation.GetPoints()) &&
                std::isfinite(simulation.GetTakeoffSpeed()) && std::isfinite(simulation.GetTime()));
    }
    return 0;
}
