// The sprite renderer drawing through the OpenGL device into a hidden
// 1280 x 960 window:
//   - a menu frame: 300 sprites in 10 textures (20 nine-slice frames and 12
//     ten-glyph groups, each on a layer of its own, as the UI tree numbers
//     them);
//   - 5000 sprites: small quads in 10 textures on 50 layers.
// Each is drawn still (vertices ready from the frame before) and moving
// (every drawable re-placed each frame as a UI element's move does, so every
// quad rebuilds its vertices). Printed per case: the frame's processor time
// on the drawing thread (moves, renderer and device work, present) and its
// wall time (median and mean), and the draw calls per frame.
//
// Usage: sprites_bench [frames]
// Needs a display (tools/bench runs it under Xvfb when there is none).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "engine/sprites/drawable_2d.h"
#include "engine/sprites/nine_slice_frame.h"
#include "engine/sprites/sprite_group.h"
#include "engine/sprites/sprite_quad.h"
#include "engine/sprites/sprite_renderer.h"
#include "platform/gl_device.h"
#include "platform/gl_target.h"
#include "platform/main_window.h"
#include "platform/timing.h"
#include "tests/engine/graphics_test_support.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_stats.h"
#include "tools/benchmarks/bench_window.h"

namespace
{

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 960;
constexpr uint32_t kTextures = 10;
constexpr uint32_t kSheetSize = 256;

std::u16string SheetName(uint32_t index)
{
    return u"Sprites\\sheet" + std::u16string(1, static_cast<char16_t>(u'0' + index)) + u".png";
}

// Ten 256 x 256 sheets, each with its own tint and a pattern that shows
// filtering.
std::map<std::u16string, CMByteBuffer> ArchiveEntries()
{
    std::map<std::u16string, CMByteBuffer> entries;
    for (uint32_t t = 0; t < kTextures; ++t)
    {
        std::vector<uint32_t> pixels(kSheetSize * kSheetSize);
        for (uint32_t y = 0; y < kSheetSize; ++y)
        {
            for (uint32_t x = 0; x < kSheetSize; ++x)
            {
                const uint32_t shade = ((x / 4 + y / 4) % 2 == 0) ? 0xFF : 0xA0;
                pixels[y * kSheetSize + x] =
                    0xFF000000u | ((shade * (t + 3) / 12) << 16) | (shade << 8) | (shade * (12 - t) / 12);
            }
        }
        entries[SheetName(t)] = gfxtest::Png(kSheetSize, kSheetSize, pixels);
    }
    return entries;
}

// A drawable placed as a UI element places it, and where it sits.
struct Placed
{
    CMCountedPtr<CMDrawable2D> drawable;
    float x;
    float y;
};

void Place(const Placed& item, float dx, float dy)
{
    item.drawable->ResetTransform();
    item.drawable->MultiplyTransform(CMMatrix4::Identity());
    item.drawable->Translate(item.x + dx, item.y + dy);
}

// The menu: 20 framed boxes (9 quads each) and 12 labels of 10 glyphs.
std::vector<Placed> MenuScreen(CMSpriteRenderer& renderer, std::vector<CMResourceRef<CMTexture>>& sheets)
{
    std::vector<Placed> items;
    uint32_t layer = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < 20; ++i)
    {
        CMCountedPtr<CMNineSliceFrame> frame(renderer.CreateNineSliceFrame(4, 100, 4, 4, 20, 4, 0, 0));
        const std::u16string sheet = SheetName(i % 5);
        for (uint32_t row = 1; row <= 3; ++row)
        {
            for (uint32_t column = 1; column <= 3; ++column)
            {
                const float u = static_cast<float>(8 * column);
                const float v = static_cast<float>(8 * row);
                frame->SetCell(column, row, sheet, 0, u, v, u + 3, v + 3);
            }
        }
        frame->SetSize(220, 36);
        frame->SetLayer(layer--);
        frame->SetVisible(true);
        items.push_back(
            {frame, 40.0f + 300.0f * static_cast<float>(i % 4), 60.0f + 50.0f * static_cast<float>(i / 4)});
    }
    for (uint32_t i = 0; i < 12; ++i)
    {
        CMCountedPtr<CMSpriteGroup> label(renderer.CreateSpriteGroup(-1, -1, 0, 0));
        CMTexture* font = sheets[5 + i % 5].Get();
        for (uint32_t g = 0; g < 10; ++g)
        {
            const float u = static_cast<float>(16 * g);
            label->AddSprite(font, u, 64, u + 11, 81, 12, 18, -13.0f * static_cast<float>(g), 0);
        }
        label->SetLayer(layer--);
        label->SetVisible(true);
        items.push_back(
            {label, 60.0f + 300.0f * static_cast<float>(i % 4), 400.0f + 40.0f * static_cast<float>(i / 4)});
    }
    return items;
}

