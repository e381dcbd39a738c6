/*
 * Packs each physics step's input and checksum into one 16-bit frame; a delta of -3 is stored as
 * 0xFD and reads back as -3.
 */
#include "jump/screen/replay.h"

void CMReplay::AddFrame(int32_t delta, bool left, bool right, uint32_t checksum)
{
    const uint32_t low = (left ? 1u : 0u) | (right ? 2u : 0u) | ((checksum << 2) & 0xFFu);
    const uint32_t high = static_cast<uint32_t>(delta) & 0xFFu;
    m_frames.push_back(static_cast<uint16_t>(low | (high << 8)));
}

int8_t CMReplay::GetFrameDelta(uint32_t i) const
{
    return static_cast<int8_t>(static_cast<uint8_t>(m_frames[i] >> 8));
}
