// The ambient objects of the hill scene drawn by the OpenGL device into a
// hidden 1280 x 960 window, with the textures of the program folder's
// archive. Each section makes its objects in one scene and does its
// per-frame processor work (animation, simulation) in Update. Printed:
//   - the frame time with all sections shown, and with each section alone
//     (update, scene drawing and present, median and mean over the frames),
//     along two camera paths: one looking around and into the sky, one past
//     the flags; and of the empty scene (nothing updated, nothing drawn);
//   - each section's processor time per frame in Update (thread CPU time).
//
// Usage: ambient_bench <program folder> [frames]
// Needs a display (tools/bench runs it under Xvfb when there is none).
//
// A new kind of ambient object adds a section: a class derived from
// AmbientSection and one line in MakeSections.
#include <algorithm>
#include <chrono>
#include <cmath>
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
#include "core/resource_pack.h"
#include "core/text_conversion.h"
#include "engine/graphics/render_device.h"
#include "engine/scene/fog.h"
#include "engine/scene/light.h"
#include "engine/scene/mesh_object.h"
#include "engine/scene/render_object.h"
#include "engine/scene/scene.h"
#include "engine/world/cloth_flag.h"
#include "engine/world/cloud_layer.h"
#include "engine/world/crowd.h"
#include "engine/world/flag_pole.h"
#include "engine/world/precipitation.h"
#include "engine/world/sky.h"
#include "engine/world/splash.h"
#include "engine/world/trails.h"
#include "platform/gl_device.h"
#include "platform/gl_target.h"
#include "platform/main_window.h"
#include "platform/timing.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_stats.h"

namespace
{

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 960;
constexpr float kFrameSeconds = 1.0f / 60.0f;

// What the sections share: the device, the scene with its fog, and the
// camera of the current frame (it moves a little every frame).
struct AmbientScene
{
    CMRenderDevice* device = nullptr;
    CMScene* scene = nullptr;
    CMFog* fog = nullptr;
    CMVector3 eye;
    CMVector3 target;
    // The weather of the scene.
    float snowiness = 0.8f;
    float precipitation = 0.3f;
    float cloudiness = 0.6f;
    float turbidity = 3.0f;
    CMVector3 wind = CMVector3(3.0f, 0.0f, 1.0f);
};

class AmbientSection
{
public:
    virtual ~AmbientSection() = default;
    virtual const char* Name() const = 0;
    // Makes the section's objects in the scene, shown.
    virtual void Build(AmbientScene& ambient) = 0;
    // The processor work of one frame of `seconds` (timed apart).
    virtual void Update(AmbientScene& ambient, float seconds) = 0;
    virtual void Show(bool visible) = 0;
    // Figures of its own, printed after the update times, and their start
    // at each run.
    virtual void PrintFigures() const {}
    virtual void ResetFigures() {}
};

// The sky dome and the three cloud layers, as the jump view makes them.
class SkySection : public AmbientSection
{
public:
    const char* Name() const override { return "sky and 3 cloud layers"; }

    void Build(AmbientScene& ambient) override
    {
        const double date = SkyDayNumber(2011, 1, 19, 14, 0, 0.0f, 1.0f);
        const float degree = 3.14159265f / 180.0f;
        m_sky = std::make_unique<CMSky>(ambient.scene, 400.0f, date, 47.0f * degree, 11.0f * degree, 0.3f,
                                        ambient.turbidity, ambient.snowiness);
        m_sky->SetRenderOrder(1);
        ambient.fog->SetDensity(0.00009f * m_sky->GetTurbidity());
        const CMVector3 light = m_sky->GetAverageColor();
        const struct
        {
            const char16_t* image;
            float height;
        } layers[] = {{u"Textures\\clouds1.png", 5000.0f},
                      {u"Textures\\clouds2.png", 2000.0f},
                      {u"Textures\\clouds3.png", 1000.0f}};
        for (uint32_t i = 0; i < 3; ++i)
        {
            auto layer = std::make_unique<CMCloudLayer>(ambient.scene, layers[i].image, i + 1, 60000.0f,
                                                        layers[i].height, 10000.0f);
            layer->SetColors(ambient.cloudiness, ambient.precipitation, ambient.snowiness,
                             Clamp(0.0f, 1.0f, light.x), Clamp(0.0f, 1.0f, light.y),
                             Clamp(0.0f, 1.0f, light.z));
            const CMVector3 drift = ambient.wind * (1.0f + 0.2f * static_cast<float>(i));
            layer->SetDriftVelocity(drift.x, drift.y, drift.z);
            layer->SetRenderOrder(2 + i);
            m_clouds.push_back(std::move(layer));
        }
        Show(true);
    }

