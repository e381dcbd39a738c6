#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>

#include "core/counted_ptr.h"
#include "platform/graphics_device.h"
#include "platform/graphics_types.h"

class CMCursor;
class CMFontManager;
class CMGuid;
class CMImageSurfaceCache;
class CMMaterialCache;
class CMModelCache;
class CMSpriteRenderer;
class CMTextureCache;

namespace platform
{
class GlTarget;
class MainWindow;
} // namespace platform

// Throws CMExceptionGraphicsDevice "Graphics device exception." when a call
// of the graphics device failed; renderers wrap their device calls in it.
void CheckDeviceCall(bool succeeded);

// The game's one graphics device: the window's OpenGL device with a back
// buffer of the size the settings chose, the virtual screen of 1280 x 960
// units on which the UI is laid out and the scale factors derived from both,
// and everything that lives as long as the device: the sprite renderer, the
// caches of textures, image surfaces, models and materials, the font manager
// and the cursor.
//
// Every render, texture-stage and sampler state goes through the caches
// here, so a state reaches the device only when its value changes, and all
// of them are sent again after a reset. Renderers reach the rest of the
// device (transforms, lights, buffers, textures, draws) through
// GetGraphicsDevice, checking each call with CheckDeviceCall.
//
// Threads: the window manager creates the device empty; the start-up calls
// Init on the main thread; drawing happens on the window manager thread
// between BeginRenderThread and EndRenderThread, which alone touches OpenGL.
// HandleDeviceState runs on the main thread inside the frame question, while
// the window manager thread waits, and only looks at the device's state.
class CMRenderDevice
{
public:
    // What RenderFrame returns.
    static constexpr int kFrameShown = 0;
    static constexpr int kDeviceLost = static_cast<int>(0x88760868u);

    CMRenderDevice();
    virtual ~CMRenderDevice();

    CMRenderDevice(const CMRenderDevice&) = delete;
    CMRenderDevice& operator=(const CMRenderDevice&) = delete;

    // Main thread. Chooses the adapter (the last one whose identifier and
    // device name match, else the only one whose description and device name
    // match: CMExceptionGraphicsAdapterNotFound when there is none), makes the
    // window's OpenGL context and the device with a back buffer of width x
    // height pixels (antialiasing 2 and 4 give that many samples per pixel,
    // other values none), and creates the owned objects. No OpenGL call
    // happens here: the first cleared frame is shown when drawing starts.
    // CMExceptionGraphicsCreateDevice when there is no window or context.
    void Init(platform::MainWindow* window, const CMGuid& adapterId, const std::string& adapterDescription,
              const std::string& deviceName, uint32_t width, uint32_t height, uint32_t displayFormat,
              uint32_t antialiasing, bool verticalSync, bool dxtAllowed, bool fullScreen,
              uint32_t virtualWidth, uint32_t virtualHeight);
    // Init from the created device on, over a given graphics device (tests
    // pass a recording fake or an OpenGL device on a hidden window). The back
    // buffer size is the device's.
    void InitWithDevice(std::unique_ptr<platform::GraphicsDevice> device, uint32_t displayFormat,
                        bool verticalSync, uint32_t virtualWidth, uint32_t virtualHeight);

    // Index 0 trilinear, n >= 1 anisotropic up to 2^n; sets the default
    // mip-map LOD bias (-1.0, -0.5, then 0.0).
    void SetTextureFiltering(uint32_t index);
    uint32_t GetTextureFiltering() const { return m_textureFiltering; }
    static float GetDefaultMipLodBias();

    // Drawing thread: takes the device over (throws CMExceptionGraphicsDevice when
    // it cannot), showing one black frame the first time; and gives it up.
    // Without Init both do nothing.
    void BeginRenderThread();
    void EndRenderThread();

    // Drawing thread: draws and presents one frame; kFrameShown, or
    // kDeviceLost when the device cannot draw (nothing is drawn then). A
    // reset asked for by HandleDeviceState is done first. A frame the display
    // would not show before its next refresh, or one whose picture the window
    // shows already, is neither drawn nor presented (still kFrameShown).
    int RenderFrame();
    // Whether the last RenderFrame left the window as it was.
    bool SkippedLastFrame() const { return m_frameSkipped; }
    // Main thread, inside the frame question: whether a frame may be drawn
    // now. A lost device answers false; one that waits for a reset answers
    // false until `mayReset` (or a failed attempt) allows it, then true, and
    // the next frame resets it before drawing. Also hands a pending gamma
    // ramp to the display. Makes no OpenGL call.
    bool HandleDeviceState(bool mayReset);

