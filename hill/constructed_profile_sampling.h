#pragma once

#include "core/math_constants.h"

// Sampling of the profiles CMHill constructs from the hill's measures (the
// inrun and the landing hill): the longest step in metres and the largest turn
// in radians between two samples.
constexpr float kConstructedProfileMaxStep = 3.0f;
constexpr float kConstructedProfileMaxTurn = kPi / 30.0f;
