#pragma once

#include "core/matrix.h"
#include "platform/graphics_types.h"

// The game's matrix as the graphics device takes it: both are row vectors
// with the translation in the fourth row, so the sixteen numbers carry over
// in order.
platform::Matrix ToDeviceMatrix(const CMMatrix4& matrix);
