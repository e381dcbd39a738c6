// One scripted jump on the large built-in hill, timed step by step: the
// body's update (with the aerodynamics, also timed on their own), the
// collision pass, the world step, the body's after-step work and the rest of
// the simulation's step,
// in microseconds per step, beside the world step of the same jump alone.
//
// Usage: step_bench <program folder>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "tests/jump/jump_test_support.h"
#include "tools/benchmarks/bench_jump.h"
#include "tools/benchmarks/bench_main.h"

namespace
{

using Clock = std::chrono::steady_clock;

constexpr float kDt = 1.0f / 150.0f;
constexpr int kSteps = 10 * 150;
constexpr int kRuns = 5;

struct Figures
{
    CMStepProfile profile;
    double air = 0.0;
};

// One jump with the scripted input; the air on the three spaces is timed
// again with a density scale of 0, which adds no force.
Figures Run(CMJumpSimulation& simulation, uint32_t gate)
{
    Figures figures;
    simulation.SetStepProfile(&figures.profile);
    simulation.Prepare(gate, 5, 0);
    jumptest::ScriptedInput input(&simulation);
    input.StartJump();
    for (int step = 0; step < kSteps; ++step)
    {
        input.Sample(kDt);
        simulation.Step(kDt, input.GetVerticalDelta(), 0, input.GetLeftButton(), input.GetRightButton());
        const CMJumperBody& body = *simulation.GetJumperBody();
        const Clock::time_point start = Clock::now();
        for (const dSpaceID space : {body.GetRightSkiSpace(), body.GetLeftSkiSpace(), body.GetBodySpace()})
            simulation.GetAtmosphere()->ComputeSurfaceAerodynamics(reinterpret_cast<dGeomID>(space), 0.0f);
        figures.air += std::chrono::duration<double>(Clock::now() - start).count();
    }
    simulation.SetStepProfile(nullptr);
    return figures;
}

double PerStep(double seconds, uint32_t steps)
{
    return seconds * 1e6 / static_cast<double>(steps);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return bench::Usage("step_bench <program folder>");
    bench::BenchJump jump(argv[1]);
    CMJumpSimulation* simulation = jump.simulation.get();
    simulation->SetReplayVersion(u"HVR4-1.13.0");
    const uint32_t gate = jump.GetDefaultGate();

    Figures best;
    double bestTotal = 1e30;
    for (int run = 0; run < kRuns; ++run)
    {
        const Figures figures = Run(*simulation, gate);
        if (figures.profile.total < bestTotal)
        {
            bestTotal = figures.profile.total;
            best = figures;
        }
    }
    const CMStepProfile& p = best.profile;
    const double rest = p.total - p.bodyUpdate - p.collision - p.worldStep - p.afterStep;
    std::printf("%s, gate %u, a scripted jump of %u steps, best of %d runs, "
                "microseconds per step\n",
                bench::BenchJump::kHillName, gate, p.steps, kRuns);
    std::printf("  body update   %8.1f  (of it the aerodynamics %.1f)\n", PerStep(p.bodyUpdate, p.steps),
                PerStep(best.air, p.steps));
    std::printf("  collision     %8.1f\n", PerStep(p.collision, p.steps));
    std::printf("  world step    %8.1f\n", PerStep(p.worldStep, p.steps));
    std::printf("  after-step    %8.1f\n", PerStep(p.afterStep, p.steps));
    std::printf("  rest          %8.1f  (of it the pose control %.1f)\n", PerStep(rest, p.steps),
                PerStep(p.controlPose, p.steps));
    std::printf("  whole step    %8.1f\n", PerStep(p.total, p.steps));
    std::printf("  world step alone: %.1f, the other parts %.0f %% of the step\n",
                PerStep(p.worldStep, p.steps), 100.0 * (p.total - p.worldStep) / p.total);
    return 0;
}