// 5000 quads of 8 x 8 units: 50 layers of 100, each layer in two textures.
std::vector<Placed> ManySprites(CMSpriteRenderer& renderer)
{
    std::vector<Placed> items;
    for (uint32_t i = 0; i < 5000; ++i)
    {
        const uint32_t layer = i / 100;
        const uint32_t texture = (2 * layer + (i % 100) / 50) % kTextures;
        const float u = static_cast<float>(8 * (i % 16));
        CMCountedPtr<CMSpriteQuad> quad(
            renderer.CreateSprite(SheetName(texture), 0, u, 0, u + 7, 7, 8, 8, 4, 4));
        quad->SetLayer(0xFFFFFFFFu - layer);
        quad->SetVisible(true);
        items.push_back(
            {quad, 10.0f + 12.0f * static_cast<float>(i % 100), 20.0f + 18.0f * static_cast<float>(i / 100)});
    }
    return items;
}

void Measure(const char* name, CMRenderDevice& device, const std::vector<Placed>& items, bool moving,
             uint32_t frames)
{
    for (const Placed& item : items)
        Place(item, 0, 0);
    std::vector<double> cpu;
    std::vector<double> wall;
    uint32_t drawCalls = 0;
    uint32_t quads = 0;
    const uint32_t warmUp = 20;
    for (uint32_t frame = 0; frame < frames + warmUp; ++frame)
    {
        const double cpuStart = ReadThreadCpuSeconds();
        const double wallStart = bench::WallSeconds();
        if (moving)
        {
            const float phase = static_cast<float>(frame) * 0.05f;
            for (const Placed& item : items)
                Place(item, 3.0f * std::sin(phase + item.x * 0.01f), 2.0f * std::cos(phase + item.y * 0.01f));
        }
        if (device.RenderFrame() != CMRenderDevice::kFrameShown)
            throw CMExceptionGraphicsDevice();
        if (frame >= warmUp)
        {
            cpu.push_back(ReadThreadCpuSeconds() - cpuStart);
            wall.push_back(bench::WallSeconds() - wallStart);
        }
        drawCalls = device.GetSpriteRenderer()->GetLastDrawCalls();
        quads = device.GetSpriteRenderer()->GetLastQuadsDrawn();
    }
    const bench::Timing c = bench::Summarise(cpu);
    const bench::Timing w = bench::Summarise(wall);
    std::printf(
        "%-28s %5u quads %4u draw calls  cpu median %7.3f ms mean %7.3f ms  wall median %7.3f ms mean "
        "%7.3f ms\n",
        name, quads, drawCalls, c.median * 1e3, c.mean * 1e3, w.median * 1e3, w.mean * 1e3);
}

int Run(CMRenderDevice& device, uint32_t frames)
{
    {
        gfxtest::ArchiveScope archive(ArchiveEntries());
        std::vector<CMResourceRef<CMTexture>> sheets;
        for (uint32_t t = 0; t < kTextures; ++t)
            sheets.emplace_back(device.GetTextureCache()->GetTexture(SheetName(t), 3, 0));
        CMSpriteRenderer& renderer = *device.GetSpriteRenderer();
        std::printf("sprites at %u x %u, %u frames each (processor time of the drawing thread; llvmpipe "
                    "rasterises on threads of its own)\n",
                    kWidth, kHeight, frames);
        {
            const std::vector<Placed> menu = MenuScreen(renderer, sheets);
            Measure("menu frame, still", device, menu, false, frames);
            Measure("menu frame, all moving", device, menu, true, frames);
        }
        {
            const std::vector<Placed> many = ManySprites(renderer);
            Measure("5000 sprites, still", device, many, false, frames);
            Measure("5000 sprites, all moving", device, many, true, frames);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunForFrames(argc, argv, 200, kWidth, kHeight, Run);
}
