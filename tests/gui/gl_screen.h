#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sound/sound_device.h"
#include "engine/sprites/sprite_renderer.h"
#include "platform/gl_device.h"
#include "platform/gl_target.h"
#include "platform/graphics_device.h"
#include "platform/main_window.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/engine/ui_test_support.h"
#include "tests/gui/widget_fixture.h"

namespace guitest
{

using Image = std::vector<uint32_t>;

// The first and the last pixel column in which two frames of one screen
// differ within the pixel rows [top, bottom); {-1, -1} where they do not.
// What a change drew lies between them.
inline std::pair<int, int> ChangedColumns(const Image& before, const Image& after, uint32_t width,
                                          uint32_t top, uint32_t bottom)
{
    std::pair<int, int> span{-1, -1};
    for (uint32_t y = top; y < bottom; ++y)
    {
        for (uint32_t x = 0; x < width; ++x)
        {
            if (before[y * width + x] == after[y * width + x])
                continue;
            const int column = static_cast<int>(x);
            span.first = span.first < 0 ? column : std::min(span.first, column);
            span.second = std::max(span.second, column);
        }
    }
    return span;
}

// ChangedColumns of a back buffer `width` x `height` pixels between the
// virtual screen's rows `top` and `bottom` (units), told in units across:
// from the left edge of the first changed column to the right edge of the
// last; {-1, -1} where nothing changed.
inline std::pair<float, float> ChangedUnits(const Image& before, const Image& after, uint32_t width,
                                            uint32_t height, float top, float bottom)
{
    const float across = static_cast<float>(width) / 1280.0f;
    const float down = static_cast<float>(height) / 960.0f;
    const auto span = ChangedColumns(before, after, width, static_cast<uint32_t>(top * down),
                                     static_cast<uint32_t>(bottom * down));
    if (span.first < 0)
        return {-1.0f, -1.0f};
    return {static_cast<float>(span.first) / across, static_cast<float>(span.second + 1) / across};
}

// The first and the last pixel row in which two frames of one screen differ
// within the pixel columns [left, right); {-1, -1} where they do not.
inline std::pair<int, int> ChangedRows(const Image& before, const Image& after, uint32_t width, uint32_t left,
                                       uint32_t right)
{
    std::pair<int, int> span{-1, -1};
    const uint32_t rows = static_cast<uint32_t>(before.size() / width);
    for (uint32_t y = 0; y < rows; ++y)
    {
        for (uint32_t x = left; x < right && x < width; ++x)
        {
            if (before[y * width + x] == after[y * width + x])
                continue;
            const int row = static_cast<int>(y);
            span.first = span.first < 0 ? row : span.first;
            span.second = row;
            break;
        }
    }
    return span;
}

// ChangedRows of a back buffer `width` x `height` pixels between the virtual
// screen's columns `left` and `right` (units), told in units down: from the
// top edge of the first changed row to the bottom edge of the last; {-1, -1}
// where nothing changed.
inline std::pair<float, float> ChangedUnitsDown(const Image& before, const Image& after, uint32_t width,
                                                uint32_t height, float left, float right)
{
    const float across = static_cast<float>(width) / 1280.0f;
    const float down = static_cast<float>(height) / 960.0f;
    const auto span = ChangedRows(before, after, width, static_cast<uint32_t>(left * across),
                                  static_cast<uint32_t>(right * across));
    if (span.first < 0)
        return {-1.0f, -1.0f};
    return {static_cast<float>(span.first) / down, static_cast<float>(span.second + 1) / down};
}

// A back-buffer size the pixel tests draw at.
struct ScreenSize
{
    uint32_t width;
    uint32_t height;
};

// A window manager whose device draws with OpenGL into a back buffer of the
// given size (a hidden window under the test display), over an archive of
// the given entries, with a shown 1280 x 960 root and a clock stopped at a
// fixed time. Draw() renders one frame of the tree and reads it back.
class GlScreen
{
public:
    GlScreen(uint32_t width, uint32_t height, const std::map<std::u16string, CMByteBuffer>& entries)
        : GlScreen(width, height)
    {
        m_archive = std::make_unique<gfxtest::ArchiveScope>(entries);
    }
    // The same over the archive that is the process's already (the program
    // folder's, say), without copying it.
    GlScreen(uint32_t width, uint32_t height) : m_width(width), m_height(height)
    {
        if (!platform::InitVideo())
            throw CMException(u"no video");
        m_window = std::make_unique<platform::HiddenGlWindow>();
        if (!m_window->Create(64, 48))
            throw CMException(u"no window");
        m_windowManager = std::make_unique<CMWindowManager>(&m_link);
        m_windowManager->GetClock()->SetTimeSource([] { return 5000u; });
        m_windowManager->GetClock()->Tick();
        m_windowManager->GetSoundDevice()->Init(CMSoundDevice::GetNoSoundDriver(), "", 2, 44100, 16);
        device = m_windowManager->GetRenderDevice();
        device->InitWithDevice(std::make_unique<platform::GlDevice>(*m_window, width, height, 0, false), 22,
                               false, 1280, 960);
        device->BeginRenderThread();
        root = std::make_unique<CMUiElement>(m_windowManager.get(), 0.0f, 0.0f, 1280.0f, 960.0f);
        m_windowManager->SetRoot(root.get());
    }
    ~GlScreen()
    {
        m_windowManager->SetRoot(nullptr);
        m_elements.clear();
        root.reset();
        device = nullptr;
        m_windowManager.reset();
        m_archive.reset();
        m_window.reset();
        platform::QuitVideo();
    }
    GlScreen(const GlScreen&) = delete;
    GlScreen& operator=(const GlScreen&) = delete;

