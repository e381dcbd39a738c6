// The jump view's frame time: the jump laboratory's computer player (skill
// 1500) jumps on the flying hill "Gorazdna-HS232-SLO" in snow (precipitation
// 1) with the default details (trees 20000, spectators 5000, every switch
// on: the settings screen's defaults, which a fresh install uses), replayed
// at 1/60 s frames through camera 1 at 1280 x 960 by the OpenGL device, drawn
// straight into a window of that size as the game draws into its own when it
// shows the back buffer unscaled. A frame is the jump screen's work: the physics steps that fall
// into it, the poses, the view's update and drawing the frame.
//
// Printed: median, mean and 95th percentile of the frame beside the goal
// (16.7 ms) and beside two references, the ambient objects alone (sky,
// clouds, snow, splash, traces, spectators) and an empty scene; then per
// object kind, drawn alone along the same jump: draw calls and vertices per
// frame (counted at the device), the processor time of drawing (the
// window-manager thread) and the rest of the frame's wall time, which the
// software renderer's threads spend (the device has no timer queries).
// Beside each frame figure: the processor time of all of the process's
// threads per frame, which a machine shared with other work changes far
// less than the wall time (the renderer's threads wait for a core there).
//
// Usage: jumpview_bench <program folder> [frames]
// Needs a display (tools/bench runs it under Xvfb when there is none).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <ode/ode.h>

#include "core/display_settings.h"
#include "core/exception.h"
#include "core/file_globals.h"
#include "core/program_keys.h"
#include "core/resource_pack.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/scene/mesh_object.h"
#include "engine/scene/render_object.h"
#include "engine/scene/stencil_mesh_object.h"
#include "engine/world/cloud_layer.h"
#include "engine/world/crowd.h"
#include "engine/world/precipitation.h"
#include "engine/world/sky.h"
#include "engine/world/splash.h"
#include "engine/world/trails.h"
#include "frontend/light_maps.h"
#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "jump/screen/jump_view.h"
#include "jump/wind.h"
#include "jumpers/jumper_models.h"
#include "jumpers/outfit.h"
#include "platform/gl_device.h"
#include "platform/timing.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_stats.h"
#include "tools/benchmarks/bench_window.h"
#include "tools/jump_lab/bot_input.h"
#include "tools/program_globals.h"

namespace
{

// Replays one scripted jump again and again with different objects showing, and works out each
// object kind's cost by subtracting the run in which all kinds are hidden. RunBenchmark sets up
// hill, settings, window and device, then builds a Bench, whose Run plays the jump and returns one
// figure per frame in each list of a Figures. The CountingDevice sits between the engine's render
// device and the OpenGL device; Run zeroes its counters before a frame is drawn and reads them
// after. Teardown mirrors set-up: the Bench goes before the render thread ends, and the window and
// device go before ODE closes.
constexpr uint32_t kWidth = 1280;
// The same size stands again as plain numbers in the Bench constructor's root element and in the
// InitWithDevice call, so a change here has to be made there too.
constexpr uint32_t kHeight = 960;
constexpr float kFrameSeconds = 1.0f / 60.0f;
// A frame is two and a half of these steps long, so the number of steps changes from frame to
// frame; Run carries the remainder over.
constexpr float kStep = 1.0f / 150.0f;
// In milliseconds: 1000 / 60 is about 16.67.
constexpr double kGoal = 1000.0 / 60.0;

// Passes everything to the OpenGL device and counts the draw calls and the
// vertices they draw.
class CountingDevice : public platform::GraphicsDevice
{
public:
    // Takes over the inner device, which then lives as long as this wrapper.
    explicit CountingDevice(std::unique_ptr<platform::GraphicsDevice> inner) : m_inner(std::move(inner)) {}

