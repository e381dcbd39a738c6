// Whole jumps of the jump laboratory's computer player on the large
// built-in hill (default gate, calm, skill 1500): the processor time per jump
// split into the body's update (with the air), the collision pass, the world
// step, the body's after-step work and the pose controller, and laboratory
// jumps per second on one thread, beside the world steps alone.
//
// Usage: jump_bench <program folder>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>

#include <ode/ode.h>

#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/jump_lab/jump_lab.h"

namespace
{

constexpr uint32_t kJumps = 10;

double ProcessorSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return bench::Usage("jump_bench <program folder>");
    std::filesystem::current_path(argv[1]);
    const std::unique_ptr<CMHill> hill = jumplab::LoadHill("Wolkenried-HS137-AUT");
    dInitODE2(0);
    dAllocateODEDataForThread(dAllocateMaskAll);
    jumplab::Options options;
    options.skill = 1500.0f;

    CMStepProfile profile;
    double simulated = 0.0;
    const double processorStart = ProcessorSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    for (uint32_t i = 0; i < kJumps; ++i)
        simulated += jumplab::RunJump(*hill, options, i, &profile).steps / 150.0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double processor = ProcessorSeconds() - processorStart;

    const auto perJump = [](double seconds) { return seconds * 1000.0 / kJumps; };
    const double rest = profile.total - profile.bodyUpdate - profile.collision - profile.worldStep -
                        profile.afterStep - profile.controlPose;
    std::printf("Wolkenried-HS137-AUT, gate %u, %u bot jumps of skill 1500, %.1f s simulated each, "
                "milliseconds per jump\n",
                hill->GetStartGate().GetDefaultGate(), kJumps, simulated / kJumps);
    std::printf("  body update      %8.1f\n", perJump(profile.bodyUpdate));
    std::printf("  collision        %8.1f\n", perJump(profile.collision));
    std::printf("  world step       %8.1f\n", perJump(profile.worldStep));
    std::printf("  after-step       %8.1f\n", perJump(profile.afterStep));
    std::printf("  pose controller  %8.1f\n", perJump(profile.controlPose));
    std::printf("  rest of the step %8.1f\n", perJump(rest));
    std::printf("  whole steps      %8.1f\n", perJump(profile.total));
    std::printf("  processor time   %8.1f (with the set-up of each jump and the player)\n",
                perJump(processor));
    std::printf("  world steps alone %.1f ms, everything else %.1f ms per jump\n", perJump(profile.worldStep),
                perJump(processor - profile.worldStep));
    std::printf("  %.2f laboratory jumps per second on one thread\n", kJumps / wall);
    dCloseODE();
    return 0;
}
