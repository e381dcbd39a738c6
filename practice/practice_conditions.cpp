#include "practice/practice_conditions.h"

#include <cmath>

#include "frontend/front_end.h"

CMVector3 WindFromSpeedAndDirection(float speed, float degrees)
{
    const float pi = 4.0f * std::atan2(1.0f, 1.0f);
    const float d = degrees * pi * (1.0f / 180.0f);
    return CMVector3(std::cos(d) * speed, 0.0f, std::sin(d) * speed);
}

void ReadPracticeConditions(const CMFrontEnd&, CMPracticeConditions& conditions)
{
    conditions.wind = WindFromSpeedAndDirection(1.0f, 180.0f);
}
