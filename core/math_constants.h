#pragma once

// pi in single precision, for the geometry that works in floats. Formulas
// that compute in double precision use std::numbers::pi.
constexpr float kPi = 3.14159265358979323846f;
