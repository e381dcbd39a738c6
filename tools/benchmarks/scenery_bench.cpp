// The hill scenery of the built-in hills.
//
// models: for each built-in hill of the program folder, its full load time
// (terrain for a view distance of 1000 m) beside the construction time of
// both scene models in summer and in winter, with their vertices, triangles
// and batches; then placement-grid TryPlace calls per second.
//
// Usage: scenery_bench <program folder>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/program_keys.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "hill/hill.h"
#include "hill/scenery/hill_blend_model.h"
#include "hill/scenery/hill_model.h"
#include "hill/scenery/placement_grid.h"
#include "tools/benchmarks/bench_stats.h"

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kVisibility = 1000.0f;
constexpr int kLoads = 3;
constexpr int kBuilds = 5;

const char16_t* const kHills[] = {u"Lindvika-HS104-NOR", u"Wolkenried-HS137-AUT", u"Gorazdna-HS232-SLO"};

double Milliseconds(Clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

struct Counts
{
    uint32_t vertices = 0;
    uint32_t triangles = 0;
    uint32_t batches = 0;

    void Add(const CMModel& model)
    {
        for (const auto& entry : model.GetBatches())
        {
            vertices += entry.second->GetVertexCount();
            triangles += entry.second->GetFaceCount();
        }
        batches += static_cast<uint32_t>(model.GetBatches().size());
    }
};

void BenchHill(const std::u16string& name)
{
    std::vector<double> loads;
    std::unique_ptr<CMHill> hill;
    for (int i = 0; i < kLoads; ++i)
    {
        const auto start = Clock::now();
        hill = std::make_unique<CMHill>();
        hill->Load(CMHill::GetHillFilePath(name, false), false, kVisibility, false);
        loads.push_back(Milliseconds(start));
    }
    std::printf("%s: full load %.1f ms (median of %d)\n", WideToUtf8(name).c_str(), bench::Median(loads),
                kLoads);
    for (const float snowiness : {0.0f, 0.8f})
    {
        std::vector<double> opaque;
        std::vector<double> blend;
        Counts counts[2];
        for (int i = 0; i < kBuilds; ++i)
        {
            CMPlacementGrid grid;
            auto start = Clock::now();
            CMResourceRef<CMHillModel> model(new CMHillModel(*hill, nullptr, grid, snowiness));
            opaque.push_back(Milliseconds(start));
            start = Clock::now();
            CMResourceRef<CMHillBlendModel> blended(new CMHillBlendModel(*hill, snowiness, true));
            blend.push_back(Milliseconds(start));
            if (i == 0)
            {
                counts[0].Add(*model);
                counts[1].Add(*blended);
            }
        }
        const double total = bench::Median(opaque) + bench::Median(blend);
        std::printf("  %s: both models %.1f ms (%.0f %% of the load)\n",
                    snowiness == 0.0f ? "summer" : "winter", total, 100.0 * total / bench::Median(loads));
        const char* names[2] = {"hill model", "blend model"};
        const std::vector<double>* times[2] = {&opaque, &blend};
        for (int m = 0; m < 2; ++m)
            std::printf("    %-12s %7.1f ms  %7u vertices %7u triangles %5u batches\n", names[m],
                        bench::Median(*times[m]), counts[m].vertices, counts[m].triangles, counts[m].batches);
    }
}

void BenchPlacement()
{
    CMRandom random(false);
    random.Seed(7);
    const int calls = 200000;
    CMPlacementGrid grid;
    int placed = 0;
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i)
    {
        // Houses of 10 to 25 m over the site, as the building builder tries them.
        const float w = random.Uniform(10.0f, 25.0f);
        if (grid.TryPlace(random.Uniform(-1100.0f, 1100.0f), random.Uniform(-1100.0f, 1100.0f),
                          random.Uniform(0.0f, 6.2831853f), w, random.Uniform(0.5f, 1.0f) * w, 3.0f))
            ++placed;
    }
    const double seconds = Milliseconds(start) / 1000.0;
    std::printf("placement grid: %.0f TryPlace calls per second (%d of %d placed)\n", calls / seconds, placed,
                calls);
}

int Run(const fs::path& programFolder)
{
    fs::current_path(programFolder);
    CMProgramKeys keys;
    keys.Load(*gPlainFileReader, CMProgramKeys::kPath);
    gProgramKeys = &keys;
    std::printf("hill scenery of the built-in hills (view distance %.0f m)\n", kVisibility);
    for (const char16_t* name : kHills)
        BenchHill(name);
    BenchPlacement();
    gProgramKeys = nullptr;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: scenery_bench <program folder>\n");
        return 2;
    }
    try
    {
        return Run(fs::absolute(argv[1]));
    }
    catch (const CMException& e)
    {
        std::fprintf(stderr, "error: %s\n", WideToUtf8(e.GetMessage()).c_str());
        return 1;
    }
}
