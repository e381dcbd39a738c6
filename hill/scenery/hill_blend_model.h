#pragma once

#include <cstdint>

#include "core/random.h"
#include "hill/scenery/scenery_model.h"

class CMHill;
class CMHillProfile;

// The blended model of one hill scene, drawn over the opaque one: the blend
// and glass railings and pillars, the light strips of the inrun lights and,
// in winter, the twig markings of the inrun, the landing hill and the
// outrun. Built completely by the constructor, its twig builders drawing
// from the model's own generator (seeded with 0) in a fixed order, so the
// same hill and snowiness always give the same twigs.
//
// lightsOn: the scene is dark enough for its lights to be on. Errors of the
// hill's accessors leave the constructor; values of a downloaded hill that
// would divide by zero or loop without end build nothing for their record.
class CMHillBlendModel : public CMSceneryModel
{
public:
    // Custom twig lines repeat at most this often.
    static constexpr int32_t kMaxRepeatCount = 1000;
    // Scattered twigs try at most this often per group.
    static constexpr uint32_t kMaxScatterTries = 1000000;

    CMHillBlendModel(CMHill& hill, float snowiness, bool lightsOn);
    ~CMHillBlendModel() override;

private:
    void BuildPillars();
    void BuildRailings();
    void BuildInrunLights();
    void BuildInrunTwigs();
    void BuildScatteredTwigs();
    void BuildLandingTwigs();

    void BuildLightsRecord(uint32_t index);
    void BuildLight(const CMHillProfile& height, const CMHillProfile& side, float o, float spacing,
                    float halfLength, float offset, float h, float n, uint32_t colour);
    void BuildStandardTwigLines(CMModelBatch& batch);
    void BuildCustomTwigLines(CMModelBatch& batch);

    CMModelBatch* AddTwigBatch(bool alphaTest);
    void PlaceTwigRow(CMModelBatch& batch, float x1, float z1, float x2, float z2, float spacing, float width,
                      float height, bool first, bool last);
    void AddTwig(CMModelBatch& batch, float x, float z, float width, float height);
    void AddTwigLine(float distance, float za, float zb);
    void AddScatterTwig(CMModelBatch& batch, float x, float z, float scale, float angle);
    // The eight vertices k + 1 .. k + 8 of a twig of two crossed quads and
    // their faces; the atlas rows r1 and r2.
    void AddTwigQuads(CMModelBatch& batch, const CMVector3 corners[8], uint32_t r1, uint32_t r2);

    CMRandom m_random;
    CMHill& m_hill;
    float m_snowiness;
    bool m_lightsOn;
};
