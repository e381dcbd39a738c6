/*
 * Turns the choices of the practice settings screen into the plain values a practice run starts
 * from.
 */
#include "practice/practice_conditions.h"

#include <cmath>

#include "frontend/front_end.h"
#include "practice/practice_settings_screen.h"

CMVector3 WindFromSpeedAndDirection(float speed, float degrees)
{
    // atan2(1, 1) is a quarter of pi.
    const float pi = 4.0f * std::atan2(1.0f, 1.0f);
    const float d = degrees * pi * (1.0f / 180.0f);
    // Speed 1 at 180 degrees gives x = -1 and z close to 0, so a negative x belongs to directions
    // around 180.
    return CMVector3(std::cos(d) * speed, 0.0f, std::sin(d) * speed);
}

void ReadPracticeConditions(const CMFrontEnd& frontEnd, CMPracticeConditions& conditions)
{
    const auto* settings =
        dynamic_cast<const CMPracticeSettingsScreen*>(frontEnd.GetScreen(ScreenId::PracticeSettings));
    // The cast gives null when the front end has no such screen. Just the wind is set then, as the
    // other members keep the values the caller passed in.
    if (settings == nullptr)
    {
        conditions.wind = WindFromSpeedAndDirection(1.0f, 180.0f);
        return;
    }
    conditions.player = settings->GetPlayer();
    conditions.date = settings->GetDate();
    conditions.time = settings->GetTime();
    conditions.snowiness = settings->GetSnowiness();
    conditions.precipitation = settings->GetPrecipitation();
    conditions.cloudiness = settings->GetCloudiness();
    conditions.turbidity = settings->GetTurbidity();
    conditions.wind = settings->GetWind();
    conditions.outfit.CopyFrom(settings->GetOutfit());
    conditions.bibName = settings->GetBibName();
    conditions.customBib = settings->IsCustomBib();
    conditions.windCompensation = settings->IsWindCompensation();
    conditions.gateCompensation = settings->IsGateCompensation();
}
