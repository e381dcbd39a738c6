/*
 * Looks up the fixed draw settings of a railing or pillar record from its rendering type and
 * copies them to a batch. The variants are shared static constants, so the reference a caller gets
 * stays valid while the program runs.
 */
#include "hill/scenery/render_variant.h"

#include "engine/scene/model.h"
#include "hill/hill_structure_records.h"

void CMRenderVariant::Apply(CMModelBatch& batch, float zBias) const
{
    batch.SetBlending(blending);
    batch.SetAlphaTest(alphaTest);
    batch.SetOrder(order);
    batch.SetBlendMode(blendMode);
    batch.SetCulling(culling);
    batch.SetZWrite(zWrite);
    batch.SetZBias(zBias + zBiasAdded);
}

const CMRenderVariant& GetRenderVariant(int32_t renderingType, bool pillar)
{
    static const CMRenderVariant kRailingOpaque{true, false, 0, 0, 0, true, true, 0.0f};
    static const CMRenderVariant kPillarOpaque{true, false, 7, 0, 0, true, true, 0.0f};
    static const CMRenderVariant kBlend{true, true, 13, 31, 0, true, true, 0.0f};
    static const CMRenderVariant kRailingGlass{false, true, -1, 0, 1, false, false, 1.0f};
    static const CMRenderVariant kPillarGlass{true, true, -1, 0, 1, false, false, 0.0f};
    switch (renderingType)
    {
    case kHillRenderNormal:
        return pillar ? kPillarOpaque : kRailingOpaque;
    case kHillRenderGlass:
        return pillar ? kPillarGlass : kRailingGlass;
    // Every type other than normal and glass lands here, which agrees with TakesRenderingType:
    // that sends whatever is not normal to the blend model.
    default:
        return kBlend;
    }
}

bool TakesRenderingType(int32_t renderingType, bool blendModel)
{
    return (renderingType == kHillRenderNormal) != blendModel;
}
