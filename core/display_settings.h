#pragma once

// Process-wide values that tune how much the hill scene draws: six detail
// amounts and eight switches. The settings screen sets them; the scene code
// reads them when it builds or draws, so a change shows the next time. Setters
// store the value unchanged, without clamping. Window-manager thread only.
// Before anything is set, every amount is 1.0 and every switch is on.

void SetVisibilitySetting(float value); // view distance in metres
float GetVisibilitySetting();
void SetTreesSetting(float value); // number of trees wanted
float GetTreesSetting();
void SetBuildingsSetting(float value); // number of buildings wanted
float GetBuildingsSetting();
void SetSpectatorsSetting(float value); // number of spectators wanted
float GetSpectatorsSetting();
void SetPrecipitationSetting(float value); // 0 to 1
float GetPrecipitationSetting();
void SetSplashSetting(float value); // 0 to 1
float GetSplashSetting();

void SetFlagsSetting(bool on);
bool GetFlagsSetting();
void SetTracesSetting(bool on);
bool GetTracesSetting();
void SetCloudsSetting(bool on);
bool GetCloudsSetting();
void SetWrLineSetting(bool on); // the global record line
bool GetWrLineSetting();
void SetLrLineSetting(bool on); // the local record line
bool GetLrLineSetting();
void SetPbLineSetting(bool on); // the personal record line
bool GetPbLineSetting();
void SetLeadLineSetting(bool on);
bool GetLeadLineSetting();
void SetQualifyLineSetting(bool on);
bool GetQualifyLineSetting();
