#include "engine/graphics/render_device.h"

#include <cmath>
#include <vector>

#include "core/exception.h"
#include "core/guid.h"
#include "core/text_conversion.h"
#include "engine/graphics/image_surface.h"
#include "engine/graphics/texture.h"
#include "engine/scene/material_cache.h"
#include "engine/scene/model_cache.h"
#include "engine/sprites/cursor.h"
#include "engine/sprites/font_manager.h"
#include "engine/sprites/sprite_renderer.h"
#include "platform/adapter_identity.h"
#include "platform/gl_device.h"
#include "platform/gl_target.h"
#include "platform/main_window.h"

namespace
{

float gDefaultMipLodBias = -1.0f;

// The display formats of 16 bits per pixel.
constexpr uint32_t kFormatR5G6B5 = 23;
constexpr uint32_t kFormatX1R5G5B5 = 24;
constexpr uint32_t kFormatA1R5G5B5 = 25;

} // namespace

void CheckDeviceCall(bool succeeded)
{
    if (!succeeded)
        throw CMExceptionGraphicsDevice();
}

namespace
{

// Sends a state through `send` unless the cache says the device holds that
// value already. A state enters the cache only once the device took it, so a
// refused value is never taken for one already sent.
template <typename State, typename Send>
void SendUnlessCached(std::map<State, uint32_t>& cache, State state, uint32_t value, Send&& send)
{
    const auto found = cache.find(state);
    if (found != cache.end() && found->second == value)
        return;
    CheckDeviceCall(send());
    cache[state] = value;
}

} // namespace

CMRenderDevice::CMRenderDevice()
{
    // The cursor exists from the start, so the window manager can ask it
    // before the device is initialised.
    m_cursor.Reset(new CMCursor(this));
}

CMRenderDevice::~CMRenderDevice()
{
    EndRenderThread();
}

void CMRenderDevice::Init(platform::MainWindow* window, const CMGuid& adapterId,
                          const std::string& adapterDescription, const std::string& deviceName,
                          uint32_t width, uint32_t height, uint32_t displayFormat, uint32_t antialiasing,
                          bool verticalSync, bool dxtAllowed, bool fullScreen, uint32_t virtualWidth,
                          uint32_t virtualHeight)
{
    // Compressed textures are never offered: every texture is 32-bit.
    (void)dxtAllowed;
    m_verticalSync = verticalSync;
    m_window = window;
    m_fullScreen = fullScreen;
    if (window == nullptr || width == 0 || height == 0 || virtualWidth == 0 || virtualHeight == 0 ||
        width > platform::GraphicsDevice::kMaxTextureSize ||
        height > platform::GraphicsDevice::kMaxTextureSize)
        throw CMExceptionGraphicsCreateDevice();

    // The renderer's name is the adapters' description, so the context comes
    // first. It is made here and released at once: only the drawing thread
    // uses it.
    if (!window->CreateGlContext())
        throw CMExceptionGraphicsCreateDevice();

    // The last adapter with the stored identifier and device name; else the
    // only one with the stored description and device name.
    std::vector<platform::AdapterIdentity> adapters = platform::ListAdapters(window->GetRendererName());
    const platform::AdapterIdentity* chosen = nullptr;
    for (const platform::AdapterIdentity& adapter : adapters)
    {
        CMGuid id;
        if (id.Parse(adapter.guidText) && id == adapterId && adapter.deviceName == deviceName)
            chosen = &adapter;
    }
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
            throw CMExceptionGraphicsAdapterNotFound();
    }
    m_adapterIndex = chosen->index;
    m_antialiasing = antialiasing == 2 || antialiasing == 4 ? antialiasing : 0;

    m_glTarget = std::make_unique<platform::MainWindowGlTarget>(*window);
    InitWithDevice(
        std::make_unique<platform::GlDevice>(*m_glTarget, width, height, m_antialiasing, verticalSync),
        displayFormat, verticalSync, virtualWidth, virtualHeight);
}