    // What the jump view does each frame: sky and clouds to the camera, the
    // drift, the fog colour from the horizon.
    void Update(AmbientScene& ambient, float seconds) override
    {
        m_sky->SetTransform(CMMatrix4::Translation(ambient.eye));
        for (const auto& layer : m_clouds)
        {
            layer->SetCenter(ambient.eye);
            layer->Drift(seconds);
        }
        const float heading = std::atan2(ambient.target.z - ambient.eye.z, ambient.target.x - ambient.eye.x);
        const CMVector3 c = m_sky->GetHorizonColor(heading);
        const auto channel = [](float v) { return static_cast<uint32_t>(Clamp(0.0f, 1.0f, v) * 255.0f); };
        ambient.fog->SetColor(0xFF000000u | channel(c.x) << 16 | channel(c.y) << 8 | channel(c.z));
    }

    void Show(bool visible) override
    {
        m_sky->SetVisible(visible);
        for (const auto& layer : m_clouds)
            layer->SetVisible(visible);
    }

    ~SkySection() override
    {
        m_clouds.clear();
        m_sky.reset();
    }

private:
    std::unique_ptr<CMSky> m_sky;
    std::vector<std::unique_ptr<CMCloudLayer>> m_clouds;
};

// Draws another render object and keeps the processor time each of its
// Renders takes (vertex filling, software skinning).
class CpuTimedObject : public CMRenderObject
{
public:
    CpuTimedObject(CMScene* scene, CMRenderObject* inner, uint32_t order)
        : CMRenderObject(scene), m_inner(inner)
    {
        SetRenderOrder(order);
    }
    void Render() override
    {
        const double start = ReadThreadCpuSeconds();
        m_inner->Render();
        times.push_back((ReadThreadCpuSeconds() - start) * 1e3);
    }
    // The median over the frames drawn in this run.
    double PerFrame() const { return bench::Median(times); }

    std::vector<double> times;

private:
    CMRenderObject* m_inner;
};

using TimedObjects = std::vector<std::unique_ptr<CpuTimedObject>>;

void ShowAll(const TimedObjects& objects, bool visible)
{
    for (const auto& timed : objects)
        timed->SetVisible(visible);
}

// Starts the objects' figures again for the next run.
void ClearTimes(const TimedObjects& objects)
{
    for (const auto& timed : objects)
        timed->times.clear();
}

// Simulation steps of 1/150 s that fall into frames of some length.
class StepClock
{
public:
    uint32_t Take(float seconds)
    {
        m_pending += seconds * 150.0f;
        const auto steps = static_cast<uint32_t>(m_pending);
        m_pending -= static_cast<float>(steps);
        return steps;
    }

private:
    float m_pending = 0.0f;
};

// Heavy snow (the most particles the jump view makes: 1000), the landing
// splash at its full budget and three ski trails, fed per simulation step as
// the jump view feeds them.
class ParticlesSection : public AmbientSection
{
public:
    const char* Name() const override { return "heavy snow, splash, trails"; }

