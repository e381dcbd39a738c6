/*
 * Turns a vertex format word into byte offsets. Fields take consecutive 4-byte slots in a fixed
 * order: position, blend data, normal, point size, colours, texture coordinates. A field the
 * format does not select takes no slot, and the final offset becomes the vertex size. Format 0x112
 * gives x, y, z at 0, 4, 8, the normal at 12, 16, 20, u[0] at 24, v[0] at 28 and size 32.
 */
#include "engine/vertex_layout.h"

#include "core/exception.h"

CMVertexLayout::CMVertexLayout(uint32_t format)
{
    int32_t offset = 0;
    auto take = [&offset](int32_t& field)
    {
        field = offset;
        offset += 4;
    };
    // Bit 0x4000 belongs to the mask, so a format that sets it matches none of the codes below and
    // takes no position fields.
    const uint32_t position = format & 0x400Eu;
    const bool hasPosition = position == 0x2 || position == 0x4 || position == 0x6 || position == 0x8 ||
                             position == 0xA || position == 0xC || position == 0xE;
    if (hasPosition)
    {
        take(x);
        take(y);
        take(z);
    }
    if (position == 0x4)
        take(rhw);
    const bool lastBetaIndices = (format & 0x1000u) != 0;
    switch (position)
    {
    case 0x6:
        take(lastBetaIndices ? jointIndices : weight[0]);
        break;
    case 0x8:
        take(weight[0]);
        take(lastBetaIndices ? jointIndices : weight[1]);
        break;
    case 0xA:
        take(weight[0]);
        take(weight[1]);
        take(lastBetaIndices ? jointIndices : weight[2]);
        break;
    case 0xC:
        // Three weights and the joint indices fill the four slots; a fourth weight would have no
        // field.
        if (!lastBetaIndices)
            throw CMExceptionInvalidData();
        take(weight[0]);
        take(weight[1]);
        take(weight[2]);
        take(jointIndices);
        break;
    case 0xE:
        throw CMExceptionInvalidData();
    default:
        break;
    }
    if ((format & 0x010u) != 0)
    {
        take(normalX);
        take(normalY);
        take(normalZ);
    }
    if ((format & 0x020u) != 0)
        take(pointSize);
    if ((format & 0x040u) != 0)
        take(diffuse);
    if ((format & 0x080u) != 0)
        take(specular);
    // The set count is four bits wide, so it can reach 15.
    const uint32_t sets = (format >> 8) & 0xFu;
    for (uint32_t set = 0; set < sets; ++set)
    {
        // Only sets 0 .. 7 have a size code; later ones count as two floats.
        const uint32_t code = set < 8 ? (format >> (16 + 2 * set)) & 3u : 0u;
        if (code != 0)
            throw CMExceptionInvalidData();
        if (set < 2)
        {
            take(u[set]);
            take(v[set]);
        }
    }
    size = static_cast<uint32_t>(offset);
}
