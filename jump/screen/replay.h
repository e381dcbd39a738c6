#pragma once

#include <cstdint>
#include <vector>

// A recorded jump. So far it holds the control frames, one per physics step:
// bit 0 the left button, bit 1 the right button, bits 2-7 the simulation's
// state checksum after the step, bits 8-15 the vertical mouse delta as a
// signed byte.
class CMReplay
{
public:
    CMReplay() = default;
    virtual ~CMReplay() = default;

    void ClearFrames() { m_frames.clear(); }
    // Keeps the low 6 bits of the checksum and the low 8 bits of the delta.
    void AddFrame(int32_t delta, bool left, bool right, uint32_t checksum);
    uint32_t GetFrameCount() const { return static_cast<uint32_t>(m_frames.size()); }
    // Frame i below the count (not checked).
    int8_t GetFrameDelta(uint32_t i) const;
    bool GetFrameLeftButton(uint32_t i) const { return (m_frames[i] & 1u) != 0; }
    bool GetFrameRightButton(uint32_t i) const { return (m_frames[i] & 2u) != 0; }
    uint32_t GetFrameChecksum(uint32_t i) const { return (m_frames[i] & 0xFFu) >> 2; }
    const std::vector<uint16_t>& GetFrames() const { return m_frames; }

private:
    std::vector<uint16_t> m_frames;
};
