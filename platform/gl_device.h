#pragma once

#include <cstdint>
#include <thread>
#include <vector>

#include "platform/gl_state_translator.h"
#include "platform/gl_target.h"
#include "platform/graphics_device.h"

// The graphics device on OpenGL 4.5 (compatibility profile). The back buffer
// is a frame buffer object of the chosen size and multisampling, stored top
// row first; Present shows it scaled to the window. Where the window shows
// it unscaled and without multisampling, the frame is drawn straight into the
// window's own buffer instead (stored bottom row first), which saves the copy.
// Clip control puts the depth range at 0 .. 1 (and the origin where the
// target's first row is), so matrices made for row vectors and a 0 .. 1
// depth load unchanged.
//
// Only the drawing thread (between BeginThread and EndThread, holding the
// context) makes OpenGL calls. States are kept until a draw needs them, and
// resources are copied to the GPU when a draw uses them, so both may be set
// up on any thread before drawing starts.
namespace platform
{

class GlDevice : public GraphicsDevice, private ResourceListener
{
public:
    // A back buffer of width x height pixels with `samples` samples per pixel
    // (0 for none; more than the driver offers are reduced).
    GlDevice(GlTarget& target, uint32_t width, uint32_t height, uint32_t samples, bool verticalSync);
    ~GlDevice() override;

    bool BeginThread() override;
    void EndThread() override;
    bool Reset() override;

    uint32_t GetBackBufferWidth() const override { return m_width; }
    uint32_t GetBackBufferHeight() const override { return m_height; }
    bool HasStencil() const override { return true; }
    bool DrawsLayers() const override { return m_drawsLayers; }
    // A test seam: a device that draws every layer in a pass of its own, for
    // comparing the two ways.
    void SetDrawsLayers(bool drawsLayers) { m_drawsLayers = drawsLayers; }

    bool SetRenderState(RenderState state, uint32_t value) override;
    bool SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) override;
    bool SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) override;
    bool SetTransform(TransformSlot slot, const Matrix& matrix) override;
    bool SetLight(uint32_t index, const Light& light) override;
    bool EnableLight(uint32_t index, bool enable) override;
    bool SetMaterial(const Material& material) override;
    bool SetClipPlane(uint32_t index, const float plane[4]) override;
    bool SetViewport(const Viewport& viewport) override;
    bool SetSoftwareVertexProcessing(bool software) override;
    bool SetTexture(uint32_t stage, Texture* texture) override;
    bool SetVertexFormat(uint32_t format) override;
    bool SetStreamSource(VertexBuffer* buffer, uint32_t offset, uint32_t stride) override;
    bool SetIndices(IndexBuffer* buffer) override;

    bool Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override;
    bool DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override;
    bool DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex, uint32_t vertexCount,
                              uint32_t startIndex, uint32_t primitiveCount) override;
    bool Present() override;
    bool KeepsShownFrame() override;
    double GetRefreshPeriod() const override;
    bool WaitsForDisplay() const override;
    bool ReadBackBuffer(std::vector<uint32_t>& pixels) override;

    bool SetGammaRamp(const GammaRamp& ramp) override;

    // The samples per pixel of the back buffer (known once drawing started).
    uint32_t GetSampleCount() const { return m_samples; }
    // Whether frames are drawn straight into the window's own buffer.
    bool DrawsIntoWindow() const { return m_drawsToWindow; }
    // Programs made so far on this thread.
    size_t GetProgramCount() const { return m_translator.GetProgramCount(); }

private:
    bool OnDrawingThread() const;
    // Chooses where the frame is drawn: straight into the window's own
    // buffer when the window shows it unscaled and unresolved (no copy at
    // Present), else into the frame buffer object. Binds it; `fresh` when
    // the OpenGL state of the last choice is gone.
    void ChooseDrawTarget(bool fresh);
    bool CreateBackBuffer();
    void DeleteBackBuffer();
    void DeleteDeadObjects();
    void UploadTexture(Texture& texture);
    void UploadBuffer(Buffer& buffer, uint32_t target);
    // Binds the stream source for a draw of `vertices` vertices from
    // `firstVertex`; false when they do not lie inside the buffer.
    bool PrepareStream(const VertexLayout& layout, uint64_t firstVertex, uint64_t vertices);
    // Uploads the bound textures and the draw's states; a draw that follows
    // makes the last clears no longer repeatable.
    bool FinishDrawPreparation(const VertexLayout& layout);

    // A depth or stencil clear that repeats the last one over part of its
    // rectangle with nothing drawn since changes no pixel; Clear leaves it
    // out, so a frame that clears everything at its start clears once.
    struct ClearedPlane
    {
        bool valid = false;
        Viewport rect;
        uint32_t value = 0;
        bool Covers(const Viewport& v, uint32_t wanted) const;
    };
    void ForgetClearedPlanes();

    void OnTextureGone(Texture* texture) override;
    void OnVertexBufferGone(VertexBuffer* buffer) override;
    void OnIndexBufferGone(IndexBuffer* buffer) override;

    GlTarget& m_target;
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_samples;
    bool m_verticalSync;
    bool m_drawsLayers = true;
    GlStateTranslator m_translator;

    std::thread::id m_thread;
    bool m_active = false;
    // Whether a frame was shown since the last BeginThread or Reset.
    bool m_presented = false;
    // Primitives a single driver draw takes at most; 0 means no limit.
    uint32_t m_primitivesPerDraw = 0;
    uint32_t m_vertexArray = 0;
    uint32_t m_frameBuffer = 0;
    uint32_t m_colourBuffer = 0;
    uint32_t m_depthBuffer = 0;
    uint32_t m_resolveFrameBuffer = 0;
    uint32_t m_resolveBuffer = 0;
    // Whether the window's buffer has the depth and stencil planes the back
    // buffer needs, and whether the frame is drawn there.
    bool m_windowHasPlanes = false;
    bool m_drawsToWindow = false;
    std::vector<uint32_t> m_deadTextures;
    std::vector<uint32_t> m_deadBuffers;
    ClearedPlane m_clearedDepth;
    ClearedPlane m_clearedStencil;
};

} // namespace platform