    void Build(AmbientScene& ambient) override
    {
        m_snow = std::make_unique<CMPrecipitation>(ambient.scene, 1000, u"Textures\\precipitation.png");
        m_splash = std::make_unique<CMSplash>(ambient.scene, u"Textures\\splash.png",
                                              u"Materials\\splash-winter.xml", 200);
        m_splash->SetPrecipitation(ambient.precipitation);
        const float q = 1.0f + ambient.precipitation / 4.0f;
        m_trails.push_back(std::make_unique<CMTrails>(ambient.scene, 0, 8.0f * q, 24.0f * q, 50.0f, 150.0f,
                                                      0x555555u, 0x555555u));
        m_trails.push_back(std::make_unique<CMTrails>(ambient.scene, 0, 8.0f * q, 24.0f * q, 50.0f, 150.0f,
                                                      0x555555u, 0x555555u));
        m_trails.push_back(std::make_unique<CMTrails>(ambient.scene, 5, 10.0f * q, 40.0f * q, 50.0f, 1000.0f,
                                                      0x555555u, 0x555555u));
        m_timed.push_back(std::make_unique<CpuTimedObject>(ambient.scene, m_snow.get(), 9));
        m_timed.push_back(std::make_unique<CpuTimedObject>(ambient.scene, m_splash.get(), 8));
        for (const auto& trail : m_trails)
            m_timed.push_back(std::make_unique<CpuTimedObject>(ambient.scene, trail.get(), 3));
        Show(true);
    }

    // The jumper lands a little ahead of the camera and slides on: per step
    // the snow advances, the skis leave trail points and throw up snow.
    void Update(AmbientScene& ambient, float seconds) override
    {
        const CMVector3 velocity(25.0f, -2.0f, 0.0f);
        const CMVector3 forward = (ambient.target - ambient.eye).Normalized();
        for (uint32_t step = m_clock.Take(seconds); step > 0; --step)
        {
            ++m_step;
            m_snow->Advance(1.0f / 150.0f, ambient.wind, 1.0f);
            const CMVector3 body = ambient.eye + forward * 12.0f + CMVector3(0.0f, -3.0f, 0.0f);
            for (size_t i = 0; i < m_trails.size(); ++i)
            {
                const float side = (static_cast<float>(i) - 1.0f) * 0.25f;
                m_trails[i]->Reset(velocity);
                m_trails[i]->TrackContact(body + CMVector3(0.0f, 0.0f, side - 0.05f));
                m_trails[i]->TrackContact(body + CMVector3(0.0f, 0.0f, side + 0.05f));
                m_trails[i]->Accumulate(400.0f);
                m_trails[i]->Update();
            }
            if (m_step % 2 == 0)
            {
                const float spread = static_cast<float>(m_step % 7) - 3.0f;
                m_splash->Emit(body, CMVector3(0.0f, 1.0f, 0.0f),
                               velocity * 0.4f + CMVector3(0.0f, 3.0f, 0.3f * spread), 0.3f);
            }
        }
        // The camera's own motion stretches the flakes.
        if (m_lastTargetKnown)
            m_snow->SetViewMotion(ambient.target - m_lastTarget);
        m_lastTarget = ambient.target;
        m_lastTargetKnown = true;
        m_splash->Update(seconds, ambient.wind);
    }

    void Show(bool visible) override { ShowAll(m_timed, visible); }

    void ResetFigures() override { ClearTimes(m_timed); }

    void PrintFigures() const override
    {
        const char* names[] = {"snow", "splash", "trails"};
        for (size_t i = 0; i < 3; ++i)
        {
            double perFrame = m_timed[i]->PerFrame();
            if (i == 2)
                perFrame += m_timed[3]->PerFrame() + m_timed[4]->PerFrame();
            std::printf("  %-26s render %7.3f ms CPU per frame (median)\n", names[i], perFrame);
        }
    }

    ~ParticlesSection() override
    {
        m_timed.clear();
        m_trails.clear();
        m_splash.reset();
        m_snow.reset();
    }

private:
    std::unique_ptr<CMPrecipitation> m_snow;
    std::unique_ptr<CMSplash> m_splash;
    std::vector<std::unique_ptr<CMTrails>> m_trails;
    TimedObjects m_timed;
    StepClock m_clock;
    uint32_t m_step = 0;
    CMVector3 m_lastTarget;
    bool m_lastTargetKnown = false;
};

// Twenty nation flags on their poles along the camera's path: the cloth
// stepped once per simulation step in the wind, the skeletons posed and the
// flag meshes skinned once per frame.
class FlagsSection : public AmbientSection
{
public:
    const char* Name() const override { return "20 flags"; }

