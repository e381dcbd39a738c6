#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sound/sound_device.h"
#include "platform/gl_device.h"
#include "platform/gl_target.h"
#include "platform/main_window.h"
#include "tests/engine/ui_test_support.h"
#include "tools/benchmarks/bench_main.h"

namespace bench
{

// The video and a hidden window on it, both closed at the end: the ground
// on which the drawing benchmarks put their render device.
class HiddenWindow
{
public:
    HiddenWindow() = default;
    ~HiddenWindow()
    {
        m_window.reset();
        if (m_video)
            platform::QuitVideo();
    }
    HiddenWindow(const HiddenWindow&) = delete;
    HiddenWindow& operator=(const HiddenWindow&) = delete;

    // The window; null, after telling why, where there is no video or no
    // window.
    platform::HiddenGlWindow* Open(uint32_t width, uint32_t height, bool likeMainWindow = false)
    {
        m_video = platform::InitVideo();
        if (!m_video)
        {
            std::fprintf(stderr, "no video\n");
            return nullptr;
        }
        m_window = std::make_unique<platform::HiddenGlWindow>();
        if (!m_window->Create(width, height, likeMainWindow))
        {
            std::fprintf(stderr, "no OpenGL window\n");
            return nullptr;
        }
        return m_window.get();
    }

    // The opened window.
    platform::HiddenGlWindow& GetWindow() { return *m_window; }

private:
    bool m_video = false;
    std::unique_ptr<platform::HiddenGlWindow> m_window;
};

// A render device on a hidden window with its render thread running, for
// the drawing benchmarks without a window manager.
class HiddenDevice
{
public:
    // The device; null, after telling why, where there is no video or no
    // window.
    CMRenderDevice* Open(uint32_t width, uint32_t height)
    {
        platform::HiddenGlWindow* window = m_window.Open(width, height);
        if (window == nullptr)
            return nullptr;
        m_device = std::make_unique<CMRenderDevice>();
        m_device->InitWithDevice(std::make_unique<platform::GlDevice>(*window, width, height, 0, false), 22,
                                 false, 1280, 960);
        m_device->BeginRenderThread();
        return m_device.get();
    }

private:
    // Declared first: the device draws into the window until it goes.
    HiddenWindow m_window;
    std::unique_ptr<CMRenderDevice> m_device;
};

// A window manager without sound beside a hidden window, for the benchmarks
// that put a render device of their own on the window.
class HiddenWindowManager
{
public:
    // The window manager; null, after telling why, where there is no video
    // or no window.
    CMWindowManager* Open(uint32_t width, uint32_t height, bool likeMainWindow = false)
    {
        if (m_window.Open(width, height, likeMainWindow) == nullptr)
            return nullptr;
        m_windowManager = std::make_unique<CMWindowManager>(&m_link);
        m_windowManager->GetSoundDevice()->Init(CMSoundDevice::GetNoSoundDriver(), "", 2, 44100, 16);
        return m_windowManager.get();
    }

    // The opened window.
    platform::HiddenGlWindow& GetWindow() { return m_window.GetWindow(); }

private:
    HiddenWindow m_window;
    FakeMainWindowLink m_link;
    std::unique_ptr<CMWindowManager> m_windowManager;
};

// The main of a drawing benchmark whose one argument is the frame count,
// `fallback` where it is missing or 0: `run` draws on a hidden device of
// width x height.
inline int RunForFrames(int argc, char** argv, uint32_t fallback, uint32_t width, uint32_t height,
                        int (*run)(CMRenderDevice& device, uint32_t frames))
{
    return Guarded("error: ",
                   [&]
                   {
                       const uint32_t frames = CountArgument(argc, argv, 1, fallback);
                       HiddenDevice hidden;
                       CMRenderDevice* device = hidden.Open(width, height);
                       if (device == nullptr)
                           return 1;
                       return run(*device, frames == 0 ? fallback : frames);
                   });
}

} // namespace bench
