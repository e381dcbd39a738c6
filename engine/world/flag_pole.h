#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/model.h"

// The model of a flag on its pole, made in code: a tapered square pole
// ("pole") and a two-sided grid of columns x rows vertices ("flag1" facing
// -z, "flag2" facing +z). Every grid vertex sits at the top of the pole and
// is bound to the joint named by its index (j + i x columns) of a cloth flag's
// skeleton, whose pose carries it onto its particle.
class CMFlagPole : public CMModel
{
public:
    static constexpr uint32_t kPoleFormat = 0x142;  // position, diffuse, one coordinate pair
    static constexpr uint32_t kFlagFormat = 0x1118; // position, a weight and joint indices, normal, one pair

    // c and d are the pole's half-widths at the foot and at the top h.
    CMFlagPole(const std::u16string& flagTexture, const std::u16string& flagMaterial, uint32_t columns,
               uint32_t rows, const std::u16string& poleTexture, const std::u16string& poleMaterial,
               uint32_t colour, float poleHeight, float bottomHalfWidth, float topHalfWidth);
    ~CMFlagPole() override;
};
