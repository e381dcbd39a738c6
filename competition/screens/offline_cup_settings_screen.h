#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/counted_ptr.h"
#include "gui/menu_screen.h"

class CMBoundDropDownList;
class CMCheckBox;
class CMDateField;
class CMFrontEnd;
class CMLabel;
class CMOfflineGameSettings;
class CMSlider;
class CMTextButton;

// The settings of the next season ("Settings.xml" of "Hovarin\
// Offline Game"), or of the running one in runtime mode ("Hovarin\Runtime").
// Read when pushed, written when popped. The running season's file that
// cannot be read is told, left as it is and not written: the screen shows
// no settings then.
class CMOfflineCupSettingsScreen : public CMMenuScreen
{
public:
    explicit CMOfflineCupSettingsScreen(CMFrontEnd* frontEnd);
    ~CMOfflineCupSettingsScreen() override;

    // The settings file of the front end's current mode.
    std::u16string GetSettingsPath() const;

    void OnPushed() override;
    void OnPopped(PopArgument argument) override;
    // Fills the controls from the file; a missing file gives the defaults.
    // Other errors pass on with the defaults shown.
    void Load(const std::u16string& path);
    void Save(const std::u16string& path);
    // The settings as the controls show them.
    CMOfflineGameSettings GetShownSettings() const;

    void OnStartDateChanged(int32_t);
    void OnFinishDateChanged(int32_t);
    void OnDelayChanged(int32_t);
    void OnBiasChanged(int32_t);
    void OnGateCompensationChanged(int32_t);
    void OnBack(int32_t);

    CMDateField* GetStartDateField() const { return m_startDate.Get(); }
    CMDateField* GetFinishDateField() const { return m_finishDate.Get(); }
    CMSlider* GetDelaySlider() const { return m_delay.Get(); }
    CMSlider* GetBiasSlider() const { return m_bias.Get(); }
    CMLabel* GetDelayLabel() const { return m_delayValue.Get(); }
    CMLabel* GetBiasLabel() const { return m_biasValue.Get(); }
    // The captions above the sliders.
    CMLabel* GetDelayCaption() const { return m_delayLabel.Get(); }
    CMLabel* GetBiasCaption() const { return m_biasLabel.Get(); }
    CMBoundDropDownList* GetBibList() const { return m_bibs.Get(); }
    enum Box : uint32_t
    {
        kVariableWind,
        kWindCompensation,
        kGateCompensation,
        kDescendingBibs,
        kQualificationOrder,
        kBoxCount
    };
    CMCheckBox* GetBox(Box box) const { return m_boxes[box].Get(); }
    CMLabel* GetBoxLabel(Box box) const { return m_boxLabels[box].Get(); }
    bool IsSeasonSettingsUnread() const { return m_unreadSeason; }
    // Whether the controls show other settings than were read (or, for a
    // file that was away, than the defaults shown): only then does the pop
    // write them.
    bool IsChanged() const;

private:
    CMLabel* MakeLabel(float x, float y, const std::u16string& text, bool right);
    void CheckDate(CMDateField& field);
    // Load for the running season's file, which must be there.
    void LoadSeasonSettings(const std::u16string& path);
    // Hides the settings and their captions while the running season's
    // file cannot be read.
    void SetSeasonSettingsUnread(bool unread);

    CMFrontEnd* m_owner;
    CMCountedPtr<CMLabel> m_startLabel;
    CMCountedPtr<CMDateField> m_startDate;
    CMCountedPtr<CMLabel> m_finishLabel;
    CMCountedPtr<CMDateField> m_finishDate;
    CMCountedPtr<CMLabel> m_delayLabel;
    CMCountedPtr<CMLabel> m_delayValue;
    CMCountedPtr<CMSlider> m_delay;
    CMCountedPtr<CMLabel> m_biasLabel;
    CMCountedPtr<CMLabel> m_biasValue;
    CMCountedPtr<CMSlider> m_bias;
    CMCountedPtr<CMLabel> m_bibLabel;
    CMCountedPtr<CMBoundDropDownList> m_bibs;
    CMCountedPtr<CMLabel> m_boxLabels[kBoxCount];
    CMCountedPtr<CMCheckBox> m_boxes[kBoxCount];
    CMCountedPtr<CMTextButton> m_back;
    bool m_unreadSeason = false;
    // The settings the controls showed once read.
    std::unique_ptr<CMOfflineGameSettings> m_shown;
};
