// The physics of one jump on the large built-in hill: microseconds per step
// of the collision pass and of the world step, for the jumper seated on the
// start bar and for the limp jumper sliding and tumbling down the hill, each
// beside the same world stepped with collision off (no contacts at all).
//
// Usage: physics_bench <program folder>
#include <chrono>
#include <cstdio>

#include "tests/jump/jump_test_support.h"
#include "tools/benchmarks/bench_jump.h"
#include "tools/benchmarks/bench_main.h"

namespace
{

using Clock = std::chrono::steady_clock;

constexpr float kDt = 1.0f / 150.0f;
constexpr int kSteps = 1500;
constexpr int kRuns = 5;

double Micro(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::micro>(to - from).count();
}

struct Split
{
    double collide = 0.0;
    double advance = 0.0;
};

// Best per-step times over several runs of kSteps from a fresh jump.
Split Measure(CMJumpSimulation& simulation, uint32_t gate, bool limp, bool collide)
{
    Split best{1e30, 1e30};
    for (int run = 0; run < kRuns; ++run)
    {
        simulation.Prepare(gate, 1, 0);
        if (limp)
        {
            simulation.SetPose(kPoseInrun);
            simulation.SetPose(kPoseFall);
        }
        Split sum;
        for (int step = 0; step < kSteps; ++step)
        {
            jumptest::UpdateBeforeWorldStep(simulation, kDt);
            const Clock::time_point start = Clock::now();
            if (collide)
                simulation.GetWorld()->Collide();
            const Clock::time_point collided = Clock::now();
            simulation.GetWorld()->Advance(kDt);
            const Clock::time_point advanced = Clock::now();
            jumptest::UpdateAfterWorldStep(simulation, kDt);
            sum.collide += Micro(start, collided);
            sum.advance += Micro(collided, advanced);
        }
        best.collide = std::min(best.collide, sum.collide / kSteps);
        best.advance = std::min(best.advance, sum.advance / kSteps);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return bench::Usage("physics_bench <program folder>");
    bench::BenchJump jump(argv[1]);
    CMJumpSimulation& simulation = *jump.simulation;
    const uint32_t gate = jump.GetDefaultGate();

    std::printf("%s, gate %u, %d steps of 1/150 s, best of %d runs, microseconds per step\n",
                bench::BenchJump::kHillName, gate, kSteps, kRuns);
    std::printf("%-8s %12s %12s %12s %14s %18s\n", "jumper", "collision", "world step", "total",
                "collision %", "no collision: step");
    for (const bool limp : {false, true})
    {
        const Split with = Measure(simulation, gate, limp, true);
        const Split without = Measure(simulation, gate, limp, false);
        const double total = with.collide + with.advance;
        std::printf("%-8s %12.1f %12.1f %12.1f %13.1f%% %18.1f\n", limp ? "limp" : "seated", with.collide,
                    with.advance, total, 100.0 * with.collide / total, without.advance);
    }
    return 0;
}
