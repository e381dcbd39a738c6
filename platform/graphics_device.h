#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "platform/graphics_types.h"

// The graphics device the game draws through, in the terms of
// graphics_types.h, and the resources it draws from. The OpenGL device
// (gl_device.h) implements it; tests use recording fakes.
//
// Resources keep their contents in memory (textures their mip levels, buffers
// their bytes): creating, filling and deleting them never touches the GPU,
// so any thread may do it, and nothing is lost when the device is reset. A
// device copies what changed to the GPU when it draws.
namespace platform
{

class ResourceTracker;

// A texture of 32-bit ARGB pixels (alpha in the top byte) with its mip
// levels, level 0 the largest, each half the size of the one before (at
// least 1). Rows follow each other without padding.
class Texture
{
public:
    Texture(std::shared_ptr<ResourceTracker> tracker, uint32_t width, uint32_t height, uint32_t levels);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    uint32_t GetLevelCount() const { return static_cast<uint32_t>(m_levels.size()); }
    uint32_t GetLevelWidth(uint32_t level) const;
    uint32_t GetLevelHeight(uint32_t level) const;

    // The pixels of a level for writing (null for a level that does not
    // exist); Unlock tells the device to copy the level again.
    uint32_t* LockLevel(uint32_t level);
    void UnlockLevel(uint32_t level);
    const uint32_t* GetLevelPixels(uint32_t level) const;

    // For the device that draws it.
    uint32_t TakeChangedLevels();
    uint32_t deviceHandle = 0;
    // A number no other texture content of the process had: new at creation
    // and at every UnlockLevel, so (texture, stamp) names one picture.
    uint64_t GetContentStamp() const { return m_contentStamp; }

private:
    std::shared_ptr<ResourceTracker> m_tracker;
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_changedLevels = 0;
    uint64_t m_contentStamp = 0;
    std::vector<std::vector<uint32_t>> m_levels;
};

// Bytes for vertices or 16-bit indices.
class Buffer
{
public:
    Buffer(std::shared_ptr<ResourceTracker> tracker, uint32_t size, BufferUsage usage);
    virtual ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    uint32_t GetSize() const { return static_cast<uint32_t>(m_bytes.size()); }
    BufferUsage GetUsage() const { return m_usage; }

    // Bytes offset .. offset + size (size 0: to the end) for writing; null
    // when the range lies outside or the buffer is locked already.
    uint8_t* Lock(uint32_t offset, uint32_t size, uint32_t flags);
    // False when it was not locked.
    bool Unlock();
    bool IsLocked() const { return m_locked; }
    const uint8_t* GetData() const { return m_bytes.data(); }

    // For the device that draws it: the byte range written since the last
    // call, and whether the rest may be dropped. False when nothing changed.
    bool TakeChanges(uint32_t& begin, uint32_t& end, bool& discard);
    uint32_t deviceHandle = 0;

protected:
    virtual void Forget() = 0;
    std::shared_ptr<ResourceTracker> m_tracker;

private:
    std::vector<uint8_t> m_bytes;
    BufferUsage m_usage;
    bool m_locked = false;
    uint32_t m_lockBegin = 0;
    uint32_t m_lockEnd = 0;
    uint32_t m_changedBegin = 0;
    uint32_t m_changedEnd = 0;
    bool m_discard = false;
};

class VertexBuffer : public Buffer
{
public:
    using Buffer::Buffer;
    ~VertexBuffer() override;

protected:
    void Forget() override;
};

class IndexBuffer : public Buffer
{
public:
    using Buffer::Buffer;
    ~IndexBuffer() override;

protected:
    void Forget() override;
};

// Told by the tracker when a resource goes, so that a device forgets it and
// frees its GPU copy.
class ResourceListener
{
public:
    virtual ~ResourceListener() = default;
    virtual void OnTextureGone(Texture* texture) = 0;
    virtual void OnVertexBufferGone(VertexBuffer* buffer) = 0;
    virtual void OnIndexBufferGone(IndexBuffer* buffer) = 0;
};

// The resources of one device, shared by the device and its resources so
// that either may go first.
class ResourceTracker
{
public:
    ResourceListener* listener = nullptr;
    std::set<Texture*> textures;
    std::set<VertexBuffer*> vertexBuffers;
    std::set<IndexBuffer*> indexBuffers;
};

class GraphicsDevice
{
public:
    GraphicsDevice();
    virtual ~GraphicsDevice();
    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    // Any thread, no GPU work: whether the device can draw, and a test seam
    // that makes it report a lost state until Reset.
    DeviceStatus TestCooperativeLevel() const { return m_status.load(); }
    void InjectStatus(DeviceStatus status) { m_status.store(status); }
    // A test seam: the next `count` calls of Reset fail.
    void InjectResetFailures(uint32_t count) { m_resetFailures.store(count); }