    // Drawing thread. Each sends the state only when it differs from the
    // cached value. A stage or sampler of 8 or more throws
    // CMExceptionInvalidData; a value the device refuses
    // CMExceptionGraphicsDevice.
    void SetRenderState(platform::RenderState state, uint32_t value);
    void SetTextureStageState(uint32_t stage, platform::TextureStageState state, uint32_t value);
    void SetSamplerState(uint32_t sampler, platform::SamplerState state, uint32_t value);
    // Gives sampler `to` the filtering (magnification, minification, mip
    // levels, anisotropy) last set on sampler `from`.
    void CopySamplerFiltering(uint32_t from, uint32_t to);
    template <typename E, typename = std::enable_if_t<std::is_enum_v<E>>>
    void SetRenderState(platform::RenderState state, E value)
    {
        SetRenderState(state, static_cast<uint32_t>(value));
    }
    template <typename E, typename = std::enable_if_t<std::is_enum_v<E>>>
    void SetTextureStageState(uint32_t stage, platform::TextureStageState state, E value)
    {
        SetTextureStageState(stage, state, static_cast<uint32_t>(value));
    }
    template <typename E, typename = std::enable_if_t<std::is_enum_v<E>>>
    void SetSamplerState(uint32_t sampler, platform::SamplerState state, E value)
    {
        SetSamplerState(sampler, state, static_cast<uint32_t>(value));
    }

    // ARGB; 0 switches the per-frame clear off.
    void SetClearColour(uint32_t colour) { m_clearColour = colour; }
    uint32_t GetClearColour() const { return m_clearColour; }
    // Builds the display's gamma ramp from brightness, contrast and gamma
    // (1.0 each is neutral); nothing happens when all three are unchanged.
    // The ramp reaches the display at the next HandleDeviceState; a display
    // that refuses it keeps its ramp, and nothing fails.
    void SetGamma(float brightness, float contrast, float gamma);
    float GetBrightness() const { return m_brightness; }
    float GetContrast() const { return m_contrast; }
    float GetGamma() const { return m_gamma; }
    // The ramp SetGamma makes for three values.
    static platform::GammaRamp MakeGammaRamp(float brightness, float contrast, float gamma);

    // Resources of the device; each throws CMExceptionGraphicsDevice when it
    // cannot be made (no device, a size of 0 or too large).
    CMCountedPtr<platform::Texture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels);
    CMCountedPtr<platform::VertexBuffer> CreateVertexBuffer(uint32_t bytes, platform::BufferUsage usage);
    CMCountedPtr<platform::IndexBuffer> CreateIndexBuffer(uint32_t bytes, platform::BufferUsage usage);

    // Null before Init.
    platform::GraphicsDevice* GetGraphicsDevice() const { return m_device.Get(); }
    CMSpriteRenderer* GetSpriteRenderer() const { return m_spriteRenderer.Get(); }
    CMModelCache* GetModelCache() const { return m_modelCache.Get(); }
    CMFontManager* GetFontManager() const { return m_fontManager.Get(); }
    CMTextureCache* GetTextureCache() const { return m_textureCache.Get(); }
    CMMaterialCache* GetMaterialCache() const { return m_materialCache.Get(); }
    CMImageSurfaceCache* GetImageSurfaceCache() const { return m_imageSurfaceCache.Get(); }
    // Never null.
    CMCursor* GetCursor() const { return m_cursor.Get(); }

    // The whole back buffer with depths 0 .. 1.
    const platform::Viewport& GetViewport() const { return m_viewport; }
    uint32_t GetBackBufferWidth() const { return m_backBufferWidth; }
    uint32_t GetBackBufferHeight() const { return m_backBufferHeight; }
    uint32_t GetVirtualWidth() const { return m_virtualWidth; }
    uint32_t GetVirtualHeight() const { return m_virtualHeight; }
    float GetUnitsPerPixelX() const { return m_unitsPerPixelX; }
    float GetUnitsPerPixelY() const { return m_unitsPerPixelY; }
    float GetAspectRatio() const { return m_aspectRatio; }
    // The back buffer's aspect over the virtual screen's, clamped to
    // 1 .. 4/3; and (1 + that) / 2.
    float GetUiScale() const { return m_uiScale; }
    float GetHalfwayUiScale() const { return m_halfwayUiScale; }
    bool SupportsDxt() const { return m_dxtSupported; }
    bool HasHardwareTnL() const { return m_hardwareTnL; }
    bool AllowsClippingOff() const { return m_clippingMayBeOff; }
    bool HasStencil() const { return m_stencil; }
    bool Is16BitDisplay() const { return m_16BitDisplay; }
    // As initialised, until the drawing thread finds that the display
    // cannot pace the presents: then off.
    bool IsVerticalSync() const { return m_verticalSync; }
    uint32_t GetAntialiasing() const { return m_antialiasing; }
    // The index of the chosen adapter among the displays.
    uint32_t GetAdapterIndex() const { return m_adapterIndex; }
    bool IsFullScreen() const { return m_fullScreen; }

