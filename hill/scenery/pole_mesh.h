#pragma once

#include <string>

#include "engine/scene/model.h"

// A tapering square tube around the y axis from y = -0.1 - height to 0.1,
// half-width bottomHalfWidth at the foot and topHalfWidth at the top, one
// batch "pole"; the stadium light poles. Its texture seam is joined so that
// it does not show in the shading. No caps.
class CMPoleMesh : public CMModel
{
public:
    CMPoleMesh(const std::u16string& texture, const std::u16string& material, float height,
               float bottomHalfWidth, float topHalfWidth);
    ~CMPoleMesh() override;
};
