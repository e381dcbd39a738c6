#pragma once

#include <cstdint>
#include <memory>

#include "engine/app/ui_element.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/engine/ui_test_support.h"

namespace uitest
{

// A window manager whose device draws into a recording device of the given
// back-buffer size, with a 1280 x 960 root element made shown.
class UiFixture
{
public:
    explicit UiFixture(uint32_t width = 1280, uint32_t height = 960) : m_windowManager(&m_link)
    {
        m_windowManager.GetRenderDevice()->InitWithDevice(
            std::make_unique<gfxtest::RecordingDevice>(width, height), 22, false, 1280, 960);
        m_root = std::make_unique<CMUiElement>(&m_windowManager, 0.0f, 0.0f, 1280.0f, 960.0f);
        m_windowManager.SetRoot(m_root.get());
    }
    ~UiFixture() { m_windowManager.SetRoot(nullptr); }
    UiFixture(const UiFixture&) = delete;
    UiFixture& operator=(const UiFixture&) = delete;

    CMWindowManager* GetWindowManager() { return &m_windowManager; }
    CMRenderDevice* GetDevice() { return m_windowManager.GetRenderDevice(); }
    CMUiElement* GetRoot() { return m_root.get(); }

private:
    FakeMainWindowLink m_link;
    CMWindowManager m_windowManager;
    std::unique_ptr<CMUiElement> m_root;
};

} // namespace uitest