    // One frame as the device draws it, read back before it is shown.
    Image Draw(uint32_t clearColour = 0xFF305070u)
    {
        root->UpdateTree();
        root->AssignLayers(0xFFFFFFFFu);
        platform::GraphicsDevice* gd = device->GetGraphicsDevice();
        CheckDeviceCall(gd->SetViewport(device->GetViewport()));
        CheckDeviceCall(gd->Clear(platform::clear_flags::kTarget | platform::clear_flags::kZBuffer,
                                  clearColour, 1.0f, 0));
        device->GetSpriteRenderer()->Render();
        Image pixels;
        CheckDeviceCall(gd->ReadBackBuffer(pixels));
        return pixels;
    }

    // Takes the element over; it leaves the tree at the end.
    template <typename Element> Element* Keep(std::unique_ptr<Element> element, CMUiElement* parent = nullptr)
    {
        Element* raw = element.get();
        m_elements.push_back(std::unique_ptr<CMUiElement>(element.release()));
        (parent != nullptr ? parent : root.get())->AddChild(raw);
        return raw;
    }

    CMWindowManager* GetWindowManager() { return m_windowManager.get(); }
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }

    CMRenderDevice* device = nullptr;
    std::unique_ptr<CMUiElement> root;

private:
    uint32_t m_width;
    uint32_t m_height;
    std::unique_ptr<platform::HiddenGlWindow> m_window;
    FakeMainWindowLink m_link;
    std::unique_ptr<CMWindowManager> m_windowManager;
    std::unique_ptr<gfxtest::ArchiveScope> m_archive;
    std::vector<std::unique_ptr<CMUiElement>> m_elements;
};

// Two frames of the screen on a black ground, the first with `element` hidden
// and the second with it shown: what lies between them is what it draws.
inline std::pair<Image, Image> FramesWithoutAndWith(GlScreen& screen, CMUiElement& element)
{
    element.SetVisible(false);
    Image without = screen.Draw(0xFF000000u);
    element.SetVisible(true);
    Image with = screen.Draw(0xFF000000u);
    return {std::move(without), std::move(with)};
}

// A screen of the given size over the widget entries (the build's sheet,
// fonts and pictures) with the English texts; null, and a failure, where the
// build has not made the entries.
inline std::unique_ptr<GlScreen> MakeWidgetScreen(uint32_t width, uint32_t height)
{
    const std::map<std::u16string, CMByteBuffer> entries = WidgetEntries();
    if (entries.size() <= 1)
    {
        ADD_FAILURE() << "build gen_sprites, gen_font_default and gen_gui_data";
        return nullptr;
    }
    auto screen = std::make_unique<GlScreen>(width, height, entries);
    LoadEnglishTexts(*screen->GetWindowManager()->GetLanguageTable());
    return screen;
}

} // namespace guitest
