// The hill scenery of the built-in hills.
//
// models: for each built-in hill of the program folder, its full load time
// (terrain for a view distance of 1000 m) beside the construction time of
// both scene models in summer and in winter, with their vertices, triangles
// and batches; then placement-grid TryPlace calls per second.
//
// frames: the flying hill's scene at 1280 x 960 on the display's OpenGL
// (Mesa's software renderer under Xvfb), one part added per line, each beside
// the empty scene of the same run: sky and three cloud layers; + terrain and
// both models; + 2000 spectators; + heavy snow (1000 particles). Median and
// mean frame over the frames of a slow camera flight along the landing hill,
// and the processor time of all the process's threads (the renderer's among
// them) per frame, which other work on a busy machine does not stretch.
//
// Usage: scenery_bench <program folder> [frames]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/program_keys.h"
#include "core/random.h"
#include "core/resource_pack.h"
#include "core/text_conversion.h"
#include "engine/world/crowd.h"
#include "engine/world/precipitation.h"
#include "frontend/light_maps.h"
#include "hill/hill.h"
#include "hill/scenery/hill_blend_model.h"
#include "hill/scenery/hill_model.h"
#include "hill/scenery/placement_grid.h"
#include "platform/gl_device.h"
#include "platform/gl_target.h"
#include "platform/main_window.h"
#include "tests/frontend/hill_scene_support.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_stats.h"