private:
    void ComputeScales();
    void RequireDevice() const;
    bool IsShownFrameUnchanged();
    // Whether a frame drawn now would reach the display before the next one.
    bool IsDisplayReady() const;
    bool RestoreDevice();
    void ResendStates();
    void FlushGammaRamp();

    std::unique_ptr<platform::GlTarget> m_glTarget;
    CMCountedPtr<platform::GraphicsDevice> m_device;
    CMCountedPtr<CMSpriteRenderer> m_spriteRenderer;
    CMCountedPtr<CMModelCache> m_modelCache;
    CMCountedPtr<CMFontManager> m_fontManager;
    CMCountedPtr<CMTextureCache> m_textureCache;
    CMCountedPtr<CMMaterialCache> m_materialCache;
    CMCountedPtr<CMImageSurfaceCache> m_imageSurfaceCache;
    CMCountedPtr<CMCursor> m_cursor;
    platform::MainWindow* m_window = nullptr;
    bool m_fullScreen = false;
    uint32_t m_clearColour = 0xFF000000u;
    platform::Viewport m_viewport;
    uint32_t m_virtualWidth = 1280;
    uint32_t m_virtualHeight = 960;
    uint32_t m_backBufferWidth = 1280;
    uint32_t m_backBufferHeight = 960;
    bool m_deviceObjectsReleased = false;
    bool m_dxtSupported = false;
    bool m_hardwareTnL = true;
    bool m_clippingMayBeOff = false;
    bool m_stencil = false;
    bool m_16BitDisplay = false;
    bool m_verticalSync = false;
    float m_unitsPerPixelX = 1.0f;
    float m_unitsPerPixelY = 1.0f;
    std::map<platform::RenderState, uint32_t> m_renderStates;
    std::map<platform::TextureStageState, uint32_t> m_stageStates[platform::kStageCount];
    std::map<platform::SamplerState, uint32_t> m_samplerStates[platform::kStageCount];
    float m_aspectRatio = 1280.0f / 960.0f;
    float m_virtualAspectRatio = 1280.0f / 960.0f;
    float m_uiScale = 1.0f;
    float m_halfwayUiScale = 1.0f;
    float m_brightness = 1.0f;
    float m_contrast = 1.0f;
    float m_gamma = 1.0f;
    uint32_t m_textureFiltering = 0;

    uint32_t m_antialiasing = 0;
    uint32_t m_adapterIndex = 0;
    bool m_renderThreadHolds = false;
    bool m_firstFrameShown = false;
    bool m_frameSkipped = false;
    // When RenderFrame last drew a frame (none yet: not set).
    std::optional<std::chrono::steady_clock::time_point> m_lastFrameDrawn;
    // What the last drawn frame cleared to, for telling whether a frame
    // would change the picture.
    uint32_t m_shownClearColour = 0;
    platform::Viewport m_shownViewport;
    // Between the threads: a reset the next frame does, and one that failed
    // and is tried again without waiting for `mayReset`.
    std::atomic<bool> m_resetPending{false};
    std::atomic<bool> m_resetRetry{false};
    std::mutex m_gammaMutex;
    bool m_gammaPending = false;
    platform::GammaRamp m_pendingRamp{};
};
