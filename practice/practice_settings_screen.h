#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "core/vector.h"
#include "gui/menu_screen.h"
#include "jumpers/player.h"

class CMBoundDropDownList;
class CMCheckBox;
class CMDateField;
class CMDropDownList;
class CMFrontEnd;
class CMJumperPreview;
class CMLabel;
class CMOutfit;
class CMOutfitEditor;
class CMSlider;
class CMTextButton;
class CMTimeField;
class CMWindMeter;
struct CMPracticeSettingsValues;

// The practice settings: the player, the camera and
// mouse sensitivity, date and time, the weather, the wind, the bib, the two
// compensations and the jumper's outfit beside a turning preview. Its
// controls hold the conditions of the next practice run, whether or not it
// was shown; they are kept in "Settings.cfg" of "Hovarin\Practice", read at
// start-up and when the screen is shown, written when it is left.
class CMPracticeSettingsScreen : public CMMenuScreen, public CMFileListListener
{
public:
    enum Slider : uint32_t
    {
        kSensitivity,
        kSnowiness,
        kPrecipitation,
        kCloudiness,
        kTurbidity,
        kWindSpeed,
        kWindDirection,
        kSliderCount
    };

    explicit CMPracticeSettingsScreen(CMFrontEnd* frontEnd);
    ~CMPracticeSettingsScreen() override;

    static std::u16string GetSettingsPath();

    std::u16string GetPlayer() const;
    std::u16string GetDate() const;
    std::u16string GetTime() const;
    float GetSnowiness() const;
    float GetPrecipitation() const;
    float GetCloudiness() const;
    float GetTurbidity() const;
    CMVector3 GetWind() const;
    const CMOutfit& GetOutfit() const;
    std::u16string GetBibName() const;
    bool IsCustomBib() const;
    bool IsWindCompensation() const;
    bool IsGateCompensation() const;

    // Reads the file into the controls: both compensations on and the default
    // outfit first; the reader's errors pass on (CMExceptionFileNotFound for
    // a missing file) and then nothing of the file is applied.
    void ReadSettings(const std::u16string& path);
    void WriteSettings(const std::u16string& path);
    // ReadSettings that never ends the program: a missing file is no error; a
    // damaged one is moved aside (the kept-file rule), the controls go back
    // to their first values, and the text for the player is returned.
    std::u16string ReadSettingsKeepingDamaged(const std::u16string& path);
    // The controls' first values.
    void SetDefaults();

    void OnPushed() override;
    void OnPopped(PopArgument argument) override;
    void OnResumed() override {}
    void OnListChanged(CMFileList& list) override;

    void RefillPlayerList();
    void OnPlayerChanged(int32_t unused = 0);
    void OnBibChanged(int32_t unused = 0);
    void OnDateChanged(int32_t unused = 0);
    void OnTimeChanged(int32_t unused = 0);
    void OnSliderChanging(int32_t slider);

    // What tests look at.
    CMSlider* GetSlider(Slider slider) const { return m_sliders[slider].Get(); }
    CMLabel* GetValueLabel(Slider slider) const { return m_valueLabels[slider].Get(); }
    CMDropDownList* GetPlayerList() const { return m_playerList.Get(); }
    CMDropDownList* GetCameraList() const { return m_cameraList.Get(); }
    CMBoundDropDownList* GetBibList() const { return m_bibList.Get(); }
    CMDateField* GetDateField() const { return m_dateField.Get(); }
    CMTimeField* GetTimeField() const { return m_timeField.Get(); }
    CMCheckBox* GetWindCompensationBox() const { return m_windBox.Get(); }
    CMCheckBox* GetGateCompensationBox() const { return m_gateBox.Get(); }
    CMOutfitEditor* GetOutfitEditor() const { return m_outfitEditor.Get(); }
    CMJumperPreview* GetJumperPreview() const { return m_preview.Get(); }
    CMWindMeter* GetWindMeter() const { return m_windMeter.Get(); }
    CMPlayer& GetProfile() { return m_profile; }
    CMLabel* GetCompensationLabel(uint32_t i) const { return m_compensationLabels[i].Get(); }

private:
    CMFrontEnd* FrontEnd() const;
    void OnBack(int32_t);
    void GetValues(CMPracticeSettingsValues& values) const;
    void ApplyValues(const CMPracticeSettingsValues& values);
    // The profile's own file, when it still exists, takes the sensitivity and
    // the camera set here, when they differ from what its reading showed. A
    // write that fails is told with the file as the player knows it.
    void SaveProfile();

    std::vector<CMCountedPtr<CMLabel>> m_labels;
    std::array<CMCountedPtr<CMSlider>, kSliderCount> m_sliders;
    std::array<CMCountedPtr<CMLabel>, kSliderCount> m_valueLabels;
    std::array<CMCountedPtr<CMLabel>, 2> m_compensationLabels;
    CMCountedPtr<CMDateField> m_dateField;
    CMCountedPtr<CMTimeField> m_timeField;
    CMCountedPtr<CMWindMeter> m_windMeter;
    CMCountedPtr<CMCheckBox> m_windBox;
    CMCountedPtr<CMCheckBox> m_gateBox;
    CMCountedPtr<CMJumperPreview> m_preview;
    CMCountedPtr<CMOutfitEditor> m_outfitEditor;
    CMCountedPtr<CMTextButton> m_backButton;
    CMCountedPtr<CMBoundDropDownList> m_bibList;
    CMCountedPtr<CMDropDownList> m_cameraList;
    CMCountedPtr<CMDropDownList> m_playerList;
    CMPlayer m_profile;
    // The sensitivity and camera as the profile's reading showed them.
    float m_profileSensitivity = 0.0f;
    int32_t m_profileCamera = -1;
    // The path of the chosen player's file when it was told unreadable, until
    // another player is chosen or it reads.
    std::u16string m_unreadPlayerTold;
};
