#pragma once

#include "core/exception.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "platform/timing.h"
#include "tests/gui/gl_screen.h"

namespace bench
{

// One frame of the window manager thread for the GUI benchmarks: the queued
// input, the update and the layer numbering, then drawing and present and
// the tree's step after drawing.
// Returns the processor time of the drawing alone, so that the widgets'
// own share can be told apart from the software renderer's.
inline double RunUiFrame(guitest::GlScreen& screen)
{
    screen.GetWindowManager()->DispatchQueuedMessages();
    screen.root->UpdateTree();
    screen.root->AssignLayers(0xFFFFFFFFu);
    const double start = ReadThreadCpuSeconds();
    if (screen.device->RenderFrame() != CMRenderDevice::kFrameShown)
        throw CMExceptionGraphicsDevice();
    const double drawing = ReadThreadCpuSeconds() - start;
    screen.root->PostRenderTree();
    return drawing;
}

} // namespace bench
