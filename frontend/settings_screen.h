#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "frontend/settings_file.h"
#include "gui/menu_screen.h"

class CMCheckBox;
class CMEditBox;
class CMFrontEnd;
class CMLabel;
class CMSlider;
class CMTextButton;

// The settings: picture, scenery amounts, distance lines, volume and HTTP proxy.
// Every change takes effect at once through the handlers; the values live in
// the controls only. The file "Settings.cfg" is read when the screen is
// pushed (and once at start-up) and written when it is popped with a change.
class CMSettingsScreen : public CMMenuScreen, private settings_file::CMTarget
{
public:
    explicit CMSettingsScreen(CMFrontEnd* frontEnd);
    ~CMSettingsScreen() override;

    // "Hovarin\Settings\Settings.cfg" under the documents folder.
    static std::u16string GetSettingsPath();

    // Defaults, then the file's values (see settings_file.h for the errors;
    // a missing file throws CMExceptionFileNotFound).
    void ReadSettingsFile(const std::u16string& path);
    void WriteSettingsFile(const std::u16string& path);
    // Reads the file and takes care of one that cannot be read: the defaults
    // stay, a damaged file is kept under the first free "Settings-n.cfg"
    // (anything else is left where it is), and the returned text tells the
    // player (empty when all went well or the file is missing).
    std::u16string ReadSettingsKeepingDamaged(const std::u16string& path);

    void SetDefaults(int32_t unused = 0);
    // Pushed: reads the file; one that cannot be read is told.
    void OnPushed() override;
    // Popped: writes the file when the player changed a value; a failure is
    // told by the file as he knows it, and the old file stays.
    void OnPopped(PopArgument argument) override;

    void OnBrightnessChanged(int32_t unused);
    void OnContrastChanged(int32_t unused);
    void OnGammaChanged(int32_t unused);
    void OnVisibilityDistanceChanged(int32_t unused);
    void OnTreesChanged(int32_t unused);
    void OnBuildingsChanged(int32_t unused);
    void OnSpectatorsChanged(int32_t unused);
    void OnPrecipitationChanged(int32_t unused);
    void OnSplashChanged(int32_t unused);
    void OnVolumeChanging(int32_t unused);
    void OnVolumeChanged(int32_t unused);
    void OnFlagsChanged(int32_t unused);
    void OnTracesChanged(int32_t unused);
    void OnCloudsChanged(int32_t unused);
    void OnWrLineChanged(int32_t unused);
    void OnLrLineChanged(int32_t unused);
    void OnPbLineChanged(int32_t unused);
    void OnLeadLineChanged(int32_t unused);
    void OnQualifyLineChanged(int32_t unused);
    void OnRoundingChanged(int32_t unused);
    void OnProxyUseChanged(int32_t unused = 0);
    void OnProxyAddressChanged(int32_t unused = 0);
    void OnProxyPortChanged(int32_t unused = 0);
    void OnBack(int32_t unused);

    CMSlider* GetSlider(settings_file::Slider slider) const { return m_sliders[slider].Get(); }
    CMLabel* GetValueText(settings_file::Slider slider) const { return m_values[slider].Get(); }
    CMCheckBox* GetBox(settings_file::Box box) const { return m_boxes[box].Get(); }
    CMLabel* GetBoxLabel(settings_file::Box box) const { return m_boxLabels[box].Get(); }
    CMEditBox* GetAddressBox() const { return m_address.Get(); }
    CMEditBox* GetPortBox() const { return m_port.Get(); }
    CMLabel* GetAddressLabel() const { return m_addressLabel.Get(); }
    CMLabel* GetPortLabel() const { return m_portLabel.Get(); }
    CMTextButton* GetBackButton() const { return m_back.Get(); }
    CMTextButton* GetDefaultsButton() const { return m_defaults.Get(); }
    settings_file::CMValues GetValues() const;

private:
    void SetSlider(settings_file::Slider slider, float value) override;
    void SetBox(settings_file::Box box, bool ticked) override;
    void SetProxy(bool use, const std::u16string& address, const std::u16string& port) override;

    void AddHeading(float y, const char16_t* key);
    void AddSlider(settings_file::Slider slider, float y, const char16_t* key, float minimum, float maximum,
                   uint32_t positions, void (CMSettingsScreen::*handler)(int32_t));
    void AddBox(settings_file::Box box, float x, float y, const char16_t* key,
                void (CMSettingsScreen::*handler)(int32_t));
    // The values as the file would hold them, to tell a change.
    std::u16string DescribeShown() const;
    float Value(settings_file::Slider slider) const;
    bool Ticked(settings_file::Box box) const;
    // "(" + the value x scale with no decimals + suffix.
    void ShowValue(settings_file::Slider slider, float scale, const char16_t* suffix);
    void ApplyGamma();

    CMFrontEnd* m_owner;
    std::array<CMCountedPtr<CMLabel>, 6> m_headings;
    std::array<CMCountedPtr<CMLabel>, settings_file::kSliderCount> m_sliderLabels;
    std::array<CMCountedPtr<CMLabel>, settings_file::kSliderCount> m_values;
    std::array<CMCountedPtr<CMSlider>, settings_file::kSliderCount> m_sliders;
    std::array<CMCountedPtr<CMCheckBox>, settings_file::kBoxCount> m_boxes;
    std::array<CMCountedPtr<CMLabel>, settings_file::kBoxCount> m_boxLabels;
    CMCountedPtr<CMLabel> m_addressLabel;
    CMCountedPtr<CMEditBox> m_address;
    CMCountedPtr<CMLabel> m_portLabel;
    CMCountedPtr<CMEditBox> m_port;
    CMCountedPtr<CMTextButton> m_back;
    CMCountedPtr<CMTextButton> m_defaults;
    uint32_t m_headingCount = 0;
    // The values when the screen was pushed (DescribeShown).
    std::u16string m_pushedState;
};