    void Build(AmbientScene& ambient) override
    {
        m_light = std::make_unique<CMLight>(ambient.scene);
        m_light->SetType(platform::LightType::Directional);
        m_light->SetDirection(0.3f, -0.6f, 0.5f);
        m_light->SetDiffuse(0.9f, 0.9f, 0.85f);
        m_light->SetAmbient(0.4f, 0.4f, 0.45f);
        const char16_t* nations[] = {u"aut", u"fin", u"nor", u"ger", u"slo"};
        for (uint32_t i = 0; i < 20; ++i)
        {
            const float x = 6.0f + 3.5f * static_cast<float>(i);
            const CMMatrix4 foot = CMMatrix4::Translation(x, 48.0f - 0.4f * x, i % 2 == 0 ? 6.0f : -6.0f);
            auto flag = std::make_unique<CMClothFlag>(8.0f, 1.5f, 1.0f, 0.15f * 1.5f, foot);
            flag->Reset(1.0f / 150.0f, 150, ambient.wind.x, ambient.wind.y, ambient.wind.z);
            CMResourceRef<CMFlagPole> model(new CMFlagPole(
                std::u16string(u"Textures\\flag-") + nations[i % 5] + u"2.png", u"Materials\\plastic.xml",
                flag->GetColumnCount(), flag->GetRowCount(), u"Textures\\no-flag.png",
                u"Materials\\plastic.xml", 0xFFFFFFFFu, 8.0f, 0.08f, 0.05f));
            auto mesh = std::make_unique<CMMeshObject>(ambient.scene);
            mesh->AddModel(model.Get(), flag->GetSkeleton(), &foot, CMVector3());
            mesh->Build(true, false);
            m_timed.push_back(std::make_unique<CpuTimedObject>(ambient.scene, mesh.get(), 6));
            m_flags.push_back(std::move(flag));
            m_meshes.push_back(std::move(mesh));
        }
        Show(true);
    }

    void Update(AmbientScene& ambient, float seconds) override
    {
        for (uint32_t step = m_clock.Take(seconds); step > 0; --step)
        {
            ++m_step;
            // A gusty wind, different at every pole.
            for (size_t i = 0; i < m_flags.size(); ++i)
            {
                const float gust =
                    1.0f + 0.3f * std::sin(0.02f * static_cast<float>(m_step) + static_cast<float>(i));
                m_flags[i]->Step(1.0f / 150.0f, ambient.wind.x * gust, ambient.wind.y, ambient.wind.z * gust);
            }
        }
        for (const auto& flag : m_flags)
            flag->UpdateMesh(0.0f);
    }

    void Show(bool visible) override
    {
        m_light->Enable(visible);
        ShowAll(m_timed, visible);
    }

    void ResetFigures() override { ClearTimes(m_timed); }

    void PrintFigures() const override
    {
        double perFrame = 0.0;
        for (const auto& timed : m_timed)
            perFrame += timed->PerFrame();
        std::printf("  %-26s render %7.3f ms CPU per frame (median; skinning, lights, draws)\n",
                    "flag meshes", perFrame);
    }

    ~FlagsSection() override
    {
        m_timed.clear();
        m_meshes.clear();
        m_flags.clear();
        m_light.reset();
    }

private:
    std::unique_ptr<CMLight> m_light;
    std::vector<std::unique_ptr<CMClothFlag>> m_flags;
    std::vector<std::unique_ptr<CMMeshObject>> m_meshes;
    TimedObjects m_timed;
    StepClock m_clock;
    uint32_t m_step = 0;
};

// 2000 spectators on a rising stand ahead of the camera's path, facing a
// point ahead of the camera as they face the jumper in the jump view; their
// colours lit once by a sun that shines only while they are added.
class CrowdSection : public AmbientSection
{
public:
    const char* Name() const override { return "2000 spectators"; }

    void Build(AmbientScene& ambient) override
    {
        CMLight sun(ambient.scene);
        sun.SetType(platform::LightType::Directional);
        sun.SetDirection(0.3f, -0.7f, 0.4f);
        sun.SetDiffuse(0.6f, 0.58f, 0.55f);
        sun.SetAmbient(0.45f, 0.45f, 0.5f);
        sun.Enable(true);
        m_crowd = std::make_unique<CMSpectatorCrowd>(ambient.scene, ambient.snowiness == 0.0f, 0);
        for (uint32_t row = 0; row < 40; ++row)
        {
            for (uint32_t seat = 0; seat < 50; ++seat)
            {
                const float r = static_cast<float>(row);
                const float c = static_cast<float>(seat);
                m_crowd->AddSpectator(70.0f + 2.5f * r + 0.3f * static_cast<float>(seat % 3),
                                      40.0f + 0.4f * r,
                                      -40.0f + 1.6f * c + 0.5f * static_cast<float>(row % 2));
            }
        }
        m_crowd->Build();
        sun.Enable(false);
        m_timed = std::make_unique<CpuTimedObject>(ambient.scene, m_crowd.get(), 5);
        Show(true);
    }

