#pragma once

#include <memory>

#include "engine/graphics/render_device.h"
#include "tests/engine/graphics_test_support.h"

namespace scenerytest
{

// A device that records what reaches it, with its caches.
struct RecordingRenderDevice : CMRenderDevice
{
    RecordingRenderDevice()
    {
        InitWithDevice(std::make_unique<gfxtest::RecordingDevice>(), 22, false, 1280, 960);
    }
};

} // namespace scenerytest