namespace
{

namespace fs = std::filesystem;

// Given to every hill load in this program, so the load times and the drawn scenes refer to the
// same terrain extent.
constexpr float kVisibility = 1000.0f;
// An odd number of passes makes the median one of the measured times and not a mean of two; the
// same holds for kBuilds.
constexpr int kLoads = 3;
constexpr int kBuilds = 5;

// The order matters: BenchFrames takes the entry at index 2 for its camera flight and calls it the
// flying hill in its output.
const char16_t* const kHills[] = {u"Lindvika-HS104-NOR", u"Wolkenried-HS137-AUT", u"Gorazdna-HS232-SLO"};

// Sums over the batches of a model as it was built, before a mesh object merges them; DrawCalls
// gives the number after the merge. Add accumulates, so adding the same model twice doubles its
// counts.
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

// The draw calls of a mesh object once it has merged its equal batches.
uint32_t DrawCalls(const CMMeshObject& mesh)
{
    // Sums over the groups that the mesh holds at the time of the call, so the mesh has to be
    // built first. Without groups the result is 0.
    uint32_t calls = 0;
    for (const auto& group : mesh.GetGroups())
        calls += static_cast<uint32_t>(group->drawBatches.size());
    return calls;
}

// Times the full load first and keeps the hill of the last pass, from which both scene models are
// then built for each season. The load median is used again below as the base of the percentage.
void BenchHill(const std::u16string& name)
{
    std::vector<double> loads;
    std::unique_ptr<CMHill> hill;
    for (int i = 0; i < kLoads; ++i)
    {
        const auto start = bench::Clock::now();
        // From the second pass on, the assignment also destroys the hill of the pass before, and
        // that falls within the measured time.
        hill = std::make_unique<CMHill>();
        hill->Load(CMHill::GetHillFilePath(name, false), false, kVisibility, false);
        loads.push_back(bench::MillisecondsSince(start));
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
            // Each build starts with an empty grid, so that places taken by an earlier build
            // cannot change what the next one has to do.
            CMPlacementGrid grid;
            auto start = bench::Clock::now();
            CMResourceRef<CMHillModel> model(new CMHillModel(*hill, nullptr, grid, snowiness));
            opaque.push_back(bench::MillisecondsSince(start));
            start = bench::Clock::now();
            // The first model is still alive here, and both are released at the end of the pass,
            // after the two times are taken. Neither figure includes the release.
            CMResourceRef<CMHillBlendModel> blended(new CMHillBlendModel(*hill, snowiness, true));
            blend.push_back(bench::MillisecondsSince(start));
            // Counts one build only. Add sums up, so counting in all five passes would print five
            // times the real numbers.
            if (i == 0)
            {
                counts[0].Add(*model);
                counts[1].Add(*blended);
            }
        }
        // The two medians are added, which need not equal the median of the summed passes. With
        // medians of 60 and 20 ms and a load of 400 ms, the line shows 80.0 ms and 20 % of the
        // load.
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

// One grid is filled throughout, so the rate is an average over a site that grows more crowded,
// with accepted and refused tries alike. The fixed seed repeats the same random numbers, and
// drawing them is part of the measured time.
void BenchPlacement()
{
    CMRandom random(false);
    random.Seed(7);
    const int calls = 200000;
    CMPlacementGrid grid;
    int placed = 0;
    const auto start = bench::Clock::now();
    for (int i = 0; i < calls; ++i)
    {
        // Houses of 10 to 25 m over the site, as the building builder tries them.
        const float w = random.Uniform(10.0f, 25.0f);
        // The second side is 0.5 to 1 times the first, so a house 20 m wide measures 10 to 20 m
        // the other way.
        if (grid.TryPlace(random.Uniform(-1100.0f, 1100.0f), random.Uniform(-1100.0f, 1100.0f),
                          random.Uniform(0.0f, 6.2831853f), w, random.Uniform(0.5f, 1.0f) * w, 3.0f))
            ++placed;
    }
    const double seconds = bench::MillisecondsSince(start) / 1000.0;
    std::printf("placement grid: %.0f TryPlace calls per second (%d of %d placed)\n", calls / seconds, placed,
                calls);
}

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 960;

// Frames of a camera flying slowly down the landing hill from the judges'
// side; the snow falls at 150 steps per second. With `cpu` also the
// processor time of each frame.
std::vector<double> Frames(CMRenderDevice& device, CMScene& scene, hillscene::HillScene& view, CMHill& hill,
                           CMPrecipitation* snow, uint32_t frames, std::vector<double>* cpu = nullptr)
{
    platform::GraphicsDevice* gd = device.GetGraphicsDevice();
    std::vector<double> times;
    const CMHillProfile* top = hill.GetLandingProfile();
    for (uint32_t frame = 0; frame < frames; ++frame)
    {
        // Scales the flight to the frame count, so a short run covers the same stretch in larger
        // steps. t stops short of 1: with 100 frames, x goes from 0.5 to 0.995 of the K point
        // distance.
        const float t = static_cast<float>(frame) / static_cast<float>(frames);
        const float x = hill.GetKPointX() * (0.5f + 0.5f * t);
        // The eye is 10 behind x, 12 above the profile and 25 to the side, looking at a point 20
        // ahead of x on the profile at z = 0. Both heights are read from the profile, so the view
        // follows the slope down.
        const CMVector3 eye(x - 10.0f, top->GetY(x) + 12.0f, -25.0f);
        const CMVector3 target(x + 20.0f, top->GetY(x + 20.0f), 0.0f);
        const auto start = bench::Clock::now();
        // std::clock counts the processor time of the whole process, so with several threads at
        // work it can exceed the wall time of the same frame.
        const std::clock_t cpuStart = std::clock();
        view.Look(eye, target);
        if (snow != nullptr)
        {
            // Two steps of 1/150 s move the snow by 1/75 s per frame, whatever time the frame
            // really took, so the particle work per frame stays the same on slow and fast
            // machines.
            for (int step = 0; step < 2; ++step)
                snow->Advance(1.0f / 150.0f, CMVector3(2.0f, 0.0f, 1.0f), 1.0f);
        }
        CheckDeviceCall(gd->SetViewport(device.GetViewport()));
        // The scene is drawn straight on the graphics device here, so clearing and presenting are
        // done by hand around Render. Colour, depth and stencil are all reset, so nothing of the
        // last frame carries over.
        CheckDeviceCall(gd->Clear(platform::clear_flags::kTarget | platform::clear_flags::kZBuffer |
                                      platform::clear_flags::kStencil,
                                  0xFF000000u, 1.0f, 0));
        scene.Render();
        CheckDeviceCall(gd->Present());
        times.push_back(bench::MillisecondsSince(start));
        if (cpu != nullptr)
            cpu->push_back(1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
    }
    return times;
}

void BenchFrames(uint32_t frames)
{
    const CMRsaPublicKey& key = gProgramKeys->GetRsaKey(program_key::kArchive);
    // The path is relative and works because Run has already made the program folder the current
    // one. Run has also set gProgramKeys, which the line above reads.
    CMResourcePack archive(u"Data Files\\Resources\\Resource.000", u"HVR4-1.12.3", key.exponent, key.modulus);
    gResourcePack = &archive;
    if (!platform::InitVideo())
    {
        std::fprintf(stderr, "no video\n");
        return;
    }
    {
        // Window and device live in this block so that they are gone before the QuitVideo that
        // follows it. The device is declared after the window it draws to and is therefore
        // destroyed first.
        platform::HiddenGlWindow window;
        if (!window.Create(kWidth, kHeight))
        {
            std::fprintf(stderr, "no OpenGL window\n");
            platform::QuitVideo();
            return;
        }
        CMRenderDevice device;
        device.InitWithDevice(std::make_unique<platform::GlDevice>(window, kWidth, kHeight, 0, false), 22,
                              false, kWidth, kHeight);
        // Paired with EndRenderThread below. The block between them ends the light maps, scenes,
        // crowd and snow before the render thread is ended.
        device.BeginRenderThread();
        {
            const CMLightMaps lightMaps(device);
            std::printf("draw calls after the mesh merge (hill model + blend model)\n");
            for (const char16_t* name : kHills)
            {
                // One load serves both seasons. Each season gets its own scene, which is not
                // drawn; it is set up just to count the draw calls of its two meshes.
                CMHill built;
                built.Load(CMHill::GetHillFilePath(name, false), false, kVisibility, false);
                for (const hillscene::Conditions& season :
                     {hillscene::Conditions{"summer", 0.0f, false},
                      hillscene::Conditions{"winter night", 0.8f, true}})
                {
                    CMScene scene(&device);
                    hillscene::HillScene view(scene, built, season, nullptr);
                    std::printf("  %-22s %-12s %4u + %4u\n", WideToUtf8(name).c_str(), season.name,
                                DrawCalls(view.GetOpaque()), DrawCalls(view.GetBlended()));
                }
            }
            CMHill hill;
            hill.Load(CMHill::GetHillFilePath(kHills[2], false), false, kVisibility, false);
            CMScene scene(&device);
            scene.SetPerspective(1.0f, 4.0f / 3.0f, 1.0f, 3000.0f);
            const hillscene::Conditions winter{"winter", 0.8f, false};
            hillscene::HillScene view(scene, hill, winter, nullptr);
            CMSpectatorCrowd crowd(&scene, false, 0);
            const CMHillProfile* left = hill.GetLandingLeftProfile();
            // 40 rows of 50 seats make the 2000 spectators named in the output; the label there is
            // plain text and has to follow a change of these bounds.
            for (uint32_t row = 0; row < 40; ++row)
            {
                for (uint32_t seat = 0; seat < 50; ++seat)
                {
                    const float x = hill.GetFPointX() + 2.0f * static_cast<float>(seat);
                    // The left profile is used in plan, its value at x being a sideways position.
                    // Rows start 2 outside that edge and are 0.8 apart, so row 39 stands 33.2 from
                    // it. The terrain height then puts each spectator on the ground.
                    const float z = left->GetY(x) + 2.0f + 0.8f * static_cast<float>(row);
                    crowd.AddSpectator(x, hill.GetTerrainHeight(x, z), z);
                }
            }
            crowd.Build();
            crowd.SetRenderOrder(8);
            CMPrecipitation snow(&scene, 1000, u"Textures\\precipitation.png");
            snow.SetRenderOrder(9);

            std::printf("the flying hill's scene at %u x %u, %u frames per run (median, mean; median processor "
                        "time of all threads)\n",
                        kWidth, kHeight, frames);
            // Measures one combination of parts and then the empty scene over the same flight, so
            // both figures come from the same moment of the run. The flags state the whole
            // combination, since every call ends with all parts hidden.
            const auto run = [&](const char* what, bool sky, bool models, bool people, bool flakes)
            {
                view.ShowSky(sky);
                view.ShowModels(models);
                crowd.SetVisible(people);
                snow.SetVisible(flakes);
                // Ten frames over the same path, with their times dropped, so that first-use costs
                // of newly shown parts stay out of the measurement.
                Frames(device, scene, view, hill, flakes ? &snow : nullptr, 10);
                std::vector<double> cpu;
                const std::vector<double> part =
                    Frames(device, scene, view, hill, flakes ? &snow : nullptr, frames, &cpu);
                view.ShowSky(false);
                view.ShowModels(false);
                crowd.SetVisible(false);
                snow.SetVisible(false);
                // No snow is passed, so the empty scene is free of the particle stepping as well
                // as of the drawing.
                const std::vector<double> empty = Frames(device, scene, view, hill, nullptr, frames);
                std::printf("  %-34s %7.2f ms %7.2f ms   (empty scene %.2f ms)  processor %.1f ms\n", what,
                            bench::Median(part), bench::Mean(part), bench::Median(empty), bench::Median(cpu));
            };
            // Each call keeps the parts of the one before and adds one step, so the difference
            // between two lines is the cost of what was added.
            run("sky and three cloud layers", true, false, false, false);
            run("+ terrain and both models", true, true, false, false);
            run("+ 2000 spectators", true, true, true, false);
            run("+ heavy snow", true, true, true, true);
        }
        device.EndRenderThread();
    }
    platform::QuitVideo();
    gResourcePack = nullptr;
}

int Run(const fs::path& programFolder, uint32_t frames)
{
    // The archive path in BenchFrames is relative to this folder, so the change of directory has
    // to come before the benchmarks.
    fs::current_path(programFolder);
    // The global points at this local object, which therefore has to last until the benchmarks are
    // done; the pointer is cleared before the object goes.
    CMProgramKeys keys;
    keys.Load(*gPlainFileReader, CMProgramKeys::kPath);
    gProgramKeys = &keys;
    std::printf("hill scenery of the built-in hills (view distance %.0f m)\n", kVisibility);
    for (const char16_t* name : kHills)
        BenchHill(name);
    BenchPlacement();
    BenchFrames(frames);
    gProgramKeys = nullptr;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return bench::Usage("scenery_bench <program folder>");
    return bench::Guarded("error: ",
                          [&]
                          {
                              const uint32_t frames = bench::CountArgument(argc, argv, 2, 100);
                              // The folder is made absolute here, before Run changes the current
                              // directory.
                              return Run(fs::absolute(argv[1]), frames);
                          });
}
