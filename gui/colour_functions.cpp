/*
 * Brightens or scales a packed colour one channel at a time; the shifts 0, 8 and 16 leave out the
 * top byte.
 */
#include "gui/colour_functions.h"

namespace
{

uint32_t ScaleChannel(uint32_t channel, float factor)
{
    const float scaled = static_cast<float>(channel) * factor;
    // Written so that not-a-number fails the first test too.
    if (!(scaled > 0.0f))
        return 0;
    // Capped before the cast, since converting an out-of-range float to an integer is undefined.
    if (scaled >= 255.0f)
        return 255;
    return static_cast<uint32_t>(scaled);
}

} // namespace

uint32_t MakeColourBrighter(uint32_t colour)
{
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const uint32_t channel = (colour >> shift) & 0xFFu;
        // 174 becomes 254; from 175 up the sum would reach or pass 255.
        const uint32_t brighter = channel >= 175 ? 255 : channel + 80;
        result |= brighter << shift;
    }
    return result;
}

uint32_t ScaleColour(uint32_t colour, float factor)
{
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        result |= ScaleChannel((colour >> shift) & 0xFFu, factor) << shift;
    return result;
}
