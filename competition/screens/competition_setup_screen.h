/*
 * Declares a menu screen that edits one event's settings through its own controls and also listens
 * to a file list. Open takes the hill, the settings and the event index before the push. After
 * that, control arrives through the handlers, which take an int32_t that is either unused by
 * default or the index of a round or weather row. Controls that repeat per round or per weather
 * row sit in arrays, so that index selects the control. The controls are held by counted pointers,
 * while the front end, the settings and the list are plain pointers that keep nothing alive.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "gui/menu_screen.h"

// These names are enough because the header only holds and returns pointers to the controls. Code
// that calls into a control got from a getter must include that control's own header.
class CMBoundDropDownList;
class CMCheckBox;
class CMCheckList;
class CMCheckListRow;
class CMCompetitionSettings;
class CMDateField;
class CMDropDownList;
class CMEditBox;
class CMFrontEnd;
class CMLabel;
class CMSlider;
class CMTextButton;
class CMTimeField;
class CMWindMeter;

// The competition setup: the settings of one calendar event (start
// order, qualification, rounds and entrants, cups, date, time, weather, bib,
// fixed wind). The calendar editor opens it for an event; leaving it always
// writes the controls back into that event's settings.
class CMCompetitionSetupScreen : public CMMenuScreen, public CMFileListListener
{
public:
    explicit CMCompetitionSetupScreen(CMFrontEnd* frontEnd);
    ~CMCompetitionSetupScreen() override;

    // The hill loader's and the cup reader's errors pass on before the
    // screen is pushed.
    void Open(const std::u16string& hillFile, bool custom, CMCompetitionSettings* settings, uint32_t eventIndex);
    void Apply();
    void SetStandardCupsText(const std::u16string& text);
    void FillCups();

    void OnPopped(PopArgument argument) override;
    // Being pushed or resumed does no work here, so neither refreshes the controls. Whatever they
    // should show has to be set by another call, such as Open before the push.
    void OnPushed() override {}
    void OnResumed() override {}
    void OnListChanged(CMFileList& list) override;

    // The defaulted, unnamed argument lets the same handler fit a callback that passes an int32_t
    // and also be called directly with no argument.
    void OnStartOrderChanged(int32_t = 0);
    void OnQualificationChanged(int32_t = 0);
    void UpdatePrequalification(int32_t = 0);
    void OnPrequalifiedCountChanged(int32_t = 0);
    void OnRoundsChanged(int32_t = 0);
    // No default here, because the index matters: it tells which round's control changed.
    void OnEntrantsChanged(int32_t round);
    void OnKnockoutChanged(int32_t round);
    void OnDateChanged(int32_t = 0);
    void OnTimeChanged(int32_t = 0);
    // The row is a Weather value, for example 2 for kCloudiness.
    void OnWeatherMoved(int32_t row);
    void OnWeatherPressed(int32_t row);
    void OnWindSpeedMoved(int32_t = 0);
    void OnWindDirectionMoved(int32_t = 0);
    // The bib list's every release; a pick goes on to OnBibPicked.
    void OnBibReleased(int32_t = 0);
    void OnBibPicked(int32_t = 0);
    void OnFixedWindChanged(int32_t = 0);
    void OnBack(int32_t);

    // The values double as indices into m_weather and kWeatherCount gives its size, here 4. A new
    // kind must go before kWeatherCount, or the array gets no row for it.
    enum Weather
    {
        kSnowiness,
        kPrecipitation,
        kCloudiness,
        kTurbidity,
        kWeatherCount
    };

    // What tests look at.
    CMCompetitionSettings* GetSettings() const { return m_settings; }
    const std::u16string& GetTitleText() const { return m_titleText; }
    // The getters hand out plain pointers without adding a count, so a caller must not keep one
    // beyond the life of the screen unless it takes its own count.
    CMDropDownList* GetStartOrderList() const { return m_startOrder.Get(); }
    CMDropDownList* GetRankingCupList() const { return m_rankingCups.Get(); }
    CMDropDownList* GetResultsList() const { return m_results.Get(); }
    CMCheckBox* GetQualificationBox() const { return m_qualification.Get(); }
    CMLabel* GetQualificationCaption() const { return m_qualificationCaption.Get(); }
    CMLabel* GetPrequalifiedCaption() const { return m_prequalifiedCaption.Get(); }
    CMEditBox* GetPrequalifiedCount() const { return m_prequalifiedCount.Get(); }
    CMDropDownList* GetPrequalifiedCups() const { return m_prequalifiedCups.Get(); }
    CMDropDownList* GetRoundsList() const { return m_rounds.Get(); }
    // Rounds count from 0. The at() call throws std::out_of_range for 4 or more, and a negative
    // index turns into a huge unsigned one and throws too.
    CMEditBox* GetEntrants(uint32_t round) const { return m_entrants.at(round).Get(); }
    // The valid range is one shorter than for GetEntrants: round 3 has an entrants box but no
    // knockout box, so it throws here.
    CMCheckBox* GetKnockout(uint32_t round) const { return m_knockout.at(round).Get(); }
    CMLabel* GetKnockoutCaption() const { return m_knockoutCaption.Get(); }
    CMLabel* GetCupsCaption() const { return m_cupsCaption.Get(); }
    CMCheckListRow* GetStandardCupsRow() const { return m_standardCups.Get(); }
    CMCheckList* GetCupList() const { return m_cupList.Get(); }
    CMDateField* GetDateField() const { return m_date.Get(); }
    CMTimeField* GetTimeField() const { return m_time.Get(); }
    CMSlider* GetWeatherSlider(uint32_t row) const { return m_weather.at(row).slider.Get(); }
    CMCheckBox* GetWeatherBox(uint32_t row) const { return m_weather.at(row).box.Get(); }
    CMLabel* GetWeatherValue(uint32_t row) const { return m_weather.at(row).value.Get(); }
    CMBoundDropDownList* GetBibList() const { return m_bibs.Get(); }
    CMCheckBox* GetBibBox() const { return m_bibBox.Get(); }
    CMCheckBox* GetFixedWindBox() const { return m_fixedWind.Get(); }
    CMSlider* GetWindSpeed() const { return m_windSpeed.Get(); }
    CMSlider* GetWindDirection() const { return m_windDirection.Get(); }
    CMLabel* GetWindDirectionValue() const { return m_windDirectionValue.Get(); }
    CMWindMeter* GetWindMeter() const { return m_windMeter.Get(); }
    CMLabel* GetNotice() const { return m_notice.Get(); }

private:
    // Keeps the four controls of one weather kind together, so a single index reaches them all.
    struct WeatherRow
    {
        CMCountedPtr<CMLabel> caption;
        CMCountedPtr<CMLabel> value;
        CMCountedPtr<CMSlider> slider;
        CMCountedPtr<CMCheckBox> box;
    };
    CMLabel* MakeLabel(float x, float y, const std::u16string& text, bool right);
    CMEditBox* MakeNumberBox(float x, float y);
    bool IsIndividual() const;
    void SetCountText(CMEditBox& box, uint32_t value, bool notify);
    void Listen(bool on);

    // Unlike the plain fields below, this one has no initial value, so the constructor has to set
    // it.
    CMFrontEnd* m_owner;
    // Null at first and not counted, so the settings must outlive every use the screen makes of
    // them.
    CMCompetitionSettings* m_settings = nullptr;
    bool m_flyingHill = false;
    // Until other limits are set, the two bounds span the whole day, 0 to 24.
    float m_earliestHour = 0.0f;
    float m_latestHour = 24.0f;
    CMFileList* m_listening = nullptr;
    std::u16string m_titleText;

    // Members are destroyed in reverse order, after the destructor's body and before the base
    // classes. Each pointer then drops its count, so a control lives on only if something else
    // still holds it.
    CMCountedPtr<CMLabel> m_startOrderCaption;
    CMCountedPtr<CMDropDownList> m_startOrder;
    CMCountedPtr<CMDropDownList> m_rankingCups;
    CMCountedPtr<CMDropDownList> m_results;
    CMCountedPtr<CMCheckBox> m_qualification;
    CMCountedPtr<CMLabel> m_qualificationCaption;
    CMCountedPtr<CMLabel> m_prequalifiedCaption;
    CMCountedPtr<CMEditBox> m_prequalifiedCount;
    CMCountedPtr<CMDropDownList> m_prequalifiedCups;
    CMCountedPtr<CMLabel> m_roundsCaption;
    CMCountedPtr<CMDropDownList> m_rounds;
    CMCountedPtr<CMLabel> m_roundCaption;
    CMCountedPtr<CMLabel> m_entrantsCaption;
    CMCountedPtr<CMLabel> m_knockoutCaption;
    std::array<CMCountedPtr<CMLabel>, 4> m_roundNumbers;
    std::array<CMCountedPtr<CMEditBox>, 4> m_entrants;
    // One fewer than the entrants boxes: indices 0 to 2 only.
    std::array<CMCountedPtr<CMCheckBox>, 3> m_knockout;
    CMCountedPtr<CMLabel> m_cupsCaption;
    CMCountedPtr<CMCheckListRow> m_standardCups;
    CMCountedPtr<CMCheckList> m_cupList;
    CMCountedPtr<CMTextButton> m_back;

    CMCountedPtr<CMLabel> m_dateCaption;
    CMCountedPtr<CMDateField> m_date;
    CMCountedPtr<CMLabel> m_timeCaption;
    CMCountedPtr<CMTimeField> m_time;
    std::array<WeatherRow, kWeatherCount> m_weather;
    CMCountedPtr<CMLabel> m_bibCaption;
    CMCountedPtr<CMBoundDropDownList> m_bibs;
    CMCountedPtr<CMCheckBox> m_bibBox;
    CMCountedPtr<CMCheckBox> m_fixedWind;
    CMCountedPtr<CMLabel> m_fixedWindCaption;
    CMCountedPtr<CMLabel> m_windSpeedCaption;
    CMCountedPtr<CMLabel> m_windSpeedValue;
    CMCountedPtr<CMSlider> m_windSpeed;
    CMCountedPtr<CMLabel> m_windDirectionCaption;
    CMCountedPtr<CMLabel> m_windDirectionValue;
    CMCountedPtr<CMSlider> m_windDirection;
    CMCountedPtr<CMWindMeter> m_windMeter;
    CMCountedPtr<CMLabel> m_notice;
};
