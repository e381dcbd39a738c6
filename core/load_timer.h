#pragma once

#include <chrono>
#include <cstdint>

// Where the time of a hill's load goes, for the benchmarks. A timer counts
// the time of its step less that of the steps timed inside it, so the parts
// add up to the load. Counting is off unless a benchmark turns it on; the
// timers are then used on one thread only (the window manager's).
class CMLoadTimer
{
public:
    enum Part : uint32_t
    {
        kHillModel,     // the hill file, its profile, terrain and placements
        kScenery,       // the scene's meshes, trees, spectators, sky and effects
        kTextures,      // pictures read, decoded and handed to the device
        kModels,        // 3-D model files read
        kJumpView,      // the rest of the jump screen's set-up
        kOutfit,        // a jumper's outfit pictures built
        kLoadingScreen, // the loading screen's frame
        kPartCount
    };

    explicit CMLoadTimer(Part part);
    ~CMLoadTimer();
    CMLoadTimer(const CMLoadTimer&) = delete;
    CMLoadTimer& operator=(const CMLoadTimer&) = delete;

    static void SetCounting(bool on);
    static void Reset();
    static double GetMilliseconds(Part part);

private:
    void Count(std::chrono::steady_clock::time_point now);

    Part m_part;
    bool m_counting;
    CMLoadTimer* m_outer = nullptr;
    std::chrono::steady_clock::time_point m_since;
};
