#pragma once

#include <memory>

#include "engine/graphics/d3d_device.h"
#include "tests/engine/graphics_test_support.h"

namespace scenerytest
{

// A device that records what reaches it, with its caches.
struct RecordingD3DDevice : CMD3DDevice
{
    RecordingD3DDevice()
    {
        InitWithDevice(std::make_unique<gfxtest::RecordingDevice>(), 22, false, 1280, 960);
    }
};

} // namespace scenerytest
