/*
 * Keeps the CPU copies of textures and buffers and records what was written until it is taken.
 * Callers lock, write and unlock; unlocking marks a mip level or widens a byte range, and the Take
 * methods hand that record over and clear it. A tracker shared by the device and its resources
 * lists the live ones and tells its listener when one goes.
 */
#include "platform/graphics_device.h"

#include <algorithm>
#include <atomic>

namespace platform
{
namespace
{

// Shared by all textures, so a new texture at a freed one's address still gets a different stamp.
std::atomic<uint64_t> gNextContentStamp{1};

} // namespace

// Halves the larger side down to 1: 256 x 64 gives 9 levels.
uint32_t FullMipLevelCount(uint32_t width, uint32_t height)
{
    uint32_t largest = std::max(width, height);
    uint32_t levels = 1;
    while (largest > 1)
    {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

Texture::Texture(std::shared_ptr<ResourceTracker> tracker, uint32_t width, uint32_t height, uint32_t levels)
    : m_tracker(std::move(tracker)), m_width(width), m_height(height)
{
    const uint32_t full = FullMipLevelCount(width, height);
    if (levels == 0 || levels > full)
        levels = full;
    m_levels.resize(levels);
    for (uint32_t level = 0; level < levels; ++level)
        m_levels[level].assign(static_cast<size_t>(GetLevelWidth(level)) * GetLevelHeight(level), 0u);
    // One bit per level, all set at first: 3 levels give 7. Shifting a 32-bit value by 32 is
    // undefined, hence the separate case.
    m_changedLevels = levels >= 32 ? ~0u : (1u << levels) - 1;
    m_contentStamp = gNextContentStamp.fetch_add(1);
    if (m_tracker)
        m_tracker->textures.insert(this);
}

Texture::~Texture()
{
    if (m_tracker)
    {
        m_tracker->textures.erase(this);
        if (m_tracker->listener != nullptr)
            m_tracker->listener->OnTextureGone(this);
    }
}

uint32_t Texture::GetLevelWidth(uint32_t level) const
{
    // The shorter side reaches 1 first and stays there: 64 >> 7 would be 0.
    return std::max(1u, m_width >> level);
}

uint32_t Texture::GetLevelHeight(uint32_t level) const
{
    return std::max(1u, m_height >> level);
}

uint32_t* Texture::LockLevel(uint32_t level)
{
    if (level >= m_levels.size())
        return nullptr;
    return m_levels[level].data();
}

void Texture::UnlockLevel(uint32_t level)
{
    if (level < m_levels.size() && level < 32)
        m_changedLevels |= 1u << level;
    m_contentStamp = gNextContentStamp.fetch_add(1);
}

const uint32_t* Texture::GetLevelPixels(uint32_t level) const
{
    if (level >= m_levels.size())
        return nullptr;
    return m_levels[level].data();
}

// Clears the mask, so the caller must use what it gets; a second call returns 0 until another
// unlock.
uint32_t Texture::TakeChangedLevels()
{
    const uint32_t changed = m_changedLevels;
    m_changedLevels = 0;
    return changed;
}

Buffer::Buffer(std::shared_ptr<ResourceTracker> tracker, uint32_t size, BufferUsage usage)
    : m_tracker(std::move(tracker)), m_bytes(size, 0), m_usage(usage), m_changedEnd(size)
{
}

Buffer::~Buffer() = default;

// A size of 0 means up to the end: offset 40 of 100 bytes locks 60. Only one lock can be open at a
// time.
uint8_t* Buffer::Lock(uint32_t offset, uint32_t size, uint32_t flags)
{
    const uint32_t total = GetSize();
    if (m_locked || offset > total)
        return nullptr;
    if (size == 0)
        size = total - offset;
    // Comparing with the remainder avoids offset + size, which could overflow.
    if (size > total - offset)
        return nullptr;
    m_locked = true;
    m_lockBegin = offset;
    m_lockEnd = offset + size;
    if ((flags & lock_flags::kDiscard) != 0)
    {
        // Whatever was written before need not reach the GPU any more.
        m_discard = true;
        m_changedBegin = m_changedEnd = 0;
    }
    return m_bytes.data() + offset;
}

bool Buffer::Unlock()
{
    if (!m_locked)
        return false;
    m_locked = false;
    // An empty lock must not reach the merge below, where its offset alone could widen the range.
    if (m_lockBegin == m_lockEnd)
        return true;
    if (m_changedBegin == m_changedEnd)
    {
        m_changedBegin = m_lockBegin;
        m_changedEnd = m_lockEnd;
    }
    else
    {
        // One range covers both writes and the gap between them: [0, 16) and [64, 80) become [0,
        // 80).
        m_changedBegin = std::min(m_changedBegin, m_lockBegin);
        m_changedEnd = std::max(m_changedEnd, m_lockEnd);
    }
    return true;
}

bool Buffer::TakeChanges(uint32_t& begin, uint32_t& end, bool& discard)
{
    // A discard is reported even when nothing was written after it; begin and end are then equal.
    if (m_changedBegin == m_changedEnd && !m_discard)
        return false;
    begin = m_changedBegin;
    end = m_changedEnd;
    discard = m_discard;
    m_changedBegin = m_changedEnd = 0;
    m_discard = false;
    return true;
}

VertexBuffer::~VertexBuffer()
{
    Forget();
}

// Runs from the destructor, while the shared tracker is still held, and leaves the set before the
// listener hears of it.
void VertexBuffer::Forget()
{
    if (m_tracker)
    {
        m_tracker->vertexBuffers.erase(this);
        if (m_tracker->listener != nullptr)
            m_tracker->listener->OnVertexBufferGone(this);
    }
}

IndexBuffer::~IndexBuffer()
{
    Forget();
}

void IndexBuffer::Forget()
{
    if (m_tracker)
    {
        m_tracker->indexBuffers.erase(this);
        if (m_tracker->listener != nullptr)
            m_tracker->listener->OnIndexBufferGone(this);
    }
}

GraphicsDevice::GraphicsDevice() : m_tracker(std::make_shared<ResourceTracker>()) {}

GraphicsDevice::~GraphicsDevice()
{
    // Resources may outlive the device and keep the tracker alive; their destructors must then
    // find no listener to call.
    m_tracker->listener = nullptr;
}

bool GraphicsDevice::TakeInjectedResetFailure()
{
    uint32_t failures = m_resetFailures.load();
    while (failures > 0)
    {
        // A failed exchange reloads the count and the loop tests it again, so concurrent calls
        // cannot take it below 0.
        if (m_resetFailures.compare_exchange_weak(failures, failures - 1))
            return true;
    }
    return false;
}

std::unique_ptr<Texture> GraphicsDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels)
{
    if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize)
        return nullptr;
    return std::make_unique<Texture>(m_tracker, width, height, levels);
}

std::unique_ptr<VertexBuffer> GraphicsDevice::CreateVertexBuffer(uint32_t size, BufferUsage usage)
{
    if (size == 0 || size > kMaxBufferSize)
        return nullptr;
    auto buffer = std::make_unique<VertexBuffer>(m_tracker, size, usage);
    // Buffers are listed here, whereas a texture lists itself in its constructor.
    m_tracker->vertexBuffers.insert(buffer.get());
    return buffer;
}

std::unique_ptr<IndexBuffer> GraphicsDevice::CreateIndexBuffer(uint32_t size, BufferUsage usage)
{
    if (size == 0 || size > kMaxBufferSize)
        return nullptr;
    auto buffer = std::make_unique<IndexBuffer>(m_tracker, size, usage);
    m_tracker->indexBuffers.insert(buffer.get());
    return buffer;
}

} // namespace platform
