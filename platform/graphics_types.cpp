/*
 * Turns a vertex format number into the byte offsets of a vertex's components and into its size.
 * Both public functions decode the same flags and share the helpers for weights and texture sets,
 * so a component added to one must be added to the other. Nothing is kept between calls.
 */
#include "platform/graphics_types.h"

namespace platform
{
namespace
{

// Floats of texture set i by its size code: 0 two, 1 three, 2 four, 3 one.
uint32_t TexCoordFloats(uint32_t format, uint32_t set)
{
    static const uint32_t kFloats[4] = {2, 3, 4, 1};
    // Each set has two bits, from bit 16 up: code 1 in bits 18 and 19 gives set 1 three floats.
    return kFloats[(format >> (16 + 2 * set)) & 3];
}

// Blend weights ("betas") of XYZB1 .. XYZB5, the codes 6, 8 .. 14.
uint32_t BetaCount(uint32_t position)
{
    return (position - 4) / 2;
}

} // namespace

VertexLayout ComputeVertexLayout(uint32_t format)
{
    namespace vf = vertex_format;
    VertexLayout layout;
    const uint32_t position = format & vf::kPositionMask;
    uint32_t offset = 0;
    if (position == vf::kXyz || position == vf::kXyzRhw ||
        (position >= vf::kXyzB1 && position <= vf::kXyzB5 && (position & 1) == 0))
    {
        layout.position = 0;
        offset = 12;
    }
    else
    {
        return layout;
    }
    if (position == vf::kXyzRhw)
    {
        layout.rhw = static_cast<int32_t>(offset);
        offset += 4;
    }
    else if (position >= vf::kXyzB1)
    {
        const uint32_t betas = BetaCount(position);
        layout.weights = static_cast<int32_t>(offset);
        // Index bytes in the last beta still take their 4 bytes: XYZB4 with the flag has 3 float
        // weights, yet the offset grows by 16.
        layout.weightCount = (format & vf::kLastBetaUByte4) != 0 ? betas - 1 : betas;
        offset += 4 * betas;
    }
    // Places the component of `size` bytes next when the format has it.
    auto place = [&](uint32_t flag, int32_t& component, uint32_t size)
    {
        if ((format & flag) == 0)
            return;
        component = static_cast<int32_t>(offset);
        offset += size;
    };
    // These calls must follow the order in memory. Format 0x152 puts the normal at 12, diffuse at
    // 24 and its one two-float set at 28, size 36.
    place(vf::kNormal, layout.normal, 12);
    place(vf::kPointSize, layout.pointSize, 4);
    place(vf::kDiffuse, layout.diffuse, 4);
    place(vf::kSpecular, layout.specular, 4);
    const uint32_t sets = (format & vf::kTexCountMask) >> vf::kTexCountShift;
    for (uint32_t set = 0; set < sets && set < 8; ++set)
    {
        const uint32_t floats = TexCoordFloats(format, set);
        // Later sets get no entry but still add to the size.
        if (set < 2)
        {
            layout.texCoord[set] = static_cast<int32_t>(offset);
            layout.texCoordSize[set] = floats;
        }
        offset += 4 * floats;
    }
    layout.size = offset;
    layout.valid = true;
    return layout;
}

uint32_t GetVertexSize(uint32_t format)
{
    namespace vf = vertex_format;
    uint32_t size = 0;
    const uint32_t position = format & vf::kPositionMask;
    if (position == vf::kXyz)
        size = 12;
    else if (position == vf::kXyzRhw || position == vf::kXyzw)
        size = 16;
    else if (position >= vf::kXyzB1 && position <= vf::kXyzB5)
        size = 12 + 4 * BetaCount(position);
    if ((format & vf::kNormal) != 0)
        size += 12;
    if ((format & vf::kPointSize) != 0)
        size += 4;
    if ((format & vf::kDiffuse) != 0)
        size += 4;
    if ((format & vf::kSpecular) != 0)
        size += 4;
    const uint32_t sets = (format & vf::kTexCountMask) >> vf::kTexCountShift;
    // The count field can hold 15, but set 8 would need a shift by 32 bits, which is undefined
    // here.
    for (uint32_t set = 0; set < sets && set < 8; ++set)
        size += 4 * TexCoordFloats(format, set);
    return size;
}

} // namespace platform
