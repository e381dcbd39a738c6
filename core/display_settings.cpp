/*
 * Holds drawing settings in file-local variables, each reached only through its own setter and
 * getter. A setter just overwrites the value: nothing is notified, so code that uses a setting has
 * to ask for it again to see a change. There is no lock, which is why all calls must stay on one
 * thread.
 */
#include "core/display_settings.h"

namespace
{

// Until they are set, 1.0 stands for one metre of view distance or one wanted tree, but for the
// top of the range for precipitation and splash.
float gVisibility = 1.0f;
float gTrees = 1.0f;
float gBuildings = 1.0f;
float gSpectators = 1.0f;
float gPrecipitation = 1.0f;
float gSplash = 1.0f;
bool gFlags = true;
bool gTraces = true;
bool gClouds = true;
bool gWrLine = true;
bool gLrLine = true;
bool gPbLine = true;
bool gLeadLine = true;
bool gQualifyLine = true;

} // namespace

void SetVisibilitySetting(float value)
{
    gVisibility = value;
}

float GetVisibilitySetting()
{
    return gVisibility;
}

void SetTreesSetting(float value)
{
    gTrees = value;
}

float GetTreesSetting()
{
    return gTrees;
}

void SetBuildingsSetting(float value)
{
    gBuildings = value;
}

float GetBuildingsSetting()
{
    return gBuildings;
}

void SetSpectatorsSetting(float value)
{
    gSpectators = value;
}

float GetSpectatorsSetting()
{
    return gSpectators;
}

// The caller keeps this within 0 to 1; a value of 1.5 would be handed back as 1.5.
void SetPrecipitationSetting(float value)
{
    gPrecipitation = value;
}

float GetPrecipitationSetting()
{
    return gPrecipitation;
}

void SetSplashSetting(float value)
{
    gSplash = value;
}

float GetSplashSetting()
{
    return gSplash;
}

void SetFlagsSetting(bool on)
{
    gFlags = on;
}

bool GetFlagsSetting()
{
    return gFlags;
}

void SetTracesSetting(bool on)
{
    gTraces = on;
}

bool GetTracesSetting()
{
    return gTraces;
}

void SetCloudsSetting(bool on)
{
    gClouds = on;
}

bool GetCloudsSetting()
{
    return gClouds;
}

// The line switches are independent: turning this one off leaves the others as they are.
void SetWrLineSetting(bool on)
{
    gWrLine = on;
}

bool GetWrLineSetting()
{
    return gWrLine;
}

void SetLrLineSetting(bool on)
{
    gLrLine = on;
}

bool GetLrLineSetting()
{
    return gLrLine;
}

void SetPbLineSetting(bool on)
{
    gPbLine = on;
}

bool GetPbLineSetting()
{
    return gPbLine;
}

void SetLeadLineSetting(bool on)
{
    gLeadLine = on;
}

bool GetLeadLineSetting()
{
    return gLeadLine;
}

void SetQualifyLineSetting(bool on)
{
    gQualifyLine = on;
}

bool GetQualifyLineSetting()
{
    return gQualifyLine;
}
