#pragma once

// The knee angle of the seated jumper on the start bar for the in-run's
// slope angle at the gate (radians, negative on a descending in-run),
// computed in double: 0.92 x slope - 1.65. The knees are placed there and
// aimed 0.05 rad further.
double StartBarKneeAngle(double slope);
