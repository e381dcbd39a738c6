#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "engine/graphics/render_device.h"
#include "platform/gl_device.h"
#include "platform/gl_target.h"
#include "platform/main_window.h"
#include "tools/benchmarks/bench_main.h"

namespace bench
{

// A render device on a hidden window with its render thread running, for
// the drawing benchmarks without a window manager; closed with the video at
// the end.
class HiddenDevice
{
public:
    HiddenDevice() = default;
    ~HiddenDevice()
    {
        m_device.reset();
        m_window.reset();
        if (m_video)
            platform::QuitVideo();
    }
    HiddenDevice(const HiddenDevice&) = delete;
    HiddenDevice& operator=(const HiddenDevice&) = delete;

    // The device; null, after telling why, where there is no video or no
    // window.
    CMRenderDevice* Open(uint32_t width, uint32_t height)
    {
        m_video = platform::InitVideo();
        if (!m_video)
        {
            std::fprintf(stderr, "no video\n");
            return nullptr;
        }
        m_window = std::make_unique<platform::HiddenGlWindow>();
        if (!m_window->Create(width, height))
        {
            std::fprintf(stderr, "no window\n");
            return nullptr;
        }
        m_device = std::make_unique<CMRenderDevice>();
        m_device->InitWithDevice(std::make_unique<platform::GlDevice>(*m_window, width, height, 0, false), 22,
                                 false, 1280, 960);
        m_device->BeginRenderThread();
        return m_device.get();
    }

private:
    bool m_video = false;
    std::unique_ptr<platform::HiddenGlWindow> m_window;
    std::unique_ptr<CMRenderDevice> m_device;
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
