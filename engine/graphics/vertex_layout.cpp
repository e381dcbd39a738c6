/*
 * Turns a vertex format mask into byte offsets in one pass. A running offset starts at 0 and each
 * component that is present claims the next 4 bytes, so the order of the blocks is the order in
 * memory and moving one changes the offsets of its neighbours. The final offset becomes the vertex
 * size.
 */
#include "engine/graphics/vertex_layout.h"

#include "core/exception.h"
#include "platform/graphics_types.h"

namespace fvf = platform::vertex_format;

CMVertexLayout::CMVertexLayout(uint32_t format)
{
    int32_t offset = 0;
    auto take = [&offset](int32_t& field)
    {
        field = offset;
        offset += 4;
    };
    const uint32_t position = format & fvf::kPositionMask;
    const bool hasPosition = position == fvf::kXyz || position == fvf::kXyzRhw ||
                             (position >= fvf::kXyzB1 && position <= fvf::kXyzB5);
    if (hasPosition)
    {
        take(x);
        take(y);
        take(z);
    }
    if (position == fvf::kXyzRhw)
        take(rhw);
    // The flag turns the last blend entry into joint indices. XYZB2 with it puts weight[0] at 12
    // and jointIndices at 16, and weight[1] stays -1.
    const bool lastBetaIndices = (format & fvf::kLastBetaUByte4) != 0;
    switch (position)
    {
    case fvf::kXyzB1:
        take(lastBetaIndices ? jointIndices : weight[0]);
        break;
    case fvf::kXyzB2:
        take(weight[0]);
        take(lastBetaIndices ? jointIndices : weight[1]);
        break;
    case fvf::kXyzB3:
        take(weight[0]);
        take(weight[1]);
        take(lastBetaIndices ? jointIndices : weight[2]);
        break;
    case fvf::kXyzB4:
        if (!lastBetaIndices)
            throw CMExceptionInvalidData();
        take(weight[0]);
        take(weight[1]);
        take(weight[2]);
        take(jointIndices);
        break;
    case fvf::kXyzB5:
        throw CMExceptionInvalidData();
    default:
        break;
    }
    if ((format & fvf::kNormal) != 0)
    {
        take(normalX);
        take(normalY);
        take(normalZ);
    }
    if ((format & fvf::kPointSize) != 0)
        take(pointSize);
    if ((format & fvf::kDiffuse) != 0)
        take(diffuse);
    if ((format & fvf::kSpecular) != 0)
        take(specular);
    const uint32_t sets = (format & fvf::kTexCountMask) >> fvf::kTexCountShift;
    // The size codes are bit pairs from bit 16 up. Set 7 uses bits 30 and 31, and set 8 would need
    // a shift by 32, which is undefined for a 32-bit value.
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
    // XYZ with a normal and one texture set gives 12 + 12 + 8 = 32.
    size = static_cast<uint32_t>(offset);
}
