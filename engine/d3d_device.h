#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"

class CMCursor;
class CMGuid;

namespace platform
{
class MainWindow;
}

// The game's one graphics device, over OpenGL: the window's context, the back
// buffer of the size the settings chose, the virtual screen of 1280 x 960
// units on which the UI is laid out and the scale factors derived from both,
// and the cursor. The window manager creates it empty; the start-up calls
// Init on the main thread; drawing happens on the window manager thread,
// which holds the context between BeginRenderThread and EndRenderThread.
//
// For now a frame is only cleared and presented; the renderers, caches and
// state translation come later.
class CMD3DDevice
{
public:
    CMD3DDevice();
    virtual ~CMD3DDevice();

    CMD3DDevice(const CMD3DDevice&) = delete;
    CMD3DDevice& operator=(const CMD3DDevice&) = delete;

    // Main thread. Chooses the adapter (the last one whose identifier and
    // device name match, else the only one whose description and device name
    // match: CMExceptionD3DAdapterNotFound when there is none), makes the
    // window's OpenGL context (CMExceptionD3DCreateDevice on failure), clears
    // and presents once and releases the context from this thread.
    void Init(platform::MainWindow* window, const CMGuid& adapterId, const std::string& adapterDescription,
              const std::string& deviceName, uint32_t width, uint32_t height, uint32_t displayFormat,
              uint32_t antialiasing, bool verticalSync, bool dxtAllowed, bool fullScreen,
              uint32_t virtualWidth, uint32_t virtualHeight);

    // Index 0 trilinear, n >= 1 anisotropic up to 2^n; sets the default
    // mip-map LOD bias (-1.0, -0.5, then 0.0).
    void SetTextureFiltering(uint32_t index);
    uint32_t GetTextureFiltering() const { return m_textureFiltering; }
    static float GetDefaultMipLodBias();

    // Window manager thread: makes the context current on / releases it from
    // the calling thread. Begin throws CMExceptionD3DDevice when the context
    // cannot be made current; without Init both do nothing.
    void BeginRenderThread();
    void EndRenderThread();

    // Window manager thread: draws and presents one frame; 0 when presented.
    int RenderFrame();
    // Main thread, inside the frame question: whether a frame may be drawn
    // now. Makes no OpenGL call.
    bool HandleDeviceState(bool restoreAllowed);

    // ARGB; 0 switches the clear off.
    void SetClearColour(uint32_t colour) { m_clearColour = colour; }

    CMCursor* GetCursor() const { return m_cursor.Get(); }
    uint32_t GetBackBufferWidth() const { return m_backBufferWidth; }
    uint32_t GetBackBufferHeight() const { return m_backBufferHeight; }
    uint32_t GetVirtualWidth() const { return m_virtualWidth; }
    uint32_t GetVirtualHeight() const { return m_virtualHeight; }
    float GetUnitsPerPixelX() const { return m_unitsPerPixelX; }
    float GetUnitsPerPixelY() const { return m_unitsPerPixelY; }
    float GetAspectRatio() const { return m_aspectRatio; }
    float GetUiScale() const { return m_uiScale; }
    float GetHalfwayUiScale() const { return m_halfwayUiScale; }
    bool IsVerticalSync() const { return m_verticalSync; }
    bool SupportsDxt() const { return false; }
    bool Is16BitDisplay() const { return m_16BitDisplay; }
    uint32_t GetAntialiasing() const { return m_antialiasing; }
    // The index of the chosen adapter among the displays.
    uint32_t GetAdapterIndex() const { return m_adapterIndex; }

private:
    void ComputeScales();

    CMCountedPtr<CMCursor> m_cursor;
    platform::MainWindow* m_window = nullptr;
    bool m_fullScreen = false;
    bool m_verticalSync = false;
    bool m_16BitDisplay = false;
    bool m_renderThreadHolds = false;
    uint32_t m_clearColour = 0xFF000000u;
    uint32_t m_antialiasing = 0;
    uint32_t m_adapterIndex = 0;
    uint32_t m_backBufferWidth = 1280;
    uint32_t m_backBufferHeight = 960;
    uint32_t m_virtualWidth = 1280;
    uint32_t m_virtualHeight = 960;
    float m_unitsPerPixelX = 1.0f;
    float m_unitsPerPixelY = 1.0f;
    float m_aspectRatio = 1280.0f / 960.0f;
    float m_uiScale = 1.0f;
    float m_halfwayUiScale = 1.0f;
    uint32_t m_textureFiltering = 0;
};
