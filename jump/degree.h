#pragma once

#include "core/math_constants.h"

// One degree in radians, for the angles the jump keeps in floats.
constexpr float kDegree = kPi / 180.0f;
