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

namespace
{

using Clock = std::chrono::steady_clock;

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

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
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
    Clock::time_point start = Clock::now();
    for (int i = 0; i < builds; ++i)
    {
        CMHill hill;
        BuildFlyingHill(hill);
    }
    std::printf("construction: %.1f us per hill (inrun and landing hill, %d builds)\n",
                Seconds(start) * 1e6 / builds, builds);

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

    volatile float sink = 0.0f;
    float sum = 0.0f;
    start = Clock::now();
    for (int i = 0; i < lookups; ++i)
        sum += landing.GetY(xs[static_cast<size_t>(i) & mask]);
    sink = sum;
    std::printf("GetY, random x:        %6.1f million lookups per second\n", lookups / Seconds(start) / 1e6);

    sum = 0.0f;
    start = Clock::now();
    for (int i = 0; i < lookups; ++i)
        sum += landing.GetExactY(xs[static_cast<size_t>(i) & mask]);
    sink = sum;
    std::printf("GetExactY, random x:   %6.1f million lookups per second\n", lookups / Seconds(start) / 1e6);

    // Down the hill in steps of a few centimetres, as at 150 steps a second.
    const float step = end / 10000.0f;
    sum = 0.0f;
    start = Clock::now();
    for (int i = 0; i < lookups; ++i)
        sum += landing.GetExactY(static_cast<float>(i % 10000) * step);
    sink = sum;
    std::printf("GetExactY, walking x:  %6.1f million lookups per second\n", lookups / Seconds(start) / 1e6);

    sum = 0.0f;
    start = Clock::now();
    for (int i = 0; i < lookups; ++i)
        sum += landing.GetY(static_cast<float>(i % 10000) * step);
    sink = sum;
    std::printf("GetY, walking x:       %6.1f million lookups per second\n", lookups / Seconds(start) / 1e6);
    (void)sink;
    return 0;
}