void CMRenderDevice::InitWithDevice(std::unique_ptr<platform::GraphicsDevice> device, uint32_t displayFormat,
                                    bool verticalSync, uint32_t virtualWidth, uint32_t virtualHeight)
{
    if (!device || virtualWidth == 0 || virtualHeight == 0)
        throw CMExceptionGraphicsCreateDevice();
    m_verticalSync = verticalSync;
    m_backBufferWidth = device->GetBackBufferWidth();
    m_backBufferHeight = device->GetBackBufferHeight();
    m_virtualWidth = virtualWidth;
    m_virtualHeight = virtualHeight;
    m_device.Reset(device.release());

    // What the adapter offers: vertices are transformed by the GPU, geometry
    // is always clipped, textures are not compressed, and the depth buffer
    // has a stencil part.
    m_hardwareTnL = true;
    m_clippingMayBeOff = false;
    m_dxtSupported = false;
    m_stencil = m_device->HasStencil();
    m_16BitDisplay = displayFormat == kFormatR5G6B5 || displayFormat == kFormatX1R5G5B5 ||
                     displayFormat == kFormatA1R5G5B5;

    m_clearColour = 0xFF000000u;
    m_viewport = platform::Viewport();
    m_viewport.width = m_backBufferWidth;
    m_viewport.height = m_backBufferHeight;
    CheckDeviceCall(m_device->SetViewport(m_viewport));

    // No ramp is set until SetGamma is given other values.
    m_brightness = 1.0f;
    m_contrast = 1.0f;
    m_gamma = 1.0f;

    m_textureCache.Reset(new CMTextureCache(this));
    m_materialCache.Reset(new CMMaterialCache(this));
    m_fontManager.Reset(new CMFontManager(this));
    m_modelCache.Reset(new CMModelCache(this));
    m_imageSurfaceCache.Reset(new CMImageSurfaceCache(this));
    m_spriteRenderer.Reset(new CMSpriteRenderer(this));

    ComputeScales();
    m_deviceObjectsReleased = false;
}

void CMRenderDevice::ComputeScales()
{
    m_unitsPerPixelX = Max(1.0f, static_cast<float>(m_virtualWidth) / static_cast<float>(m_backBufferWidth));
    m_unitsPerPixelY =
        Max(1.0f, static_cast<float>(m_virtualHeight) / static_cast<float>(m_backBufferHeight));
    m_aspectRatio = static_cast<float>(m_backBufferWidth) / static_cast<float>(m_backBufferHeight);
    m_virtualAspectRatio = static_cast<float>(m_virtualWidth) / static_cast<float>(m_virtualHeight);
    m_uiScale = Clamp(1.0f, 1.3333334f, m_aspectRatio / m_virtualAspectRatio);
    m_halfwayUiScale = (m_uiScale + 1.0f) * 0.5f;
}

void CMRenderDevice::SetTextureFiltering(uint32_t index)
{
    m_textureFiltering = index;
    gDefaultMipLodBias = index == 0 ? -1.0f : (index == 1 ? -0.5f : 0.0f);
}

float CMRenderDevice::GetDefaultMipLodBias()
{
    return gDefaultMipLodBias;
}

void CMRenderDevice::RequireDevice() const
{
    if (!m_device)
        throw CMExceptionGraphicsDevice();
}

void CMRenderDevice::BeginRenderThread()
{
    if (!m_device || m_renderThreadHolds)
        return;
    CheckDeviceCall(m_device->BeginThread());
    m_renderThreadHolds = true;
    // Vertical sync is on only where the display really paces the presents;
    // elsewhere the frame loop keeps its shortest frame instead of drawing
    // as fast as it can.
    m_verticalSync = m_verticalSync && m_device->WaitsForDisplay();
    if (!m_firstFrameShown)
    {
        // The first frame on screen is black.
        m_firstFrameShown = true;
        CheckDeviceCall(m_device->Clear(platform::clear_flags::kTarget, 0xFF000000u, 1.0f, 0));
        CheckDeviceCall(m_device->Present());
    }
}

void CMRenderDevice::EndRenderThread()
{
    if (!m_renderThreadHolds)
        return;
    m_device->EndThread();
    m_renderThreadHolds = false;
}

