/*
 * Ties the window's OpenGL context to a chosen display adapter and derives the UI scale factors
 * from the back buffer and virtual sizes. Init makes the context, shows one cleared frame and lets
 * the context go, so that BeginRenderThread can take it on the drawing thread. RenderFrame then
 * clears and presents until EndRenderThread gives it up. The flag m_renderThreadHolds links these
 * three: while it is false, RenderFrame and EndRenderThread do nothing.
 */
#include "engine/d3d_device.h"

#include <vector>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "engine/guid.h"
#include "gui/cursor.h"
#include "platform/adapter_identity.h"
#include "platform/main_window.h"

namespace
{

// Kept outside the class instance because the static GetDefaultMipLodBias reads it without a
// device; the starting value is the one for filtering index 0.
float gDefaultMipLodBias = -1.0f;

// The display formats of 16 bits per pixel.
constexpr uint32_t kFormatR5G6B5 = 23;
constexpr uint32_t kFormatX1R5G5B5 = 24;
constexpr uint32_t kFormatA1R5G5B5 = 25;

} // namespace

CMD3DDevice::CMD3DDevice()
{
    // The cursor receives the device before Init has run, so at this point it can see only the
    // default sizes and no window.
    m_cursor.Reset(new CMCursor(this));
}

CMD3DDevice::~CMD3DDevice()
{
    m_cursor.Release();
}

void CMD3DDevice::Init(platform::MainWindow* window, const CMGuid& adapterId,
                       const std::string& adapterDescription, const std::string& deviceName, uint32_t width,
                       uint32_t height, uint32_t displayFormat, uint32_t antialiasing, bool verticalSync,
                       bool dxtAllowed, bool fullScreen, uint32_t virtualWidth, uint32_t virtualHeight)
{
    (void)dxtAllowed; // compressed textures are not offered here
    m_verticalSync = verticalSync;
    m_window = window;
    m_fullScreen = fullScreen;
    // The sizes are divisors in ComputeScales, so a zero must be stopped here.
    if (window == nullptr || width == 0 || height == 0 || virtualWidth == 0 || virtualHeight == 0)
        throw CMExceptionD3DCreateDevice();

    // The renderer's name is the adapters' description, so the context comes
    // first.
    if (!window->CreateGlContext())
        throw CMExceptionD3DCreateDevice();

    // The last adapter with the stored identifier and device name; else the
    // only one with the stored description and device name.
    std::vector<platform::AdapterIdentity> adapters = platform::ListAdapters(window->GetRendererName());
    // Points into `adapters`, so it is valid only as long as that vector is; only the index is
    // kept.
    const platform::AdapterIdentity* chosen = nullptr;
    for (const platform::AdapterIdentity& adapter : adapters)
    {
        CMGuid id;
        if (id.Parse(adapter.guidText) && id == adapterId && adapter.deviceName == deviceName)
            chosen = &adapter;
    }
    // Here a tie is a failure, unlike above: two adapters with the same description and device
    // name give matches == 2 and the exception.
    if (chosen == nullptr)
    {
        int matches = 0;
        for (const platform::AdapterIdentity& adapter : adapters)
        {
            if (adapter.description == adapterDescription && adapter.deviceName == deviceName)
            {
                chosen = &adapter;
                ++matches;
            }
        }
        if (matches != 1)
            throw CMExceptionD3DAdapterNotFound();
    }
    m_adapterIndex = chosen->index;

    m_backBufferWidth = width;
    m_backBufferHeight = height;
    m_virtualWidth = virtualWidth;
    m_virtualHeight = virtualHeight;
    // Only 2 and 4 are accepted; a request for 8, say, becomes 0.
    m_antialiasing = antialiasing == 2 || antialiasing == 4 ? antialiasing : 0;
    m_16BitDisplay = displayFormat == kFormatR5G6B5 || displayFormat == kFormatX1R5G5B5 ||
                     displayFormat == kFormatA1R5G5B5;
    m_clearColour = 0xFF000000u;

    // One cleared frame shows before anything else is drawn.
    if (!window->MakeGlCurrent(verticalSync))
        throw CMExceptionD3DDevice();
    window->ClearFrame(0xFF000000u);
    window->Present();
    // An OpenGL context can be current on only one thread at a time, so the drawing thread could
    // not take it if this one kept it.
    window->ReleaseGlCurrent();

    ComputeScales();
}

void CMD3DDevice::ComputeScales()
{
    // Never below 1: 1280 units on 640 pixels give 2.0, while 1280 on 1920 give 0.67, raised to
    // 1.0.
    m_unitsPerPixelX = Max(1.0f, static_cast<float>(m_virtualWidth) / static_cast<float>(m_backBufferWidth));
    m_unitsPerPixelY =
        Max(1.0f, static_cast<float>(m_virtualHeight) / static_cast<float>(m_backBufferHeight));
    m_aspectRatio = static_cast<float>(m_backBufferWidth) / static_cast<float>(m_backBufferHeight);
    const float virtualAspect = static_cast<float>(m_virtualWidth) / static_cast<float>(m_virtualHeight);
    // How much wider the back buffer is than the virtual screen, held to 1 .. 4/3. For 1680 x 1050
    // against 1280 x 960 it is 1.6 / 1.3333 = 1.2, and the halfway scale is 1.1.
    m_uiScale = Clamp(1.0f, 1.3333334f, m_aspectRatio / virtualAspect);
    m_halfwayUiScale = (m_uiScale + 1.0f) * 0.5f;
}

void CMD3DDevice::SetTextureFiltering(uint32_t index)
{
    m_textureFiltering = index;
    gDefaultMipLodBias = index == 0 ? -1.0f : (index == 1 ? -0.5f : 0.0f);
}

float CMD3DDevice::GetDefaultMipLodBias()
{
    return gDefaultMipLodBias;
}

void CMD3DDevice::BeginRenderThread()
{
    if (m_window == nullptr || !m_window->HasGlContext())
        return;
    if (!m_window->MakeGlCurrent(m_verticalSync))
        throw CMExceptionD3DDevice();
    // Set only after the context is current, so a throw above leaves EndRenderThread with nothing
    // to release.
    m_renderThreadHolds = true;
}

void CMD3DDevice::EndRenderThread()
{
    if (!m_renderThreadHolds)
        return;
    m_window->LeaveDrawingThread();
    m_renderThreadHolds = false;
}

int CMD3DDevice::RenderFrame()
{
    if (!m_renderThreadHolds)
        return 0;
    // Only the whole value 0 turns the clear off; a colour with zero alpha, such as 0x00FF0000,
    // still clears.
    if (m_clearColour != 0)
        m_window->ClearFrame(m_clearColour);
    m_window->Present();
    return 0;
}

bool CMD3DDevice::HandleDeviceState(bool restoreAllowed)
{
    (void)restoreAllowed; // the context is never lost here
    return true;
}
