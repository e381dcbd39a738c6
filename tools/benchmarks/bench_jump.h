#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include <ode/ode.h>

#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "jump/wind.h"
#include "tests/support/builtin_hills.h"

namespace bench
{

// The body's exit code with ODE open around it as the game's start-up opens
// it (`threadData`: with this thread's data too).
inline int WithOde(bool threadData, const std::function<int()>& body)
{
    dInitODE2(0);
    if (threadData)
        dAllocateODEDataForThread(dAllocateMaskAll);
    const int result = body();
    dCloseODE();
    return result;
}

// A jump simulation on the large built-in hill in calm air, with ODE set up
// for this thread while it lives; shared by the physics benchmarks.
class BenchJump
{
public:
    static constexpr const char* kHillName = "Wolkenried-HS137-AUT";
    static constexpr const char16_t* kHillName16 = u"Wolkenried-HS137-AUT";

    explicit BenchJump(const char* programFolder)
    {
        dInitODE2(0);
        dAllocateODEDataForThread(dAllocateMaskAll);
        hill = hvr4test::LoadBuiltinHill(kHillName16, false, std::filesystem::path(programFolder));
        simulation = std::make_unique<CMJumpSimulation>();
        simulation->SetHill(hill.get());
        simulation->SetWind(&wind);
        simulation->SetSnowiness(0.5f);
    }

    ~BenchJump()
    {
        // The simulation's world goes before ODE closes.
        simulation.reset();
        dCloseODE();
    }

    BenchJump(const BenchJump&) = delete;
    BenchJump& operator=(const BenchJump&) = delete;

    uint32_t GetDefaultGate() const { return hill->GetStartGate().GetDefaultGate(); }

    std::unique_ptr<CMHill> hill;
    CMWind wind{false};
    std::unique_ptr<CMJumpSimulation> simulation;
};

} // namespace bench
