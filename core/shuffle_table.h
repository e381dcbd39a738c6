#pragma once

#include <cstdint>

// The optional shuffle of the random generators (CMRandom, CMModRandom): 128
// draws kept aside, each result taken from the slot the next draw chooses,
// which the draw after it refills.
class CMShuffleTable
{
public:
    template <typename Step> void Fill(Step step)
    {
        for (uint32_t& entry : m_table)
            entry = step();
    }
    template <typename Step> uint32_t Draw(Step step)
    {
        const uint32_t index = step() & 127u;
        const uint32_t result = m_table[index];
        m_table[index] = step();
        return result;
    }

private:
    uint32_t m_table[128] = {};
};