    // The drawing thread: takes the device over (makes its context current
    // and prepares it) and gives it up again. Every call below marked
    // "drawing thread" fails on any other thread.
    virtual bool BeginThread() = 0;
    virtual void EndThread() = 0;
    // After BeginThread: whether Present waits for the display's vertical
    // blank when vertical sync was asked for. A device that cannot tell waits
    // as asked.
    virtual bool WaitsForDisplay() const { return true; }
    // Drawing thread: back to the state of a new device (all states at their
    // defaults, nothing bound); resources keep their contents. The status
    // becomes Ready. False on failure, the status unchanged.
    virtual bool Reset() = 0;

    virtual uint32_t GetBackBufferWidth() const = 0;
    virtual uint32_t GetBackBufferHeight() const = 0;
    virtual bool HasStencil() const = 0;
    // Whether draws take a second layer (RenderState::LayerVertexOffset);
    // where not, the renderers draw each layer in its own pass.
    virtual bool DrawsLayers() const { return false; }

    // States (any thread before drawing starts, then the drawing thread;
    // no GPU work). False for an unknown state, stage or value.
    virtual bool SetRenderState(RenderState state, uint32_t value) = 0;
    virtual bool SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) = 0;
    virtual bool SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) = 0;
    virtual bool SetTransform(TransformSlot slot, const Matrix& matrix) = 0;
    virtual bool SetLight(uint32_t index, const Light& light) = 0;
    virtual bool EnableLight(uint32_t index, bool enable) = 0;
    virtual bool SetMaterial(const Material& material) = 0;
    // Plane (a, b, c, d) in world space: points with a x + b y + c z + d < 0
    // are cut away while the plane is enabled (RenderState::ClipPlaneEnable).
    virtual bool SetClipPlane(uint32_t index, const float plane[4]) = 0;
    virtual bool SetViewport(const Viewport& viewport) = 0;
    // Accepted for the renderers; vertices are always processed alike.
    virtual bool SetSoftwareVertexProcessing(bool software) = 0;
    // Null unbinds. A texture, buffer or format stays bound until replaced,
    // unbound or destroyed.
    virtual bool SetTexture(uint32_t stage, Texture* texture) = 0;
    virtual bool SetVertexFormat(uint32_t format) = 0;
    virtual bool SetStreamSource(VertexBuffer* buffer, uint32_t offset, uint32_t stride) = 0;
    virtual bool SetIndices(IndexBuffer* buffer) = 0;

    // Drawing thread. Clear clears the viewport's rectangle whatever the
    // write masks; colour ARGB.
    virtual bool Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) = 0;
    virtual bool DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    virtual bool DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                      uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount) = 0;
    // Shows the back buffer.
    virtual bool Present() = 0;
    // Drawing thread: whether the window still shows the last presented
    // frame, so that drawing the same picture again would change nothing on
    // screen. False when the window was uncovered or resized since, and for
    // a device that cannot tell.
    virtual bool KeepsShownFrame() { return false; }
    // Drawing thread: the display's refresh period in milliseconds where
    // Present does not wait for it, so that frames drawn faster than that
    // would never be seen; 0 where no frame is wasted (the swap waits, or
    // nobody sees the window).
    virtual double GetRefreshPeriod() const { return 0.0; }
    // The back buffer as it is now (before the next Present shows it), top
    // row first, ARGB.
    virtual bool ReadBackBuffer(std::vector<uint32_t>& pixels) = 0;

    // Any thread. Null when the size is 0 or too large. Levels 0 means the
    // full chain down to 1 x 1.
    virtual std::unique_ptr<Texture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels);
    virtual std::unique_ptr<VertexBuffer> CreateVertexBuffer(uint32_t size, BufferUsage usage);
    virtual std::unique_ptr<IndexBuffer> CreateIndexBuffer(uint32_t size, BufferUsage usage);

    // The main thread: the display's gamma ramp. False when the display
    // refuses it.
    virtual bool SetGammaRamp(const GammaRamp& ramp) = 0;

    static constexpr uint32_t kMaxTextureSize = 8192;
    static constexpr uint32_t kMaxBufferSize = 256u << 20;

protected:
    // Subclasses call this at the end of a successful Reset.
    void MarkReset() { m_status.store(DeviceStatus::Ready); }
    // True (and one failure used up) when a Reset is to fail.
    bool TakeInjectedResetFailure();

    std::shared_ptr<ResourceTracker> m_tracker;

private:
    std::atomic<DeviceStatus> m_status{DeviceStatus::Ready};
    std::atomic<uint32_t> m_resetFailures{0};
};

// The number of levels of a full mip chain for a size.
uint32_t FullMipLevelCount(uint32_t width, uint32_t height);

} // namespace platform
