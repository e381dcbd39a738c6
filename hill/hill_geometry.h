#pragma once

#include <vector>

#include "hill/hill_profile.h"

// The geometry queries themselves are operations of CMHill (hill.h).

// Prepares the x stations of a mesh strip along a profile: appends to
// `stations` the x of every sample point of `profile` (from the first after
// x0) strictly between x0 and x1 that `stations` did not hold before the call;
// nothing for a null profile. The stations are not sorted here.
void MergeProfileStations(std::vector<float>& stations, float x0, float x1, const CMHillProfile* profile);
