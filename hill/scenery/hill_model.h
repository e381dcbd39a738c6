#pragma once

#include <cstdint>
#include <string>

#include "core/random.h"
#include "core/vector.h"
#include "hill/scenery/scenery_model.h"

class CMBitmapFont;
class CMHill;
class CMHillMaterial;
class CMHillProfile;
class CMPlacementGrid;

// The opaque model of one hill scene: the inrun with its frame, start gate,
// stairs, railings, pillars, beams and labels, the landing hill with its
// fence, markings and numbers, the terrain surface, the buildings and the
// distance markers, built from a loaded hill into the batches of one model.
//
// Built completely by the constructor, by nineteen builders in a fixed order
// that also fixes which random values each one draws from the model's own
// generator (seeded with 0): the same hill and snowiness always give the
// same model. A snowiness of exactly 0 is a summer scene.
//
// Every error of the hill's accessors (an undefined profile, a profile read
// out of range) leaves the constructor. Values of a downloaded hill that
// would divide by zero, loop without end or turn a non-finite number into a
// count build nothing for their record; the vertex and batch bounds of
// CMSceneryModel cap the rest.
//
// The font lays the labels and the distance markers' texts; without one
// (tests and checks without a display) they are left out.
class CMHillModel : public CMSceneryModel
{
public:
    CMHillModel(CMHill& hill, const CMBitmapFont* font, CMPlacementGrid& grid, float snowiness);
    ~CMHillModel() override;

    // A prism of `edges` sides from p1 to p2 in two new batches (sides, caps),
    // shared by the beams, the beam groups and the distance markers. Fewer
    // than one edge builds nothing.
    void BuildBeamMesh(const CMVector3& p1, float r1, float r1b, const CMVector3& p2, float r2, float r2b,
                       int32_t edges, bool smooth, const std::u16string& texture,
                       const std::u16string& material, uint32_t colour, bool side, bool end1, bool end2,
                       float zBias, const CMVector3& normal, bool invert);

    // Gives a ground vertex at its position its rock and grass texture
    // coordinates and colours, so that it joins the terrain's ground layer.
    void SetGroundVertex(CMModelVertex& vertex);

private:
    bool IsSummer() const { return m_snowiness == 0.0f; }
    bool IsWinter() const { return m_snowiness > 0.0f; }

    void BuildRailings();
    void BuildFrame();
    void BuildStairs();
    void BuildGateNumbers();
    void BuildStartGate();
    void BuildInrunSnow();
    void BuildInrunTrack();
    void BuildPillars();
    void BuildBeams();
    void BuildBeamGroups();
    void BuildLabels(const CMBitmapFont* font);
    void BuildFence();
    void BuildLandingLines();
    void BuildDistanceNumbers();
    void BuildCustomBanners();
    void BuildLandingSurface();
    void BuildTerrainSurface();
    void BuildBuildings();
    void BuildDistanceMarkers(const CMBitmapFont* font);

    // The pieces of the builders above.
    void BuildStairsRecord(uint32_t index);
    void BuildGateNumbersRecord(uint32_t index);
    void BuildBeamGroup(uint32_t index);
    void BuildBannerStrip(float d1, float d2, float z1, float z2, const std::u16string& refz1,
                          const std::u16string& refz2, uint32_t colour, bool grass);
    void BuildLineStrip(float distance, float width, float z1, float z2, const std::u16string& refz1,
                        const std::u16string& refz2, float zBias, uint32_t colour, float fade1, float fade2);
    void BuildZoneStrip(float xa, float za, float xb, float zb, float width, uint32_t colour, float fade1,
                        float fade2);
    void BuildDistanceNumber(uint32_t distance, float height, uint32_t colour);
    void BuildHouse(float x, float z, float angle, float w, float l, uint32_t floors, float pitch,
                    uint32_t wallColour, uint32_t roofColour);

    // Rule R of the beams: moves an end point by its height reference (and
    // the offset along its normal) and by its lateral reference (and its
    // offset); each part only when asked.
    CMVector3 ReferenceHeight(CMVector3 point, const std::u16string& refy, float ny) const;
    CMVector3 ReferenceLateral(CMVector3 point, const std::u16string& refz, float nz) const;

    CMRandom m_random;
    CMHill& m_hill;
    CMPlacementGrid& m_grid;
    float m_snowiness;
};

// 0xAARRGGBB blended byte by byte: truncated(a (1 - t) + b t).
uint32_t LerpColour(uint32_t a, uint32_t b, float t);
