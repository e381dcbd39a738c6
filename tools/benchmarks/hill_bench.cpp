// Builds a ski-flying hill's inrun and landing hill many times and reports the
// time of one construction, then measures height lookups on its landing
// profile: sampled (GetY) and exact (GetExactY), at random x and walking down
// the hill in small steps, as the jump simulation does.
//
// Usage: hill_bench
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "hill/hill.h"
#include "tools/benchmarks/bench_stats.h"

namespace
{

using bench::Clock;

float Degrees(float degrees)
{
    return degrees * 3.14159265358979f / 180.0f;
}

void BuildFlyingHill(CMHill& hill)
{
    hill.BuildInrun(2.0f, 20.0f, 120.0f, 8.0f, Degrees(36.0f), 120.0f, 8.0f, Degrees(11.0f), 4.0f, 0.0f,
                    0.0f);
    hill.BuildLandingHill(Degrees(11.0f), Degrees(38.0f), Degrees(36.0f), Degrees(33.0f), 120.0f, 200.0f,
                          0.0f, 0.0f, 0.0f, 0.0f, 18.0f, 20.0f, 150.0f, 0.0f, 0.0f, 120.0f, 3.0f, 40.0f,
                          Degrees(3.0f), 12.0f, 45.0f, 60.0f, 0, 0);
}

// Prints the rate of `lookups` heights, lookup(i) giving the i-th; their
// sum goes to a volatile so that the optimiser keeps every lookup.
template <typename Lookup> void ReportLookups(const char* what, int lookups, Lookup lookup)
{
    volatile float sink = 0.0f;
    float sum = 0.0f;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < lookups; ++i)
        sum += lookup(i);
    sink = sum;
    (void)sink;
    std::printf("%-23s%6.1f million lookups per second\n", what, lookups / bench::SecondsSince(start) / 1e6);
}

} // namespace

int main()
{
    {
        CMHill hill;
        BuildFlyingHill(hill);
        std::printf("hill: P %u, K %u, HS %u, F %.2f m; landing profile %u points from x 0 to %.1f\n",
                    hill.GetP(), hill.GetK(), hill.GetHs(), hill.GetF(),
                    hill.GetLandingProfile()->GetPointCount(), hill.GetLandingEndX());
    }

    const int builds = 2000;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < builds; ++i)
    {
        CMHill hill;
        BuildFlyingHill(hill);
    }
    std::printf("construction: %.1f us per hill (inrun and landing hill, %d builds)\n",
                bench::SecondsSince(start) * 1e6 / builds, builds);

    CMHill hill;
    BuildFlyingHill(hill);
    const CMHillProfile& landing = *hill.GetLandingProfile();
    const float end = hill.GetLandingEndX();
    const int lookups = 20000000;

    // Random x over the whole profile (a fixed linear congruential sequence).
    std::vector<float> xs(1 << 16);
    uint32_t state = 12345;
    for (float& x : xs)
    {
        state = state * 1664525u + 1013904223u;
        x = static_cast<float>(state >> 8) / 16777216.0f * end;
    }
    const size_t mask = xs.size() - 1;

    ReportLookups("GetY, random x:", lookups,
                  [&](int i) { return landing.GetY(xs[static_cast<size_t>(i) & mask]); });
    ReportLookups("GetExactY, random x:", lookups,
                  [&](int i) { return landing.GetExactY(xs[static_cast<size_t>(i) & mask]); });
    // Down the hill in steps of a few centimetres, as at 150 steps a second.
    const float step = end / 10000.0f;
    ReportLookups("GetExactY, walking x:", lookups,
                  [&](int i) { return landing.GetExactY(static_cast<float>(i % 10000) * step); });
    ReportLookups("GetY, walking x:", lookups,
                  [&](int i) { return landing.GetY(static_cast<float>(i % 10000) * step); });
    return 0;
}
