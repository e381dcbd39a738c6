// The basic widgets through the whole frame at 1280 x 960 with the build's
// generated sheet and fonts: 200 labels and 50 text buttons.
//   - the first frame: making the widgets, their first layout and drawing;
//   - per frame, the processor time of the window manager thread's work
//     (input dispatch, update, layer numbering, drawing and present) and the
//     label layouts, with the pointer moving over the buttons (each frame
//     another one lights up) and with 10 labels given a new text a frame;
//   - beside it the renderer alone on the same quads.
// The widgets' own share ("ui": input, layouts, update, layer numbering) is
// printed apart from the drawing, whose processor time on a software
// renderer depends on the machine's load.
//
// Usage: widgets_bench <build folder> <source folder> [frames]
// Needs a display (tools/bench runs it under Xvfb when there is none).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/cursor.h"
#include "engine/sprites/sprite_renderer.h"
#include "gui/buttons.h"
#include "gui/label.h"
#include "platform/input_messages.h"
#include "platform/timing.h"
#include "tests/gui/gl_screen.h"
#include "tests/gui/widget_fixture.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_stats.h"
#include "tools/benchmarks/ui_frame.h"

namespace
{

// The processor time of the last frame's drawing and present.
double gRenderSeconds = 0.0;

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 960;

struct Screen
{
    std::vector<CMLabel*> labels;
    std::vector<CMTextButton*> buttons;
};

Screen Build(guitest::GlScreen& screen)
{
    Screen widgets;
    for (uint32_t i = 0; i < 200; ++i)
    {
        const float x = 20.0f + 200.0f * static_cast<float>(i % 5);
        const float y = 20.0f + 22.0f * static_cast<float>(i / 5);
        widgets.labels.push_back(screen.Keep(std::make_unique<CMLabel>(
            screen.GetWindowManager(), x, y, u"Label number " + UnsignedToText(i), u"Fonts\\default.xml",
            20.0f, 0xFFFFFFu, 1.0f, 1.0f, 0, 0, -1.0f, -1.0f)));
    }
    for (uint32_t i = 0; i < 50; ++i)
    {
        const float x = 1020.0f;
        const float y = 20.0f + 18.5f * static_cast<float>(i);
        widgets.buttons.push_back(screen.Keep(std::make_unique<CMTextButton>(
            screen.GetWindowManager(), u"Button " + UnsignedToText(i), x, y, 240.0f, 17.0f)));
    }
    return widgets;
}

void Print(const char* name, const std::vector<double>& cpu, const std::vector<double>& ui, uint64_t layouts,
           uint32_t frames, uint32_t quads)
{
    const bench::Timing c = bench::Summarise(cpu);
    std::printf(
        "%-30s %5u quads  cpu median %7.3f ms mean %7.3f ms (ui median %6.3f ms)  layouts/frame %5.2f\n",
        name, quads, c.median * 1e3, c.mean * 1e3, bench::Median(ui) * 1e3,
        static_cast<double>(layouts) / frames);
}

void Measure(const char* name, guitest::GlScreen& screen, Screen& widgets, uint32_t frames, bool hover,
             bool changeLabels)
{
    std::vector<double> cpu;
    std::vector<double> ui;
    const uint32_t warmUp = 20;
    uint64_t layouts = 0;
    for (uint32_t frame = 0; frame < frames + warmUp; ++frame)
    {
        if (hover)
        {
            const CMTextButton* button = widgets.buttons[frame % widgets.buttons.size()];
            const auto x = static_cast<uint32_t>(button->GetX() + 20.0f);
            const auto y = static_cast<uint32_t>(button->GetY() + 8.0f);
            screen.GetWindowManager()->QueueMessage(CMInputRecord{kInputMouseMove, 0, (y << 16) | x, 0});
        }
        const uint64_t layoutsBefore = CMLabel::GetTotalLayoutCount();
        const double start = ReadThreadCpuSeconds();
        if (changeLabels)
        {
            for (uint32_t i = 0; i < 10; ++i)
                widgets.labels[(frame * 10 + i) % widgets.labels.size()]->SetText(u"Changed " +
                                                                                  UnsignedToText(frame));
        }
        gRenderSeconds = bench::RunUiFrame(screen);
        if (frame >= warmUp)
        {
            cpu.push_back(ReadThreadCpuSeconds() - start);
            // The widgets' own work: input, text changes and their
            // layouts, update and layer numbering.
            ui.push_back(cpu.back() - gRenderSeconds);
            layouts += CMLabel::GetTotalLayoutCount() - layoutsBefore;
        }
    }
    Print(name, cpu, ui, layouts, frames, screen.device->GetSpriteRenderer()->GetLastQuadsDrawn());
}

void MeasureRenderer(guitest::GlScreen& screen, uint32_t frames)
{
    std::vector<double> cpu;
    for (uint32_t frame = 0; frame < frames + 20; ++frame)
    {
        const double start = ReadThreadCpuSeconds();
        if (screen.device->RenderFrame() != CMRenderDevice::kFrameShown)
            throw CMExceptionGraphicsDevice();
        if (frame >= 20)
            cpu.push_back(ReadThreadCpuSeconds() - start);
    }
    Print("renderer alone (same quads)", cpu, std::vector<double>(cpu.size(), 0.0), 0, frames,
          screen.device->GetSpriteRenderer()->GetLastQuadsDrawn());
}

int Run(uint32_t frames)
{
    std::map<std::u16string, CMByteBuffer> entries = guitest::WidgetEntries();
    if (entries.size() < 2)
    {
        std::fprintf(stderr, "the generated archive entries are missing\n");
        return 1;
    }
    auto screen = std::make_unique<guitest::GlScreen>(kWidth, kHeight, entries);
    CMRenderDevice* device = screen->device;
    device->GetCursor()->Load(u"Sprites\\cursor.png", 0.0f, 0.0f, 63.0f, 63.0f, 32.0f, 32.0f);
    device->GetCursor()->SetVisible(true);
    std::printf("widgets at %u x %u, %u frames each (processor time of the window manager thread; llvmpipe "
                "rasterises on threads of its own)\n",
                kWidth, kHeight, frames);
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ReadThreadCpuSeconds();
    const uint64_t layoutsBefore = CMLabel::GetTotalLayoutCount();
    Screen widgets = Build(*screen);
    gRenderSeconds = bench::RunUiFrame(*screen);
    std::printf(
        "%-34s cpu %7.3f ms  wall %7.3f ms  layouts %llu\n", "first frame (make, lay out, draw)",
        (ReadThreadCpuSeconds() - cpuStart) * 1e3,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count(),
        static_cast<unsigned long long>(CMLabel::GetTotalLayoutCount() - layoutsBefore));
    MeasureRenderer(*screen, frames);
    Measure("still", *screen, widgets, frames, false, false);
    Measure("pointer over the buttons", *screen, widgets, frames, true, false);
    Measure("10 labels changed a frame", *screen, widgets, frames, false, true);
    MeasureRenderer(*screen, frames);
    screen.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunOnBuildAndSourceFolders(argc, argv, "widgets_bench", 200, Run);
}
