#pragma once

#include <cstdint>

class CMModelBatch;

// How a railing or pillar record is drawn, by its rendering type: opaque in
// the hill model, blended or glass in the blend model.
struct CMRenderVariant
{
    bool forceOpaqueColour;
    bool blending;
    int32_t order;
    uint32_t alphaTest;
    uint32_t blendMode;
    bool culling;
    bool zWrite;
    float zBiasAdded;

    // Sets the batch's blending, alpha test, order, blend mode, culling,
    // depth writes and z bias (zbias plus the variant's addition).
    void Apply(CMModelBatch& batch, float zBias) const;
    uint32_t Colour(uint32_t colour) const { return forceOpaqueColour ? colour | 0xFF000000u : colour; }
};

// The variants of the three rendering types; `pillar` picks the pillars'
// values (opaque order 7, glass without the added z bias and with opaque
// colours).
const CMRenderVariant& GetRenderVariant(int32_t renderingType, bool pillar);
// Whether a model takes records of this type: the hill model the normal
// ones, the blend model the others.
bool TakesRenderingType(int32_t renderingType, bool blendModel);
