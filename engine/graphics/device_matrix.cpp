/*
 * Copies the numbers in storage order; out.m must have room for all of matrix.m.
 */
#include "engine/graphics/device_matrix.h"

#include <algorithm>
#include <iterator>

platform::Matrix ToDeviceMatrix(const CMMatrix4& matrix)
{
    platform::Matrix out;
    std::copy(std::begin(matrix.m), std::end(matrix.m), std::begin(out.m));
    return out;
}