    void Update(AmbientScene& ambient, float seconds) override
    {
        const CMVector3 jumper = ambient.eye + (ambient.target - ambient.eye) * 20.0f;
        m_crowd->SetViewPoint(jumper.x, jumper.y, jumper.z);
        m_crowd->Update(seconds);
    }

    void Show(bool visible) override { m_timed->SetVisible(visible); }

    void ResetFigures() override { m_timed->times.clear(); }

    void PrintFigures() const override
    {
        std::printf("  %-26s render %7.3f ms CPU per frame (median; sorting, quads, draws)\n", "crowd",
                    m_timed->PerFrame());
    }

    ~CrowdSection() override
    {
        m_timed.reset();
        m_crowd.reset();
    }

private:
    std::unique_ptr<CMSpectatorCrowd> m_crowd;
    std::unique_ptr<CpuTimedObject> m_timed;
};

std::vector<std::unique_ptr<AmbientSection>> MakeSections()
{
    std::vector<std::unique_ptr<AmbientSection>> sections;
    sections.push_back(std::make_unique<SkySection>());
    sections.push_back(std::make_unique<ParticlesSection>());
    sections.push_back(std::make_unique<FlagsSection>());
    sections.push_back(std::make_unique<CrowdSection>());
    return sections;
}

struct Figures
{
    std::vector<double> frames;               // wall milliseconds per frame
    std::vector<std::vector<double>> updates; // CPU milliseconds per frame, per section
};

// Where the camera is at `t` seconds into a run.
struct CameraPath
{
    const char* name;
    void (*place)(float t, CMVector3& eye, CMVector3& target);
};

const CameraPath kPaths[] = {
    // Flies down the hill looking ahead and up into the sky, around a little.
    {"looking around",
     [](float t, CMVector3& eye, CMVector3& target)
     {
         eye = CMVector3(20.0f * t, 60.0f - 8.0f * t, 5.0f * std::sin(t));
         target = eye + CMVector3(std::cos(0.3f * t), 0.25f, std::sin(0.3f * t));
     }},
    // Flies down the hill a little above the pole tops and looks down the
    // slope ahead, where the flags stand on both sides.
    {"past the flags",
     [](float t, CMVector3& eye, CMVector3& target)
     {
         const float x = 20.0f * t - 10.0f;
         eye = CMVector3(x, 62.0f - 0.4f * x, 0.0f);
         target = eye + CMVector3(1.0f, -0.58f, 0.1f * std::sin(t));
     }},
};

// Runs `frames` frames along the path. Only the sections that are shown are
// updated: a run measures exactly what it shows, and the empty scene nothing.
Figures Run(AmbientScene& ambient, std::vector<std::unique_ptr<AmbientSection>>& sections,
            const std::vector<bool>& shown, const CameraPath& path, uint32_t frames)
{
    platform::GraphicsDevice* gd = ambient.device->GetGraphicsDevice();
    Figures figures;
    figures.updates.resize(sections.size());
    for (size_t i = 0; i < sections.size(); ++i)
    {
        sections[i]->Show(shown[i]);
        sections[i]->ResetFigures();
    }
    for (uint32_t frame = 0; frame < frames; ++frame)
    {
        path.place(static_cast<float>(frame) * kFrameSeconds, ambient.eye, ambient.target);
        ambient.scene->SetLookAt(ambient.eye, ambient.target, CMVector3(0.0f, 1.0f, 0.0f));

        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < sections.size(); ++i)
        {
            if (!shown[i])
                continue;
            const double cpu = (ReadThreadCpuSeconds() * 1e3);
            sections[i]->Update(ambient, kFrameSeconds);
            figures.updates[i].push_back((ReadThreadCpuSeconds() * 1e3) - cpu);
        }
        CheckDeviceCall(gd->SetViewport(ambient.device->GetViewport()));
        CheckDeviceCall(gd->Clear(platform::clear_flags::kTarget | platform::clear_flags::kZBuffer |
                                      platform::clear_flags::kStencil,
                                  0xFF000000u, 1.0f, 0));
        ambient.scene->Render();
        CheckDeviceCall(gd->Present());
        figures.frames.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return figures;
}

void Print(const char* what, const Figures& figures)
{
    std::printf("%-50s frame %7.2f ms median, %7.2f ms mean\n", what, bench::Median(figures.frames),
                bench::Mean(figures.frames));
}

int RunBenchmark(const std::filesystem::path& programFolder, uint32_t frames)
{
    std::filesystem::current_path(programFolder);
    CMProgramKeys keys;
    keys.Load(*gPlainFileReader, CMProgramKeys::kPath);
    const CMRsaPublicKey& archiveKey = keys.GetRsaKey(program_key::kArchive);
    CMResourcePack archive(u"Data Files\\Resources\\Resource.000", u"HVR4-1.12.3", archiveKey.exponent,
                           archiveKey.modulus);
    gResourcePack = &archive;

    if (!platform::InitVideo())
    {
        std::fprintf(stderr, "no video\n");
        return 1;
    }
    int result = 0;
    {
        platform::HiddenGlWindow window;
        if (!window.Create(kWidth, kHeight))
        {
            std::fprintf(stderr, "no OpenGL window\n");
            platform::QuitVideo();
            return 1;
        }
        CMRenderDevice device;
        device.InitWithDevice(std::make_unique<platform::GlDevice>(window, kWidth, kHeight, 0, false), 22,
                              false, kWidth, kHeight);
        device.BeginRenderThread();
        {
            CMScene scene(&device);
            // The jump view's camera on a 4:3 screen.
            scene.SetPerspective(1.0f * 4.0f / 3.0f, 4.0f / 3.0f, 1.0f, 1000.0f);
            CMFog fog(&scene, 0xFF808080u, 0.0f, 0.0f, 0.0003f);
            scene.SetFog(&fog);
            AmbientScene ambient;
            ambient.device = &device;
            ambient.scene = &scene;
            ambient.fog = &fog;

            std::vector<std::unique_ptr<AmbientSection>> sections = MakeSections();
            std::printf("ambient objects at %u x %u, %u frames per run\n", kWidth, kHeight, frames);
            for (const auto& section : sections)
            {
                const auto start = std::chrono::steady_clock::now();
                section->Build(ambient);
                std::printf(
                    "%-28s built in %.1f ms\n", section->Name(),
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count());
            }
            const std::vector<bool> all(sections.size(), true);
            const std::vector<bool> none(sections.size(), false);
            for (const CameraPath& path : kPaths)
                Run(ambient, sections, all, path, 10); // warm-up: shaders, texture uploads

            for (const CameraPath& path : kPaths)
            {
                const Figures figures = Run(ambient, sections, all, path, frames);
                Print(("all sections, " + std::string(path.name)).c_str(), figures);
                for (size_t i = 0; i < sections.size(); ++i)
                {
                    std::printf("%-28s update %7.3f ms CPU per frame (median %.3f)\n", sections[i]->Name(),
                                bench::Mean(figures.updates[i]), bench::Median(figures.updates[i]));
                    sections[i]->PrintFigures();
                }
            }
            for (size_t i = 0; i < sections.size() && sections.size() > 1; ++i)
            {
                std::vector<bool> alone(sections.size(), false);
                alone[i] = true;
                for (const CameraPath& path : kPaths)
                    Print((std::string(sections[i]->Name()) + " alone, " + path.name).c_str(),
                          Run(ambient, sections, alone, path, frames));
            }
            Print("empty scene", Run(ambient, sections, none, kPaths[0], frames));
            sections.clear();
            scene.SetFog(nullptr);
        }
        device.EndRenderThread();
    }
    platform::QuitVideo();
    gResourcePack = nullptr;
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunOnProgramFolder(argc, argv, "ambient_bench", 200, RunBenchmark);
}
