#pragma once

#include <cstdint>

// What one player has jumped on one hill. Only the jumps from the jury's gate
// ("counted" jumps) feed the falls and the two sums, so every average divides
// by the counted jumps.
class CMHillStatistics
{
public:
    virtual ~CMHillStatistics() = default;

    // Every scored jump.
    uint32_t GetJumps() const { return m_jumps; }
    void SetJumps(uint32_t value) { m_jumps = value; }
    // Jumps from the jury's gate ("avg-jumps" in the player file).
    uint32_t GetCountedJumps() const { return m_countedJumps; }
    void SetCountedJumps(uint32_t value) { m_countedJumps = value; }
    // Falls among the counted jumps.
    uint32_t GetFalls() const { return m_falls; }
    void SetFalls(uint32_t value) { m_falls = value; }
    // Sum of the counted jumps' lengths in hundredths of a metre.
    uint32_t GetLengthSum() const { return m_lengthSum; }
    void SetLengthSum(uint32_t value) { m_lengthSum = value; }
    // Sum of the counted jumps' style marks in half points.
    uint32_t GetStyleSum() const { return m_styleSum; }
    void SetStyleSum(uint32_t value) { m_styleSum = value; }

private:
    uint32_t m_jumps = 0;
    uint32_t m_countedJumps = 0;
    uint32_t m_falls = 0;
    uint32_t m_lengthSum = 0;
    uint32_t m_styleSum = 0;
};
