// Generates the terrain of a ski-flying hill (the hill benchmark's) several
// times and reports the time of one generation with its node, vertex and
// triangle counts, the time of the surface weights, and height, attribute and
// normal queries per second at random points of the mesh band and of the
// whole site.
//
// Usage: terrain_bench [reach, default 1000]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "hill/hill.h"
#include "tests/hill/terrain_test_support.h"

namespace
{

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

} // namespace

int main(int argc, char** argv)
{
    // atof gives 0 for text that isn't a number, so such an argument means a reach of 0, not the
    // default.
    const float reach = argc > 1 ? static_cast<float>(std::atof(argv[1])) : 1000.0f;
    std::vector<double> times;
    // Each pass builds a new hill before the clock starts, so only AttachTerrain is timed. With
    // seven passes the median is the sorted entry 7 / 2 = 3, the middle one.
    for (int i = 0; i < 7; ++i)
    {
        CMHill hill;
        BuildFlyingTestHill(hill);
        const Clock::time_point start = Clock::now();
        AttachTerrain(hill, reach);
        times.push_back(Seconds(start));
    }
    std::sort(times.begin(), times.end());

    // One more hill, untimed, serves the counts and all the queries below.
    CMHill hill;
    BuildFlyingTestHill(hill);
    CMHillTerrain& terrain = *AttachTerrain(hill, reach);
    std::printf("hill: K %u, HS %u; landing hill to x %.1f, inrun from x %.1f; reach %.0f m\n", hill.GetK(),
                hill.GetHs(), hill.GetLandingEndX(), hill.GetInrunStartX(), reach);
    std::printf("generation: %.1f ms (median of %zu; fastest %.1f ms)\n", times[times.size() / 2] * 1e3,
                times.size(), times.front() * 1e3);
    std::printf("tree nodes %u, vertices %u, triangles %u, grid step %.4f m, smoothing entries %u\n",
                terrain.GetNodeCount(), terrain.GetVertexCount(), terrain.GetTriangleCount(),
                terrain.GetStepX(), terrain.GetSmoothingEntryCount());

    Clock::time_point start = Clock::now();
    terrain.ComputeSurfaceWeights(0.8f);
    std::printf("surface weights: %.2f ms\n", Seconds(start) * 1e3);

    // Random points (a fixed linear congruential sequence) near the hill and
    // over the whole site.
    std::vector<float> near(1 << 16);
    std::vector<float> site(1 << 16);
    uint32_t state = 12345;
    // The state wraps at 32 bits. Its upper 24 bits fit a float exactly, so the result is at least
    // 0 and below 1. The first call turns 12345 into 87628868, which gives 342300 / 16777216,
    // about 0.0204, and a first x near the hill of about -187.8.
    const auto next = [&state]()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    for (size_t i = 0; i < near.size(); i += 2)
    {
        // Each vector holds x and z in turn, 32768 points in all. The near points have x from -200
        // to 400 and z from -150 to 150.
        near[i] = -200.0f + next() * 600.0f;
        near[i + 1] = -150.0f + next() * 300.0f;
        site[i] = terrain.GetMinX() + next() * (terrain.GetMaxX() - terrain.GetMinX());
        site[i + 1] = terrain.GetMinZ() + next() * (terrain.GetMaxZ() - terrain.GetMinZ());
    }
    // 65536 - 2 = 65534 keeps the index even and wraps it: query 32768 gives 65536 & 65534 = 0,
    // the first point again. This works only while the size is a power of two.
    const size_t mask = near.size() - 2;
    const int queries = 4000000;
    volatile float sink = 0.0f;
    struct Run
    {
        const char* name;
        const std::vector<float>* points;
        int kind;
    };
    const Run runs[] = {{"GetHeight, near the hill", &near, 0},
                        {"GetHeight, whole site", &site, 0},
                        {"GetAttribute3, whole site", &site, 1},
                        {"GetNormalAt, near the hill", &near, 2},
                        {"CMHill::GetGroundHeight, near", &near, 3}};
    for (const Run& run : runs)
    {
        const std::vector<float>& points = *run.points;
        float sum = 0.0f;
        start = Clock::now();
        for (int i = 0; i < queries; ++i)
        {
            const size_t k = (static_cast<size_t>(i) * 2) & mask;
            const float x = points[k];
            const float z = points[k + 1];
            // The choice is made inside the timed loop, so its small cost is part of every figure.
            switch (run.kind)
            {
            case 0:
                sum += terrain.GetHeight(x, z);
                break;
            case 1:
                sum += terrain.GetAttribute3(x, z);
                break;
            case 2:
                sum += terrain.GetNormalAt(x, z).y;
                break;
            default:
                sum += hill.GetGroundHeight(x, z);
                break;
            }
        }
        // The volatile store uses the sum, so the compiler can't drop the queries as dead code.
        sink = sum;
        // The time is read while the arguments are evaluated, before anything is printed. Half a
        // second for the 4 million queries would show as 8.00.
        std::printf("%-32s %6.2f million queries per second\n", run.name, queries / Seconds(start) / 1e6);
    }
    (void)sink;
    return 0;
}