    bool BeginThread() override { return m_inner->BeginThread(); }
    void EndThread() override { m_inner->EndThread(); }
    bool WaitsForDisplay() const override { return m_inner->WaitsForDisplay(); }
    // The wrapper is marked as reset only after the inner device reports success; a failed reset
    // returns false and leaves the mark alone.
    bool Reset() override
    {
        if (!m_inner->Reset())
            return false;
        MarkReset();
        return true;
    }
    uint32_t GetBackBufferWidth() const override { return m_inner->GetBackBufferWidth(); }
    uint32_t GetBackBufferHeight() const override { return m_inner->GetBackBufferHeight(); }
    bool HasStencil() const override { return m_inner->HasStencil(); }
    bool DrawsLayers() const override { return m_inner->DrawsLayers(); }
    bool SetRenderState(platform::RenderState state, uint32_t value) override
    {
        return m_inner->SetRenderState(state, value);
    }
    bool SetTextureStageState(uint32_t stage, platform::TextureStageState state, uint32_t value) override
    {
        return m_inner->SetTextureStageState(stage, state, value);
    }
    bool SetSamplerState(uint32_t sampler, platform::SamplerState state, uint32_t value) override
    {
        return m_inner->SetSamplerState(sampler, state, value);
    }
    bool SetTransform(platform::TransformSlot slot, const platform::Matrix& matrix) override
    {
        return m_inner->SetTransform(slot, matrix);
    }
    bool SetLight(uint32_t index, const platform::Light& light) override { return m_inner->SetLight(index, light); }
    bool EnableLight(uint32_t index, bool enable) override { return m_inner->EnableLight(index, enable); }
    bool SetMaterial(const platform::Material& material) override { return m_inner->SetMaterial(material); }
    bool SetClipPlane(uint32_t index, const float plane[4]) override { return m_inner->SetClipPlane(index, plane); }
    bool SetViewport(const platform::Viewport& viewport) override { return m_inner->SetViewport(viewport); }
    bool SetSoftwareVertexProcessing(bool software) override
    {
        return m_inner->SetSoftwareVertexProcessing(software);
    }
    bool SetTexture(uint32_t stage, platform::Texture* texture) override
    {
        return m_inner->SetTexture(stage, texture);
    }
    bool SetVertexFormat(uint32_t format) override { return m_inner->SetVertexFormat(format); }
    bool SetStreamSource(platform::VertexBuffer* buffer, uint32_t offset, uint32_t stride) override
    {
        return m_inner->SetStreamSource(buffer, offset, stride);
    }
    bool SetIndices(platform::IndexBuffer* buffer) override { return m_inner->SetIndices(buffer); }
    bool Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override
    {
        return m_inner->Clear(flags, colour, z, stencil);
    }
    // Adds three vertices for each primitive whatever the type, so a call with 100 primitives adds
    // 300. The call is counted before it is passed on, so it counts even when the inner device
    // returns false.
    bool DrawPrimitive(platform::PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override
    {
        ++draws;
        vertices += primitiveCount * 3;
        return m_inner->DrawPrimitive(type, startVertex, primitiveCount);
    }
    // Adds the size of the vertex range, not the number of indices: two triangles that share an
    // edge, with 4 vertices and 6 indices, add 4. The vertex figures of indexed and plain draws
    // therefore measure slightly different things.
    bool DrawIndexedPrimitive(platform::PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                              uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount) override
    {
        ++draws;
        vertices += vertexCount;
        return m_inner->DrawIndexedPrimitive(type, baseVertex, minIndex, vertexCount, startIndex, primitiveCount);
    }
    bool Present() override { return m_inner->Present(); }
    bool ReadBackBuffer(std::vector<uint32_t>& pixels) override { return m_inner->ReadBackBuffer(pixels); }
    std::unique_ptr<platform::Texture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels) override
    {
        return m_inner->CreateTexture(width, height, levels);
    }
    std::unique_ptr<platform::VertexBuffer> CreateVertexBuffer(uint32_t size, platform::BufferUsage usage) override
    {
        return m_inner->CreateVertexBuffer(size, usage);
    }
    std::unique_ptr<platform::IndexBuffer> CreateIndexBuffer(uint32_t size, platform::BufferUsage usage) override
    {
        return m_inner->CreateIndexBuffer(size, usage);
    }
    bool SetGammaRamp(const platform::GammaRamp& ramp) override { return m_inner->SetGammaRamp(ramp); }

