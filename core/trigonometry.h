#pragma once

#include <cmath>

// The trigonometric functions of the float geometry, evaluated in double and
// rounded once.
inline float Sin(float a)
{
    return static_cast<float>(std::sin(static_cast<double>(a)));
}
inline float Cos(float a)
{
    return static_cast<float>(std::cos(static_cast<double>(a)));
}
inline float Acos(float a)
{
    return static_cast<float>(std::acos(static_cast<double>(a)));
}
