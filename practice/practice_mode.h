#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/vector.h"
#include "engine/app/ui_element.h"
#include "jumpers/outfit.h"

class CMHill;
class CMHillRecords;
class CMInfoBox;
class CMLoadingScreen;
class CMMessageBox;
class CMPracticeJumpScreen;
class CMWind;

// Free practice: jump after jump on one hill under the weather, wind and
// compensations chosen on the practice settings screen. The game object makes
// one, configures it with the setters before every run, adds it and calls
// Start. Escape opens the pause menu; leaving raises kDoneEvent.
class CMPracticeMode : public CMUiElement
{
public:
    enum Event : uint32_t
    {
        kDoneEvent = 15
    };

    explicit CMPracticeMode(CMWindowManager* windowManager);
    ~CMPracticeMode() override;

    // The hill's file name (no folder, no extension) and custom flag.
    void SetHill(const std::u16string& name, bool custom);
    void SetDate(int32_t year, int32_t month, int32_t day);
    void SetTime(float hours) { m_timeOfDay = hours; }
    void SetTurbidity(float value) { m_turbidity = value; }
    void SetPrecipitation(float value) { m_precipitation = value; }
    void SetSnowiness(float value) { m_snowiness = value; }
    void SetCloudiness(float value) { m_cloudiness = value; }
    void SetOutfit(const CMOutfit& outfit) { m_outfit.CopyFrom(outfit); }
    // Resets the wind model to a steady wind of the vector with a fresh seed.
    void SetWind(const CMVector3& wind);
    void SetWindCompensation(bool on) { m_windCompensation = on; }
    void SetGateCompensation(bool on) { m_gateCompensation = on; }
    // CMPracticeJumpScreen::LoadPlayer; its errors pass on.
    void LoadPlayer(const std::u16string& name);
    // Loads the first of the player names, in order, whose file reads; false
    // when none does. `unreadable` gets the message of every file that could
    // not be read on the way, one after the other.
    bool LoadFirstPlayer(const std::vector<std::u16string>& names, std::u16string& unreadable);
    void SetBib(const std::u16string& name, const std::u16string& variant, bool custom);

    // Loads the hill and its records and begins the first jump. A hill that
    // cannot be loaded or built is told in an error box whose OK leaves.
    void Start();
    void NextJump(int32_t unused = 0);
    void Leave();
    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;
    void OnPauseResult(int32_t index);

    // What tests look at.
    CMPracticeJumpScreen* GetJumpScreen() const { return m_jumpScreen.Get(); }
    CMLoadingScreen* GetLoadingScreen() const { return m_loadingScreen.Get(); }
    CMMessageBox* GetPauseMenu() const { return m_pauseMenu.Get(); }
    CMInfoBox* GetErrorBox() const { return m_errorBox.Get(); }
    CMHill* GetHill() const { return m_hill.Get(); }
    CMWind* GetWind() const { return m_wind.Get(); }
    float GetTimeOfDay() const { return m_timeOfDay; }
    float GetGlobalRecord() const { return m_globalRecord; }
    float GetLocalRecord() const;
    const std::u16string& GetHillName() const { return m_hillName; }
    bool IsCustomHill() const { return m_customHill; }

private:
    void ShowError(const std::u16string& message);
    void LoadRecords();

    CMCountedPtr<CMPracticeJumpScreen> m_jumpScreen;
    CMCountedPtr<CMLoadingScreen> m_loadingScreen;
    CMCountedPtr<CMMessageBox> m_pauseMenu;
    CMCountedPtr<CMInfoBox> m_errorBox;
    std::u16string m_hillName;
    bool m_customHill = false;
    CMCountedPtr<CMHill> m_hill;
    CMCountedPtr<CMHillRecords> m_hillRecords;
    float m_globalRecord = 0.0f;
    CMCountedPtr<CMWind> m_wind;
    bool m_windCompensation = false;
    bool m_gateCompensation = false;
    CMOutfit m_outfit;
    float m_snowiness = 1.0f;
    float m_cloudiness = 0.5f;
    float m_timeOfDay = 0.0f;
    float m_turbidity = 2.0f;
    float m_precipitation = 0.5f;
    int32_t m_year = 2011;
    int32_t m_month = 1;
    int32_t m_day = 1;
};
