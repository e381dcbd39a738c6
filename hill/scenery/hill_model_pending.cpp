// Builders of the landing hill and the site, filled by the next step.
#include "hill/scenery/hill_model.h"

void CMHillModel::BuildPillars() {}
void CMHillModel::BuildFence() {}
void CMHillModel::BuildLandingLines() {}
void CMHillModel::BuildDistanceNumbers() {}
void CMHillModel::BuildCustomBanners() {}
void CMHillModel::BuildLandingSurface() {}
void CMHillModel::BuildTerrainSurface() {}
void CMHillModel::BuildBuildings() {}
void CMHillModel::BuildDistanceMarkers(const CMBitmapFont*) {}