int CMRenderDevice::RenderFrame()
{
    if (!m_device || !m_renderThreadHolds)
        return kFrameShown;
    if (m_resetPending.load() && !RestoreDevice())
        return kDeviceLost;
    if (m_device->TestCooperativeLevel() != platform::DeviceStatus::Ready)
        return kDeviceLost;
    m_frameSkipped = !IsDisplayReady() || IsShownFrameUnchanged();
    if (m_frameSkipped)
        return kFrameShown;
    m_lastFrameDrawn = std::chrono::steady_clock::now();
    m_shownClearColour = m_clearColour;
    m_shownViewport = m_viewport;
    if (m_clearColour != 0)
    {
        // Depth and stencil go with the colour in one clear; a scene that
        // draws before anything else then has nothing left to clear.
        uint32_t flags = platform::clear_flags::kTarget | platform::clear_flags::kZBuffer;
        if (m_stencil)
            flags |= platform::clear_flags::kStencil;
        CheckDeviceCall(m_device->SetViewport(m_viewport));
        CheckDeviceCall(m_device->Clear(flags, m_clearColour, 1.0f, 0));
    }
    m_spriteRenderer->Render();
    CheckDeviceCall(m_device->Present());
    return kFrameShown;
}

bool CMRenderDevice::IsDisplayReady() const
{
    const double period = m_device->GetRefreshPeriod();
    if (!m_lastFrameDrawn || period <= 0.0)
        return true;
    // The frame loop ticks in whole milliseconds: a frame that comes a
    // little early for the refresh would otherwise wait a whole tick more.
    constexpr double kEarlyMilliseconds = 2.5;
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - *m_lastFrameDrawn)
            .count();
    return elapsed >= period - kEarlyMilliseconds;
}

bool CMRenderDevice::IsShownFrameUnchanged()
{
    // Without a clear (colour 0) the screens cover the whole back buffer, so
    // the same quads again make the same picture as well.
    const platform::Viewport& a = m_viewport;
    const platform::Viewport& b = m_shownViewport;
    const bool sameViewport = a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
                              a.minZ == b.minZ && a.maxZ == b.maxZ;
    return m_clearColour == m_shownClearColour && sameViewport && m_device->KeepsShownFrame() &&
           m_spriteRenderer->DrawsSameFrame();
}

bool CMRenderDevice::HandleDeviceState(bool mayReset)
{
    FlushGammaRamp();
    if (!m_device)
        return true;
    switch (m_device->TestCooperativeLevel())
    {
    case platform::DeviceStatus::Ready:
        return true;
    case platform::DeviceStatus::Lost:
        return false;
    case platform::DeviceStatus::NotReset:
        break;
    }
    if (!mayReset && !m_resetRetry.load())
        return false;
    // The reset itself needs the context, which only the drawing thread
    // holds: the next frame does it before it draws.
    m_resetPending.store(true);
    return true;
}

bool CMRenderDevice::RestoreDevice()
{
    m_resetPending.store(false);
    if (!m_deviceObjectsReleased)
    {
        m_spriteRenderer->ReleaseDeviceObjects();
        m_deviceObjectsReleased = true;
    }
    if (!m_device->Reset())
    {
        // Tried again at the next frame question, without releasing twice.
        m_resetRetry.store(true);
        return false;
    }
    m_resetRetry.store(false);

    // The ramp is set again unless it is the neutral one.
    const float brightness = m_brightness;
    const float contrast = m_contrast;
    const float gamma = m_gamma;
    m_brightness = 1.0f;
    m_contrast = 1.0f;
    m_gamma = 1.0f;
    SetGamma(brightness, contrast, gamma);

    m_spriteRenderer->RestoreDeviceObjects();
    m_spriteRenderer->ForgetLastFrame();
    m_deviceObjectsReleased = false;
    ResendStates();
    return true;
}

void CMRenderDevice::ResendStates()
{
    for (const auto& [state, value] : m_renderStates)
        CheckDeviceCall(m_device->SetRenderState(state, value));
    for (uint32_t stage = 0; stage < platform::kStageCount; ++stage)
    {
        for (const auto& [state, value] : m_stageStates[stage])
            CheckDeviceCall(m_device->SetTextureStageState(stage, state, value));
    }
    for (uint32_t sampler = 0; sampler < platform::kStageCount; ++sampler)
    {
        for (const auto& [state, value] : m_samplerStates[sampler])
            CheckDeviceCall(m_device->SetSamplerState(sampler, state, value));
    }
}

void CMRenderDevice::SetRenderState(platform::RenderState state, uint32_t value)
{
    RequireDevice();
    SendUnlessCached(m_renderStates, state, value, [&] { return m_device->SetRenderState(state, value); });
}

void CMRenderDevice::SetTextureStageState(uint32_t stage, platform::TextureStageState state, uint32_t value)
{
    if (stage >= platform::kStageCount)
        throw CMExceptionInvalidData();
    RequireDevice();
    SendUnlessCached(m_stageStates[stage], state, value,
                     [&] { return m_device->SetTextureStageState(stage, state, value); });
}

