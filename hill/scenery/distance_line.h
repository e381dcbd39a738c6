#pragma once

#include <cstdint>

#include "engine/graphics/resource.h"
#include "engine/scene/model.h"

class CMRenderDevice;
class CMHill;
class CMMaterial;

// The reference lines the jump view lays across the landing hill: a band
// across its whole width, `length` metres along the landing profile from
// `start`, in one batch "line". The creator adds it to a mesh object, builds
// the mesh and lets it go.
//
// A profile read out of range keeps the rows laid so far, without faces; the
// walk ends after the profile's point count steps at the latest. Failures of
// the material file pass to the creator.
class CMReferenceLineModel : public CMModel
{
public:
    ~CMReferenceLineModel() override;

protected:
    CMReferenceLineModel();
    // Holds the named material, loads the season's laser material into it
    // and tints it.
    void SetUp(CMRenderDevice* device, const std::u16string& materialName, bool summer, uint32_t tint,
               const std::u16string& texture);
    // Lays the band; `colour` gives the vertex colour at the covered part t
    // (0 to 1) of the band.
    template <typename Colour> void LayBand(const CMHill& hill, float start, float length, Colour colour);

private:
    CMResourceRef<CMMaterial> m_material;
};

// A translucent coloured band 1 m along the hill centred on a distance (not
// before the start of the landing profile); its material "%line" + the
// colour in decimal.
class CMDistanceLine : public CMReferenceLineModel
{
public:
    CMDistanceLine(CMRenderDevice* device, const CMHill& hill, bool summer, float distance, uint32_t colour);
    ~CMDistanceLine() override;
};

// The qualification band: grey, 3 m long (less near the start), ending at the
// distance and fading in towards it; every one shares "%qualifyline".
class CMQualifyLine : public CMReferenceLineModel
{
public:
    CMQualifyLine(CMRenderDevice* device, const CMHill& hill, bool summer, float distance);
    ~CMQualifyLine() override;
};
