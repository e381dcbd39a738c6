#pragma once

#include <string>

#include "core/vector.h"
#include "jumpers/outfit.h"

class CMFrontEnd;

// What a practice run starts with: the choices of the practice settings
// screen, or the screen's first values where the game
// has no such screen.
struct CMPracticeConditions
{
    std::u16string player;
    // Empty texts mean today and now.
    std::u16string date;
    std::u16string time;
    float snowiness = 1.0f;
    float precipitation = 0.0f;
    float cloudiness = 0.5f;
    float turbidity = 5.0f;
    CMVector3 wind;
    CMOutfit outfit;
    std::u16string bibName = u"Default";
    bool customBib = false;
    bool windCompensation = true;
    bool gateCompensation = true;
};

// The wind of a speed in m/s from a direction in degrees: (cos d x s, 0, sin d x s).
CMVector3 WindFromSpeedAndDirection(float speed, float degrees);

// Fills the conditions from the front end's practice settings screen, when
// it has one.
void ReadPracticeConditions(const CMFrontEnd& frontEnd, CMPracticeConditions& conditions);