void CMRenderDevice::SetSamplerState(uint32_t sampler, platform::SamplerState state, uint32_t value)
{
    if (sampler >= platform::kStageCount)
        throw CMExceptionInvalidData();
    RequireDevice();
    SendUnlessCached(m_samplerStates[sampler], state, value,
                     [&] { return m_device->SetSamplerState(sampler, state, value); });
}

void CMRenderDevice::CopySamplerFiltering(uint32_t from, uint32_t to)
{
    if (from >= platform::kStageCount)
        throw CMExceptionInvalidData();
    for (const platform::SamplerState state :
         {platform::SamplerState::MagFilter, platform::SamplerState::MinFilter,
          platform::SamplerState::MipFilter, platform::SamplerState::MaxAnisotropy})
    {
        const auto found = m_samplerStates[from].find(state);
        if (found != m_samplerStates[from].end())
            SetSamplerState(to, state, found->second);
    }
}

platform::GammaRamp CMRenderDevice::MakeGammaRamp(float brightness, float contrast, float gamma)
{
    platform::GammaRamp ramp;
    const double pi = 4.0 * std::atan(1.0);
    const double slope = std::tan(pi / 4.0 * (2.0 - contrast)) * 255.0;
    const double offset = brightness * 0.5;
    const double exponent = 1.0 / gamma;
    for (int i = 0; i < 256; ++i)
    {
        double v = (i - 127.5) / slope + offset;
        // Values the formula cannot make sense of (NaN) count as the lower end.
        if (!(v >= 0.0))
            v = 0.0;
        if (v > 1.0)
            v = 1.0;
        double entry = std::pow(v, exponent) * 65535.0;
        if (!(entry >= 0.0))
            entry = 0.0;
        if (entry > 65535.0)
            entry = 65535.0;
        const auto value = static_cast<uint16_t>(entry);
        ramp.red[i] = value;
        ramp.green[i] = value;
        ramp.blue[i] = value;
    }
    return ramp;
}

void CMRenderDevice::SetGamma(float brightness, float contrast, float gamma)
{
    if (brightness == m_brightness && contrast == m_contrast && gamma == m_gamma)
        return;
    m_brightness = brightness;
    m_contrast = contrast;
    m_gamma = gamma;
    const platform::GammaRamp ramp = MakeGammaRamp(brightness, contrast, gamma);
    std::lock_guard<std::mutex> lock(m_gammaMutex);
    m_pendingRamp = ramp;
    m_gammaPending = true;
}

void CMRenderDevice::FlushGammaRamp()
{
    platform::GammaRamp ramp;
    {
        std::lock_guard<std::mutex> lock(m_gammaMutex);
        if (!m_gammaPending || !m_device)
            return;
        ramp = m_pendingRamp;
        m_gammaPending = false;
    }
    // A display without a ramp of its own (a virtual one, or a failure) keeps
    // what it has; nothing depends on it.
    (void)m_device->SetGammaRamp(ramp);
}

CMCountedPtr<platform::Texture> CMRenderDevice::CreateTexture(uint32_t width, uint32_t height,
                                                              uint32_t levels)
{
    RequireDevice();
    std::unique_ptr<platform::Texture> texture = m_device->CreateTexture(width, height, levels);
    CheckDeviceCall(texture != nullptr);
    return CMCountedPtr<platform::Texture>(texture.release());
}

CMCountedPtr<platform::VertexBuffer> CMRenderDevice::CreateVertexBuffer(uint32_t bytes,
                                                                        platform::BufferUsage usage)
{
    RequireDevice();
    std::unique_ptr<platform::VertexBuffer> buffer = m_device->CreateVertexBuffer(bytes, usage);
    CheckDeviceCall(buffer != nullptr);
    return CMCountedPtr<platform::VertexBuffer>(buffer.release());
}

CMCountedPtr<platform::IndexBuffer> CMRenderDevice::CreateIndexBuffer(uint32_t bytes,
                                                                      platform::BufferUsage usage)
{
    RequireDevice();
    std::unique_ptr<platform::IndexBuffer> buffer = m_device->CreateIndexBuffer(bytes, usage);
    CheckDeviceCall(buffer != nullptr);
    return CMCountedPtr<platform::IndexBuffer>(buffer.release());
}