    // Running totals that the device itself does not zero; Run does so just before each
    // RenderFrame, which is what makes them figures per frame.
    uint64_t draws = 0;
    uint64_t vertices = 0;

private:
    std::unique_ptr<platform::GraphicsDevice> m_inner;
};

// What one Run measured. Each list gets one entry per frame, so the same index means the same
// frame in all of them.
struct Figures
{
    std::vector<double> frames;  // wall milliseconds of the frame's work
    std::vector<double> frameCpu; // processor milliseconds of all threads
    std::vector<double> drawCpu; // processor milliseconds of drawing
    // Wall milliseconds of the RenderFrame call alone; what it exceeds drawCpu by is time this
    // thread spent waiting.
    std::vector<double> drawWall;
    std::vector<double> draws;
    std::vector<double> vertices;
};

// Picks the nearest rank from the sorted values, without interpolating. With 600 values and p =
// 0.95 the index is 0.95 * 599 + 0.5 = 569.55, cut to 569. The list comes by value, so sorting
// leaves the caller's frame order as it was.
double Percentile(std::vector<double> values, double p)
{
    // Also keeps size() - 1 below from wrapping round to a huge number.
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// A group of the view's render objects that can be shown alone.
struct ObjectKind
{
    std::string name;
    // Not owned, and valid only while the view lives. An entry may be null, so Run checks each one
    // before use.
    std::vector<CMRenderObject*> objects;
};

// Holds the view, its wind and its simulation for all runs, so that the scene is built once and
// only the jump is started anew. The window manager, counter and hill are borrowed and must
// outlive it.
class Bench
{
public:
    // Puts the view under a root element that the window manager draws, links hill and wind to the
    // simulation, and hands the simulation to the view before the scene is built. The snowiness of
    // 0.8 is given to both the simulation and BuildScene, and the two should stay equal.
    Bench(CMWindowManager& windowManager, CountingDevice& counter, CMHill& hill)
        : m_windowManager(windowManager), m_counter(counter), m_hill(hill)
    {
        m_view = std::make_unique<CMJumpView>(&windowManager);
        m_root = std::make_unique<CMUiElement>(&windowManager, 0.0f, 0.0f, 1280.0f, 960.0f);
        windowManager.SetRoot(m_root.get());
        m_root->AddChild(m_view.get());
        m_simulation.SetHill(&hill);
        m_simulation.SetWind(&m_wind);
        m_simulation.SetSnowiness(0.8f);
        m_view->SetSimulation(&m_simulation);
        m_view->BuildScene(&hill, 0.8f, 2011, 1, 19, 13.0f, 3.0f, 1.0f, 0.6f, 11);
        CMOutfit outfit;
        m_view->SetJumperOutfit(outfit);
    }

    // Unhooks the view from the root and the root from the window manager, which lives on and
    // would otherwise keep a pointer to a destroyed element. The view is then destroyed by hand:
    // members go in reverse order of declaration, so the simulation it points to would otherwise
    // go before it.
    ~Bench()
    {
        m_root->RemoveChild(m_view.get());
        m_windowManager.SetRoot(nullptr);
        m_view.reset();
    }

    // Groups the view's objects for hiding and for the printed table. RunBenchmark picks the
    // ambient groups by these names, so renaming one here without changing it there silently drops
    // it from that reference. An object in no group is never hidden by Run: it would draw in the
    // empty scene too, and its cost would be subtracted from every kind.
    std::vector<ObjectKind> Kinds() const
    {
        CMJumpView& v = *m_view;
        std::vector<ObjectKind> kinds = {
            {"sky", {v.GetSky()}},
            {"clouds", {v.GetCloudLayer(0), v.GetCloudLayer(1), v.GetCloudLayer(2)}},
            {"hill mesh (opaque)", {v.GetHillMesh()}},
            {"blend mesh (scenery)", {v.GetBlendMesh()}},
            {"spectators", {v.GetSpectators()}},
            {"snow", {v.GetPrecipitationEffect()}},
            {"splash", {v.GetSplash()}},
            {"snow traces", {v.GetTrail(0), v.GetTrail(1), v.GetTrail(2)}},
            {"jumper and skis", {v.GetBodyModel(), v.GetHeadModel(), v.GetLeftSki(), v.GetRightSki()}},
            {"shadows", {v.GetInrunShadow(0), v.GetInrunShadow(1), v.GetInrunShadow(2), v.GetLandingShadow(0),
                         v.GetLandingShadow(1), v.GetLandingShadow(2)}},
            {"banner and lines", {v.GetStartBannerMesh(0), v.GetStartBannerMesh(1), v.GetStartBannerMesh(2),
                                  v.GetDistanceLineMesh(0), v.GetDistanceLineMesh(1), v.GetDistanceLineMesh(2),
                                  v.GetDistanceLineMesh(3), v.GetDistanceLineMesh(4), v.GetDistanceLineMesh(5)}},
        };
        return kinds;
    }

    // One jump, frame by frame; `shown` says which objects draw (all when
    // empty). The per-frame visibility the view sets itself (lamps,
    // shadows) is overridden after its update.
    Figures Run(uint32_t frames, const std::vector<CMRenderObject*>* shown)
    {
        // The default gate, still air, the bot's skill and its fixed seed give every run the same
        // start. The comparison between runs rests on this: PrintKind subtracts one run's medians
        // from another's, which means little if the jumps differ. A null shown pointer leaves all
        // objects alone, while a list that names none of them hides them all.
        const uint32_t gate = m_hill.GetStartGate().GetDefaultGate();
        m_wind.SetMeanWind(CMVector3());
        m_wind.SetCurrentWind(CMVector3());
        m_simulation.Prepare(gate, 3, 1000);
        CMBotInput bot(&m_simulation, 1500.0f, CMBotInput::kTelemarkLeft, true);
        bot.SetSeed(99);
        bot.StartJump();
        m_view->ResetSlopeAngle();
        m_view->ShowStartBanner(static_cast<int32_t>(gate));
        m_view->ShowWorldRecordLine(240.0f);
        m_view->ShowLocalRecordLine(225.0f);
        m_view->PrepareJump();
        m_view->SelectCamera(1);
        m_view->SettleWindScenery(0.0f, 0.0f, 0.0f);
        // Poses the jumper once with no time passed, so that a pose is set before the first frame.
        m_view->PoseJumper(0.0f, true, 0.0f, 1.0f);
        std::vector<ObjectKind> kinds = Kinds();

        Figures figures;
        // Simulated time not yet used up by whole physics steps, carried from frame to frame.
        float pending = 0.0f;
        for (uint32_t frame = 0; frame < frames; ++frame)
        {
            // Both clocks start before the physics, so frames and frameCpu cover the whole frame,
            // while drawCpu and drawWall cover RenderFrame alone.
            const auto start = std::chrono::steady_clock::now();
            const std::clock_t processStart = std::clock();
            pending += kFrameSeconds;
            // Takes as many whole steps as fit. The first frame brings 16.67 ms, which holds two
            // steps of 6.67 ms and leaves 3.33 ms; the second then has 20 ms, enough for three,
            // give or take float rounding.
            while (pending >= kStep)
            {
                // The bot is sampled once per physics step, not once per frame, and before the
                // step that uses its mouse deltas and buttons.
                bot.BeginFrame(1);
                bot.Sample(kStep);
                m_simulation.Step(kStep, bot.GetVerticalDelta(), bot.GetHorizontalDelta(), bot.GetLeftButton(),
                                  bot.GetRightButton());
                m_view->PoseJumper(kStep, true, 0.0f, 1.0f);
                pending -= kStep;
            }
            // Poses the jumper for the time left over, which is less than one step. The third
            // argument is that remainder as a fraction of a step, 0.5 after two steps and 3.33 ms,
            // so the motion on screen need not jump from step to step.
            m_view->PoseJumper(pending, false, pending / kStep, 1.0f);
            m_view->Update(kFrameSeconds, 1.0f);
            if (shown != nullptr)
            {
                for (const ObjectKind& kind : kinds)
                {
                    for (CMRenderObject* object : kind.objects)
                    {
                        // An object draws only if it is listed and the view has left it visible,
                        // so a listed object that the view hides for this moment of the jump stays
                        // hidden and costs nothing, as in the real frame. Null entries are skipped
                        // here, which is why a list holding just a null matches no object.
                        if (object != nullptr)
                            object->SetVisible(std::find(shown->begin(), shown->end(), object) != shown->end() &&
                                               object->IsVisible());
                    }
                }
            }
            // Runs after visibility is settled and before drawing. Its time counts towards the
            // whole frame but not towards the drawing figures.
            m_root->UpdateTree();
            m_root->AssignLayers(0xFFFFFFFFu);
            m_counter.draws = 0;
            m_counter.vertices = 0;
            // The processor time of this thread only. Work that the renderer's own threads do
            // shows up in the wall time around RenderFrame and in the process-wide clock.
            const double cpu = ReadThreadCpuSeconds();
            const auto drawStart = std::chrono::steady_clock::now();
            // Any other result ends the benchmark, because a frame that was not shown would enter
            // the lists as a very fast one.
            if (m_windowManager.GetRenderDevice()->RenderFrame() != CMRenderDevice::kFrameShown)
                throw CMExceptionGraphicsDevice();
            const auto end = std::chrono::steady_clock::now();
            figures.drawCpu.push_back((ReadThreadCpuSeconds() - cpu) * 1e3);
            figures.drawWall.push_back(std::chrono::duration<double, std::milli>(end - drawStart).count());
            figures.frames.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            // Clock ticks to milliseconds: with 1,000,000 ticks a second, 25,000 ticks are 25 ms.
            figures.frameCpu.push_back(1000.0 * static_cast<double>(std::clock() - processStart) / CLOCKS_PER_SEC);
            figures.draws.push_back(static_cast<double>(m_counter.draws));
            figures.vertices.push_back(static_cast<double>(m_counter.vertices));
        }
        // Everything shown again for the next run.
        for (const ObjectKind& kind : kinds)
        {
            for (CMRenderObject* object : kind.objects)
            {
                // Needed because the hiding above keeps an object only if it is already visible:
                // one hidden in this run would stay hidden in the next, even when listed there,
                // unless the view turned it on itself.
                if (object != nullptr)
                    object->SetVisible(true);
            }
        }
        return figures;
    }

private:
    CMWindowManager& m_windowManager;
    CountingDevice& m_counter;
    CMHill& m_hill;
    std::unique_ptr<CMUiElement> m_root;
    std::unique_ptr<CMJumpView> m_view;
    // Declared before the simulation, which points to it, so that it is destroyed after it.
    CMWind m_wind{false};
    CMJumpSimulation m_simulation;
};

// The median alone decides between met and missed; the 95th percentile is only shown. The
// comparison uses the unrounded goal, so a median of 16.68 ms counts as missed although the goal
// is printed as 16.7.
void PrintFrame(const char* what, const Figures& figures)
{
    std::printf("%-34s median %7.2f  mean %7.2f  95th %7.2f ms  (goal %.1f ms: %s); all threads' CPU %7.2f ms\n",
                what, bench::Median(figures.frames), bench::Mean(figures.frames), Percentile(figures.frames, 0.95),
                kGoal, bench::Median(figures.frames) <= kGoal ? "met" : "missed", bench::Median(figures.frameCpu));
}

// Prints the cost of a kind as the difference between its medians and those of the empty run. If
// drawing takes 9 ms wall and 3 ms CPU alone, and 2 ms and 1 ms empty, the kind costs 2 ms of CPU
// and 7 - 2 = 5 ms of renderer. Draw calls and vertices are printed as counted, without
// subtracting.
void PrintKind(const std::string& name, const Figures& figures, const Figures& empty)
{
    const double cpu = bench::Median(figures.drawCpu) - bench::Median(empty.drawCpu);
    const double wall = bench::Median(figures.drawWall) - bench::Median(empty.drawWall);
    const double all = bench::Median(figures.frameCpu) - bench::Median(empty.frameCpu);
    std::printf("  %-24s %6.0f draws %9.0f vertices  CPU %6.2f ms  renderer %6.2f ms  all threads %6.2f ms  (drawn "
                "alone, over the empty frame)\n",
                name.c_str(), bench::Median(figures.draws), bench::Median(figures.vertices), cpu,
                std::max(0.0, wall - cpu), all);
}

// Returns 1 when no window can be opened, otherwise 0 after printing. The nested blocks fix the
// order of teardown, so declarations should not be moved out of them lightly.
int RunBenchmark(const std::filesystem::path& programFolder, uint32_t frames)
{
    // Relative paths used from here on are resolved against the program folder.
    std::filesystem::current_path(programFolder);
    const toolsupport::ProgramGlobals globals;
    std::unique_ptr<CMHill> hill = std::make_unique<CMHill>();
    hill->Load(CMHill::GetHillFilePath(u"Gorazdna-HS232-SLO", false), false, 1000.0f, false);

    // Set outright and before the Bench builds its scene, so that the figures belong to the same
    // amount of scenery on every machine.
    SetTreesSetting(20000.0f);
    SetSpectatorsSetting(5000.0f);
    SetVisibilitySetting(1000.0f);
    SetPrecipitationSetting(1.0f);
    SetSplashSetting(1.0f);
    SetFlagsSetting(true);
    SetTracesSetting(true);
    SetCloudsSetting(true);

    // ODE has to be initialised before anything else uses it, and its data for this thread can be
    // allocated only after that. The block below ends before dCloseODE, so the simulation is gone
    // by then.
    dInitODE2(0);
    dAllocateODEDataForThread(dAllocateMaskAll);
    {
        // A window of the back buffer's size, drawn into as the game draws
        // into its own window when it shows the back buffer unscaled.
        bench::HiddenWindowManager hidden;
        CMWindowManager* opened = hidden.Open(kWidth, kHeight, true);
        if (opened == nullptr)
            return 1;
        CMWindowManager& windowManager = *opened;
        auto gl = std::make_unique<platform::GlDevice>(hidden.GetWindow(), kWidth, kHeight, 0, false);
        // This reference and the one to the counter are taken before the pointers are moved.
        // Moving a unique_ptr does not move the object, so both stay valid as long as the render
        // device keeps the wrapper.
        const platform::GlDevice& glDevice = *gl;
        auto counting = std::make_unique<CountingDevice>(std::move(gl));
        CountingDevice& counter = *counting;
        CMRenderDevice& device = *windowManager.GetRenderDevice();
        device.InitWithDevice(std::move(counting), 22, false, 1280, 960);
        device.BeginRenderThread();
        {
            // Neither the models nor the light maps are named again below; being declared before
            // the Bench, they are there when it builds its scene and outlive it.
            const CMJumperModels models = RegisterJumperModels(*device.GetModelCache());
            CMLightMaps lightMaps(device);
            // The build time covers the Bench constructor and the first printf, as the clock is
            // read again among the second printf's arguments.
            const auto buildStart = std::chrono::steady_clock::now();
            Bench bench(windowManager, counter, *hill);
            std::printf(
                "Gorazdna-HS232-SLO, snow, camera 1; the settings screen's defaults, which a fresh "
                "install uses: visibility 1000 m, trees 20000, spectators 5000, precipitation 1, splash "
                "1, flags, traces and clouds on (every switch on)\n");
            std::printf(
                "%u x %u drawn straight into the window (%s), %u frames of 1/60 s; scene built in %.0f "
                "ms\n",
                kWidth, kHeight, glDevice.DrawsIntoWindow() ? "yes" : "no: frame buffer object", frames,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - buildStart)
                    .count());
            // Its figures are dropped. 30 frames are the first half second of the jump.
            bench.Run(30, nullptr); // warm-up: shaders, texture uploads

            const Figures all = bench.Run(frames, nullptr);
            std::vector<CMRenderObject*> ambient;
            // One null entry rather than a null pointer: Run would take the pointer as a wish to
            // show everything, whereas this list matches no object and hides every kind.
            std::vector<CMRenderObject*> nothing = {nullptr};
            std::vector<ObjectKind> kinds = bench.Kinds();
            for (const ObjectKind& kind : kinds)
            {
                if (kind.name == "sky" || kind.name == "clouds" || kind.name == "spectators" ||
                    kind.name == "snow" || kind.name == "splash" || kind.name == "snow traces")
                    ambient.insert(ambient.end(), kind.objects.begin(), kind.objects.end());
            }
            const Figures ambientOnly = bench.Run(frames, &ambient);
            // Has to be measured before the loop over the kinds, which subtracts it from each
            // result.
            const Figures empty = bench.Run(frames, &nothing);
            PrintFrame("whole frame", all);
            PrintFrame("reference: ambient objects alone", ambientOnly);
            PrintFrame("reference: empty scene", empty);
            std::printf("  drawing: %.2f ms wall, %.2f ms CPU, %.0f draws, %.0f vertices per frame (median)\n",
                        bench::Median(all.drawWall), bench::Median(all.drawCpu), bench::Median(all.draws),
                        bench::Median(all.vertices));
            // A difference of two medians, not the median of the differences. Besides the named
            // work it includes setting visibility, updating the element tree and assigning layers.
            std::printf("  simulation, poses and update: %.2f ms per frame (median)\n",
                        bench::Median(all.frames) - bench::Median(all.drawWall));
            std::printf("per object kind:\n");
            for (const ObjectKind& kind : kinds)
            {
                std::vector<CMRenderObject*> alone = kind.objects;
                // Each kind replays the whole jump, so the time needed grows with the list: 11
                // kinds and the three runs above make 14 runs, or 8,400 frames at 600 each,
                // besides the warm-up.
                PrintKind(kind.name, bench.Run(frames, &alone), empty);
            }
        }
        // Called once the Bench, light maps and models of the inner block are destroyed, so that
        // they are released while the render thread is still open.
        device.EndRenderThread();
    }
    dCloseODE();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // 600 frames of 1/60 s are ten seconds of the jump.
    return bench::RunOnProgramFolder(argc, argv, "jumpview_bench", 600, RunBenchmark);
}
