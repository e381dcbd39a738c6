#include "competition/screens/competition_setup_screen.h"

#include <algorithm>
#include <cmath>

#include "competition/screens/calendar_screen.h"
#include "core/date.h"
#include "core/display_settings.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "core/time_of_day.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "frontend/front_end.h"
#include "frontend/unread_hill.h"
#include "gui/buttons.h"
#include "gui/check_box.h"
#include "gui/drop_down_list.h"
#include "gui/edit_box.h"
#include "gui/label.h"
#include "gui/row_list.h"
#include "gui/sliders.h"
#include "gui/typed_fields.h"
#include "gui/widget_sheet.h"
#include "gui/wind_widgets.h"
#include "hill/hill.h"
#include "hill/hill_name.h"
#include "jumpers/season/competition_settings.h"
#include "jumpers/season/cup.h"

namespace
{

constexpr uint32_t kMissingColour = 0xFF3333u;
constexpr const char16_t* kDigits = u"0123456789";
// The boxes hold three digits: a larger stored count (-1 admits everyone)
// shows as the largest they can hold, not as its first three digits.
constexpr uint32_t kLargestCount = 999;
// The size of the captions, and the room left between the qualification
// caption and the prequalified caption beside it so that they read as two.
constexpr float kCaptionSize = 24.0f;
constexpr float kCaptionGap = 12.0f;

float Pi()
{
    return 4.0f * std::atan2(1.0f, 1.0f);
}

// An empty box counts 0 (the reader refuses the empty text).
uint32_t BoxValue(const CMEditBox& box)
{
    const std::u16string text = box.GetText();
    if (text.empty())
        return 0;
    try
    {
        return TextToUnsignedDecimal(text);
    }
    catch (const CMException&)
    {
        return 0;
    }
}

// A field's text as a date or time, or none: the fields are normalised as
// they change, but a text the handlers have not seen yet must not end Apply.
template <typename Value> std::u16string Checked(const std::u16string& text)
{
    if (text.empty())
        return text;
    try
    {
        return Value::Parse(text).ToText();
    }
    catch (const CMException&)
    {
        return std::u16string();
    }
}

} // namespace

CMCompetitionSetupScreen::CMCompetitionSetupScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd), m_owner(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    const float f = DeviceOf(windowManager)->GetUiScale();

    // Left column.
    m_startOrderCaption.Reset(MakeLabel(50.0f, 160.0f, texts.GetText(u"ORDER"), false));
    m_startOrder.Reset(new CMDropDownList(windowManager, 50.0f, 190.0f, 150.0f, 10, false, 30.0f, 30.0f));
    for (const char16_t* key : {LanguageKey(u"ORDER-RANKING"), LanguageKey(u"ORDER-RESULTS"), LanguageKey(u"ORDER-CUSTOM"),
                              LanguageKey(u"ORDER-RANDOM")})
        m_startOrder->AddItem(texts.GetText(key));
    m_rankingCups.Reset(new CMDropDownList(windowManager, 220.0f, 190.0f, 250.0f, 10, false, 30.0f, 30.0f));
    m_results.Reset(new CMDropDownList(windowManager, 220.0f, 190.0f, 250.0f, 10, false, 30.0f, 30.0f));
    m_qualification.Reset(new CMCheckBox(windowManager, 50.0f, 250.0f, 25.0f, 25.0f));
    m_qualificationCaption.Reset(MakeLabel(50.0f + 35.0f / f, 250.0f, texts.GetText(u"QUAL"), false));
    m_prequalifiedCaption.Reset(MakeLabel(220.0f, 250.0f, texts.GetText(u"PREQUAL"), false));
    m_prequalifiedCount.Reset(MakeNumberBox(220.0f, 280.0f));
    m_prequalifiedCups.Reset(new CMDropDownList(windowManager, 280.0f, 280.0f, 190.0f, 10, false, 30.0f, 30.0f));
    m_roundsCaption.Reset(MakeLabel(50.0f, 320.0f, texts.GetText(u"CS-ROUNDS"), false));
    m_rounds.Reset(new CMDropDownList(windowManager, 50.0f, 350.0f, 50.0f, 10, false, 30.0f, 30.0f));
    for (uint32_t i = 1; i <= 4; ++i)
        m_rounds->AddItem(UnsignedToText(i));
    m_roundCaption.Reset(MakeLabel(50.0f, 390.0f, texts.GetText(u"CS-ROUND"), false));
    m_entrantsCaption.Reset(MakeLabel(60.0f, 430.0f, texts.GetText(u"CS-ENTRANTS"), false));
    m_knockoutCaption.Reset(MakeLabel(60.0f, 465.0f, texts.GetText(u"CS-KO"), false));
    for (uint32_t i = 0; i < 4; ++i)
    {
        const float x = 220.0f + 60.0f * static_cast<float>(i);
        m_roundNumbers[i].Reset(MakeLabel(x, 390.0f, UnsignedToText(i + 1), false));
        m_entrants[i].Reset(MakeNumberBox(x, 430.0f));
        if (i < 3)
            m_knockout[i].Reset(new CMCheckBox(windowManager, x, 465.0f, 25.0f, 25.0f));
    }
    m_cupsCaption.Reset(MakeLabel(50.0f, 510.0f, texts.GetText(u"CMPCUPS"), false));
    m_standardCups.Reset(new CMCheckListRow(windowManager, 420.0f, 30.0f, std::u16string(), std::u16string(), false));
    m_standardCups->SetPosition(50.0f, 540.0f);
    m_cupList.Reset(new CMCheckList(windowManager, 50.0f, 580.0f, 420.0f, 20.0f, 210.0f, 30.0f));
    m_back.Reset(new CMTextButton(windowManager, texts.GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));

    // Right column.
    m_dateCaption.Reset(MakeLabel(550.0f, 160.0f, texts.GetText(u"PST001"), false));
    m_date.Reset(new CMDateField(windowManager, 550.0f, 190.0f, 100.0f, 30.0f));
    m_timeCaption.Reset(MakeLabel(550.0f, 220.0f, texts.GetText(u"PST002"), false));
    m_time.Reset(new CMTimeField(windowManager, 550.0f, 250.0f, 100.0f, 30.0f));
    struct WeatherPlace
    {
        const char16_t* key;
        float y;
        float minimum, maximum;
        uint32_t steps;
        float initial;
    };
    const WeatherPlace places[kWeatherCount] = {
        {LanguageKey(u"PST005"), 290.0f, 0.0f, 1.0f, 101, 1.0f},
        {LanguageKey(u"PST004"), 345.0f, 0.0f, 1.0f, 101, 0.0f},
        {LanguageKey(u"PST008"), 400.0f, 0.0f, 1.0f, 101, 0.5f},
        {LanguageKey(u"PST003"), 455.0f, 2.0f, 100.0f, 197, 5.0f},
    };
    for (uint32_t i = 0; i < kWeatherCount; ++i)
    {
        const WeatherPlace& place = places[i];
        WeatherRow& row = m_weather[i];
        row.caption.Reset(MakeLabel(550.0f, place.y, texts.GetText(place.key), false));
        row.value.Reset(MakeLabel(975.0f, place.y, std::u16string(), true));
        row.slider.Reset(
            new CMSlider(windowManager, 550.0f, place.y + 30.0f, 425.0f, place.minimum, place.maximum, place.steps));
        row.box.Reset(new CMCheckBox(windowManager, 985.0f, place.y + 22.0f, 25.0f, 25.0f));
    }
    m_bibCaption.Reset(MakeLabel(550.0f, 530.0f, texts.GetText(u"CMPBIB"), false));
    m_bibs.Reset(new CMBoundDropDownList(windowManager, 550.0f, 560.0f, 300.0f, 10, false));
    m_bibs->SetFixedList(frontEnd->GetBibFiles());
    m_bibBox.Reset(new CMCheckBox(windowManager, 870.0f, 560.0f, 25.0f, 25.0f));
    m_fixedWind.Reset(new CMCheckBox(windowManager, 550.0f, 610.0f, 25.0f, 25.0f));
    m_fixedWindCaption.Reset(MakeLabel(550.0f + 35.0f / f, 610.0f, texts.GetText(u"SETWIND"), false));
    m_windSpeedCaption.Reset(MakeLabel(550.0f, 645.0f, texts.GetText(u"PST006"), false));
    m_windSpeedValue.Reset(MakeLabel(975.0f, 645.0f, std::u16string(), true));
    m_windSpeed.Reset(new CMSlider(windowManager, 550.0f, 675.0f, 425.0f, 0.0f, 2.0f, 21));
    m_windDirectionCaption.Reset(MakeLabel(550.0f, 700.0f, texts.GetText(u"PST007"), false));
    m_windDirectionValue.Reset(MakeLabel(975.0f, 700.0f, std::u16string(), true));
    m_windDirection.Reset(new CMSlider(windowManager, 550.0f, 730.0f, 425.0f, 0.0f, 360.0f, 361));
    m_windMeter.Reset(new CMWindMeter(windowManager, 895.0f, 684.0f));
    m_notice.Reset(new CMLabel(windowManager, 550.0f, 755.0f, texts.GetText(u"NORECS"), kDefaultFont, 20.0f,
                               kMissingColour, 1.0f, 1.0f, 0u, 0, -1.0f, -1.0f));

    for (CMUiElement* child :
         {static_cast<CMUiElement*>(m_startOrderCaption.Get()), static_cast<CMUiElement*>(m_qualification.Get()),
          static_cast<CMUiElement*>(m_qualificationCaption.Get()),
          static_cast<CMUiElement*>(m_prequalifiedCaption.Get()),
          static_cast<CMUiElement*>(m_prequalifiedCount.Get()), static_cast<CMUiElement*>(m_roundsCaption.Get()),
          static_cast<CMUiElement*>(m_roundCaption.Get()), static_cast<CMUiElement*>(m_entrantsCaption.Get()),
          static_cast<CMUiElement*>(m_knockoutCaption.Get())})
        AddChild(child);
    for (uint32_t i = 0; i < 4; ++i)
    {
        AddChild(m_roundNumbers[i].Get());
        AddChild(m_entrants[i].Get());
        if (i < 3)
            AddChild(m_knockout[i].Get());
    }
    for (CMUiElement* child :
         {static_cast<CMUiElement*>(m_cupsCaption.Get()), static_cast<CMUiElement*>(m_standardCups.Get()),
          static_cast<CMUiElement*>(m_cupList.Get()), static_cast<CMUiElement*>(m_back.Get()),
          static_cast<CMUiElement*>(m_dateCaption.Get()), static_cast<CMUiElement*>(m_date.Get()),
          static_cast<CMUiElement*>(m_timeCaption.Get()), static_cast<CMUiElement*>(m_time.Get())})
        AddChild(child);
    for (WeatherRow& row : m_weather)
    {
        AddChild(row.caption.Get());
        AddChild(row.value.Get());
        AddChild(row.slider.Get());
        AddChild(row.box.Get());
    }
    for (CMUiElement* child :
         {static_cast<CMUiElement*>(m_bibCaption.Get()), static_cast<CMUiElement*>(m_bibBox.Get()),
          static_cast<CMUiElement*>(m_fixedWind.Get()), static_cast<CMUiElement*>(m_fixedWindCaption.Get()),
          static_cast<CMUiElement*>(m_windSpeedCaption.Get()), static_cast<CMUiElement*>(m_windSpeedValue.Get()),
          static_cast<CMUiElement*>(m_windSpeed.Get()), static_cast<CMUiElement*>(m_windDirectionCaption.Get()),
          static_cast<CMUiElement*>(m_windDirectionValue.Get()), static_cast<CMUiElement*>(m_windDirection.Get()),
          static_cast<CMUiElement*>(m_windMeter.Get()), static_cast<CMUiElement*>(m_notice.Get()),
          // The lists open over what lies below them: added last, lower first.
          static_cast<CMUiElement*>(m_bibs.Get()), static_cast<CMUiElement*>(m_rounds.Get()),
          static_cast<CMUiElement*>(m_prequalifiedCups.Get()), static_cast<CMUiElement*>(m_results.Get()),
          static_cast<CMUiElement*>(m_rankingCups.Get()), static_cast<CMUiElement*>(m_startOrder.Get())})
        AddChild(child);

    m_startOrder->Connect(CMUiEvent::kChange, this, &CMCompetitionSetupScreen::OnStartOrderChanged, 0);
    m_qualification->Connect(CMUiEvent::kChange, this, &CMCompetitionSetupScreen::OnQualificationChanged, 0);
    m_prequalifiedCount->Connect(CMUiEvent::kChange, this,
                                 &CMCompetitionSetupScreen::OnPrequalifiedCountChanged, 0);
    m_rounds->Connect(CMUiEvent::kChange, this, &CMCompetitionSetupScreen::OnRoundsChanged, 0);
    for (int32_t i = 0; i < 4; ++i)
    {
        m_entrants[static_cast<size_t>(i)]->Connect(CMUiEvent::kChange, this,
                                                    &CMCompetitionSetupScreen::OnEntrantsChanged, i);
        if (i < 3)
            m_knockout[static_cast<size_t>(i)]->Connect(CMUiEvent::kChange, this,
                                                        &CMCompetitionSetupScreen::OnKnockoutChanged, i);
    }
    m_date->Connect(CMUiEvent::kChange, this, &CMCompetitionSetupScreen::OnDateChanged, 0);
    m_time->Connect(CMUiEvent::kChange, this, &CMCompetitionSetupScreen::OnTimeChanged, 0);
    for (int32_t i = 0; i < kWeatherCount; ++i)
    {
        CMSlider& slider = *m_weather[static_cast<size_t>(i)].slider;
        slider.Connect(CMUiEvent::kChanging, this, &CMCompetitionSetupScreen::OnWeatherMoved, i);
        slider.Connect(CMUiEvent::kPress, this, &CMCompetitionSetupScreen::OnWeatherPressed, i);
    }
    m_windSpeed->Connect(CMUiEvent::kChanging, this, &CMCompetitionSetupScreen::OnWindSpeedMoved, 0);
    m_windDirection->Connect(CMUiEvent::kChanging, this, &CMCompetitionSetupScreen::OnWindDirectionMoved, 0);
    m_bibs->Connect(CMUiEvent::kClick, this, &CMCompetitionSetupScreen::OnBibReleased, 0);
    m_fixedWind->Connect(CMUiEvent::kChange, this, &CMCompetitionSetupScreen::OnFixedWindChanged, 0);
    m_back->Connect(CMUiEvent::kClick, this, &CMCompetitionSetupScreen::OnBack, 0);

    for (uint32_t i = 0; i < kWeatherCount; ++i)
    {
        m_weather[i].slider->SetValue(places[i].initial);
        OnWeatherMoved(static_cast<int32_t>(i));
    }
    m_windSpeed->SetValue(1.0f);
    m_windDirection->SetValue(180.0f);
    OnWindSpeedMoved();
    OnWindDirectionMoved();
    m_bibs->SelectValue(u"Default", false);
    for (CMUiElement* wind :
         {static_cast<CMUiElement*>(m_windSpeedCaption.Get()), static_cast<CMUiElement*>(m_windSpeedValue.Get()),
          static_cast<CMUiElement*>(m_windSpeed.Get()), static_cast<CMUiElement*>(m_windDirectionCaption.Get()),
          static_cast<CMUiElement*>(m_windDirectionValue.Get()), static_cast<CMUiElement*>(m_windDirection.Get()),
          static_cast<CMUiElement*>(m_windMeter.Get()), static_cast<CMUiElement*>(m_notice.Get())})
        wind->SetVisible(false);
}

CMCompetitionSetupScreen::~CMCompetitionSetupScreen()
{
    Listen(false);
    m_bibs->Unbind();
    RemoveAllChildren();
}

CMLabel* CMCompetitionSetupScreen::MakeLabel(float x, float y, const std::u16string& text, bool right)
{
    return new CMLabel(GetWindowManager(), x, y, text, kDefaultFont, kCaptionSize, 0xFFFF77u, 1.0f, 1.0f,
                       right ? 2u : 0u, 0, -1.0f, -1.0f);
}

CMEditBox* CMCompetitionSetupScreen::MakeNumberBox(float x, float y)
{
    auto* box = new CMEditBox(GetWindowManager(), 3, x, y, 50.0f, 30.0f, u"");
    box->SetAllowedCharacters(kDigits);
    // The largest count is read whole instead of scrolling its first digit
    // out of the narrow field.
    box->FitText(UnsignedToText(kLargestCount));
    return box;
}

bool CMCompetitionSetupScreen::IsIndividual() const
{
    return m_settings == nullptr || m_settings->GetType() == 0;
}

void CMCompetitionSetupScreen::SetCountText(CMEditBox& box, uint32_t value, bool notify)
{
    box.SetText(UnsignedToText(std::min(value, kLargestCount)), notify);
}

void CMCompetitionSetupScreen::Listen(bool on)
{
    if (m_listening != nullptr)
        m_listening->RemoveListener(this);
    // The list itself: the front end's cup list changes with runtime mode.
    m_listening = on ? m_owner->GetCupFiles() : nullptr;
    if (m_listening != nullptr)
        m_listening->AddListener(this);
}

void CMCompetitionSetupScreen::Open(const std::u16string& hillFile, bool custom, CMCompetitionSettings* settings,
                                    uint32_t eventIndex)
{
    {
        CMCountedPtr<CMHill> hill(new CMHill());
        LoadHillTellingTheFile(*GetWindowManager()->GetLanguageTable(), *hill, hillFile, custom,
                               GetVisibilitySetting(), true);
        m_earliestHour = hill->GetMinHour();
        m_latestHour = hill->GetMaxHour();
    }
    m_settings = settings;
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    const CMHillName name(hillFile, custom);
    const uint32_t type = settings->GetType();
    const bool individual = type == 0;
    m_titleText = texts.GetText(u"CSTIT") + u" - " + name.GetDisplayName() + u" / " +
                  (type == 1   ? texts.GetText(u"MODTEAM")
                   : type == 2 ? texts.GetText(u"MODSUPER")
                               : texts.GetText(u"MODIND"));
    SetTitle(m_titleText);
    m_flyingHill = name.IsFlyingHill();
    m_bibs->Bind(m_owner->GetCustomBibFiles());
    Listen(true);
    FillCups();

    m_date->SetText(settings->GetDate() != nullptr ? settings->GetDate()->ToText() : std::u16string(), true);
    m_time->SetText(settings->GetTime() != nullptr ? settings->GetTime()->ToText() : std::u16string(), true);

    m_qualification->SetChecked(settings->HasQualificationRound());
    SetCountText(*m_prequalifiedCount, settings->GetPrequalifiedCount(), true);
    if (!m_prequalifiedCups->SelectByKey(settings->GetPrequalifiedCup()))
        m_prequalifiedCups->SetCustomText(settings->GetPrequalifiedCup() + u"?", settings->GetPrequalifiedCup());

    static const int32_t kOrderIndex[] = {3, 2, 0, 1};
    const uint32_t order = settings->GetStartOrder();
    // The change is handled here, at once: reported after Open, it would
    // replace the stored cup or competition selected below by the default.
    m_startOrder->Disconnect(CMUiEvent::kChange, this, &CMCompetitionSetupScreen::OnStartOrderChanged);
    m_startOrder->Select(order < 4 ? kOrderIndex[order] : 0);
    m_startOrder->Connect(CMUiEvent::kChange, this, &CMCompetitionSetupScreen::OnStartOrderChanged, 0);
    OnStartOrderChanged();
    if (!m_rankingCups->SelectByKey(settings->GetStartOrderCup()))
        m_rankingCups->SetCustomText(settings->GetStartOrderCup() + u"?", settings->GetStartOrderCup());

    m_results->Clear();
    if (auto* calendar = dynamic_cast<CMCalendarScreen*>(m_owner->GetScreen(ScreenId::Calendar)))
    {
        for (uint32_t k = std::min(eventIndex, calendar->GetEventCount()); k-- > 0;)
        {
            const bool earlierIndividual = calendar->GetEventSettings(k).GetType() == 0;
            if (earlierIndividual != individual)
                continue;
            const CMHillName earlier(calendar->GetEventHill(k), calendar->IsEventHillCustom(k));
            m_results->AddItem(earlier.GetDisplayName(), UnsignedToText(k + 1));
        }
    }
    if (!m_results->SelectByKey(UnsignedToText(settings->GetStartOrderCompetition())))
        m_results->SetCustomText(u"?", u"0");

    for (uint32_t i = 0; i < kWeatherCount; ++i)
    {
        static float (CMCompetitionSettings::*const values[])() const = {
            &CMCompetitionSettings::GetSnowiness, &CMCompetitionSettings::GetPrecipitation,
            &CMCompetitionSettings::GetCloudiness, &CMCompetitionSettings::GetTurbidity};
        static bool (CMCompetitionSettings::*const enabled[])() const = {
            &CMCompetitionSettings::IsSnowinessEnabled, &CMCompetitionSettings::IsPrecipitationEnabled,
            &CMCompetitionSettings::IsCloudinessEnabled, &CMCompetitionSettings::IsTurbidityEnabled};
        m_weather[i].slider->SetValue((settings->*values[i])());
        m_weather[i].box->SetChecked((settings->*enabled[i])());
    }
    m_bibs->SelectValue(settings->GetBibName(), settings->IsBibCustom());
    m_bibBox->SetChecked(settings->IsBibEnabled());
    m_fixedWind->SetChecked(settings->IsWindEnabled());
    m_windSpeed->SetValue(settings->GetWindSpeed());
    m_windDirection->SetValue(settings->GetWindDirection());

    m_qualificationCaption->SetText(individual ? texts.GetText(u"QUAL") : texts.GetText(u"TST001"));
    // "Qualification" is wider in our font than the room before the
    // prequalified caption: it is written smaller where it must.
    m_qualificationCaption->SetTextSizeInPlace(kCaptionSize);
    m_qualificationCaption->FitTextBefore(m_prequalifiedCaption->GetX() - kCaptionGap);
    for (CMUiElement* control :
         {static_cast<CMUiElement*>(m_prequalifiedCaption.Get()),
          static_cast<CMUiElement*>(m_prequalifiedCount.Get()),
          static_cast<CMUiElement*>(m_prequalifiedCups.Get()), static_cast<CMUiElement*>(m_roundsCaption.Get()),
          static_cast<CMUiElement*>(m_rounds.Get()), static_cast<CMUiElement*>(m_roundCaption.Get()),
          static_cast<CMUiElement*>(m_entrantsCaption.Get()), static_cast<CMUiElement*>(m_knockoutCaption.Get())})
        control->SetVisible(individual);
    for (uint32_t i = 0; i < 4; ++i)
    {
        m_roundNumbers[i]->SetVisible(individual);
        m_entrants[i]->SetVisible(individual);
        if (i < 3)
            m_knockout[i]->SetVisible(individual);
    }
    const float y = individual ? 510.0f : 310.0f;
    m_cupsCaption->SetPosition(m_cupsCaption->GetX(), y);
    m_standardCups->SetPosition(m_standardCups->GetX(), y + 30.0f);
    m_cupList->SetPosition(m_cupList->GetX(), y + 70.0f);

    if (individual)
    {
        const uint32_t rounds = settings->GetRoundCount();
        m_rounds->Select(rounds >= 1 && rounds <= 4 ? static_cast<int32_t>(rounds) - 1 : 0);
        for (uint32_t i = 0; i < 4; ++i)
            SetCountText(*m_entrants[i], static_cast<uint32_t>(settings->GetRoundEntrants(i)), true);
        for (uint32_t i = 0; i < 3; ++i)
            m_knockout[i]->SetChecked(settings->GetKnockout(i));
    }
    OnRoundsChanged();
}

void CMCompetitionSetupScreen::SetStandardCupsText(const std::u16string& text)
{
    // The three standard cups of a flying hill are wider than the row in our
    // font: smaller letters keep them out of the right-hand column.
    CMLabel* label = m_standardCups->GetLabel();
    label->SetText(text);
    label->SetTextSize(label->GetSizeToFit(text, 24.0f, m_standardCups->GetWidth() - label->GetX()));
}

void CMCompetitionSetupScreen::FillCups()
{
    if (m_settings == nullptr)
        return;
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    const bool individual = IsIndividual();
    m_cupList->Clear();
    m_rankingCups->Clear();
    m_prequalifiedCups->Clear();
    if (individual)
    {
        for (CMDropDownList* list : {m_rankingCups.Get(), m_prequalifiedCups.Get()})
        {
            list->AddItem(texts.GetText(u"CUP-WC"), u":WC");
            list->AddItem(texts.GetText(u"CUP-SFWC"), u":SFWC");
        }
        std::u16string standard = texts.GetText(u"CUP-WC");
        if (m_flyingHill)
            standard += u" / " + texts.GetText(u"CUP-SFWC");
        SetStandardCupsText(standard + u" / " + texts.GetText(u"CUP-NC"));
    }
    else
    {
        m_rankingCups->AddItem(texts.GetText(u"CUP-NC"), u":NC");
        SetStandardCupsText(texts.GetText(u"CUP-NC"));
    }
    m_standardCups->SetChecked(m_settings->UsesDefaultCups());

    auto ticked = [this](const std::u16string& id)
    {
        for (uint32_t i = 0; i < m_settings->GetCupCount(); ++i)
            if (m_settings->GetCup(i) == id)
                return true;
        return false;
    };
    auto addMissing = [this](const std::u16string& caption, const std::u16string& key)
    {
        auto* row = dynamic_cast<CMCheckListRow*>(m_cupList->AddRow(caption + u"?", key, true));
        if (row != nullptr)
            row->GetLabel()->SetColour(kMissingColour);
    };
    const CMFileList& cups = *m_owner->GetCupFiles();
    std::vector<std::u16string> unreadable;
    for (uint32_t i = 0; i < cups.GetCount(); ++i)
    {
        const std::u16string& name = cups.GetName(i);
        const std::u16string caption = DecodeFileName(name);
        CMCup cup;
        try
        {
            cup.Load(cups.GetPath(name));
        }
        catch (const CMException&)
        {
            // Treated as a missing cup: a ticked one stays listed (red, "?")
            // so that Apply keeps it; the rest of the list still fills.
            unreadable.push_back(name);
            continue;
        }
        const uint32_t type = cup.GetType();
        if (type == 1 && !individual)
            m_rankingCups->AddItem(caption, name);
        else if (type == 0 && individual)
        {
            m_rankingCups->AddItem(caption, name);
            m_prequalifiedCups->AddItem(caption, name);
        }
        const bool on = ticked(name);
        if (m_settings->CountsForCupType(type))
            m_cupList->AddRow(caption, name, on);
        else if (on)
            addMissing(caption, name);
    }
    bool missing = false;
    for (uint32_t i = 0; i < m_settings->GetCupCount(); ++i)
    {
        const std::u16string& id = m_settings->GetCup(i);
        const bool skipped = std::find(unreadable.begin(), unreadable.end(), id) != unreadable.end();
        if (cups.Contains(id) && !skipped)
            continue;
        addMissing(DecodeFileName(id), id);
        missing = true;
    }
    if (missing)
        m_cupList->Sort();
}

void CMCompetitionSetupScreen::OnListChanged(CMFileList& list)
{
    if (&list == m_owner->GetCupFiles())
        m_owner->RunTellingErrors([this] { FillCups(); });
}

void CMCompetitionSetupScreen::OnStartOrderChanged(int32_t)
{
    const int32_t index = m_startOrder->GetSelectedIndex();
    m_rankingCups->SetVisible(index == 0);
    m_results->SetVisible(index == 1);
    if (index == 0 && m_rankingCups->GetCount() > 0)
        m_rankingCups->Select(m_flyingHill && IsIndividual() && m_rankingCups->GetCount() > 1 ? 1 : 0);
    if (index == 1 && m_results->GetCount() > 0)
        m_results->Select(0);
}

void CMCompetitionSetupScreen::OnQualificationChanged(int32_t)
{
    if (IsIndividual())
        UpdatePrequalification();
}

void CMCompetitionSetupScreen::UpdatePrequalification(int32_t)
{
    if (!IsIndividual())
        return;
    const bool on = m_qualification->IsChecked();
    m_prequalifiedCaption->SetVisible(on);
    m_prequalifiedCount->SetVisible(on);
    OnPrequalifiedCountChanged();
}

void CMCompetitionSetupScreen::OnPrequalifiedCountChanged(int32_t)
{
    const uint32_t n = BoxValue(*m_prequalifiedCount);
    SetCountText(*m_prequalifiedCount, n, false);
    m_prequalifiedCups->SetVisible(IsIndividual() && m_qualification->IsChecked() && n > 0);
}

void CMCompetitionSetupScreen::OnRoundsChanged(int32_t)
{
    const bool individual = IsIndividual();
    const auto c = static_cast<uint32_t>(std::max(m_rounds->GetSelectedIndex(), 0));
    for (uint32_t i = 0; i < 4; ++i)
    {
        m_roundNumbers[i]->SetVisible(individual && i <= c);
        m_entrants[i]->SetVisible(individual && i <= c);
        if (i < 3)
            m_knockout[i]->SetVisible(individual && i < c);
    }
    m_knockoutCaption->SetVisible(individual && c >= 1);
    UpdatePrequalification();
}

void CMCompetitionSetupScreen::OnEntrantsChanged(int32_t round)
{
    if (round < 0 || round > 3)
        return;
    const auto i = static_cast<uint32_t>(round);
    uint32_t a = BoxValue(*m_entrants[i]);
    if (a == 0)
        a = 1;
    SetCountText(*m_entrants[i], a, false);
    uint32_t v = a;
    for (uint32_t j = i; j-- > 0;)
    {
        const uint32_t limit = m_knockout[j]->IsChecked() ? 2 * v : UINT32_MAX;
        const uint32_t e = BoxValue(*m_entrants[j]);
        const uint32_t w = std::min(std::max(e, v), limit);
        if (e != w)
            SetCountText(*m_entrants[j], w, true);
        v = w;
    }
    v = a;
    for (uint32_t j = i + 1; j < 4; ++j)
    {
        const uint32_t floor = m_knockout[j - 1]->IsChecked() ? (v + 1) / 2 : 0;
        const uint32_t e = BoxValue(*m_entrants[j]);
        const uint32_t w = std::min(std::max(e, floor), v);
        if (e != w)
            SetCountText(*m_entrants[j], w, true);
        v = w;
    }
}

void CMCompetitionSetupScreen::OnKnockoutChanged(int32_t round)
{
    if (IsIndividual())
        OnEntrantsChanged(round);
}

void CMCompetitionSetupScreen::OnDateChanged(int32_t)
{
    try
    {
        m_date->SetText(CMDate::Parse(m_date->GetText()).ToText(), false);
    }
    catch (const CMExceptionInvalidData&)
    {
        m_date->SetText(u"", false);
    }
}

void CMCompetitionSetupScreen::OnTimeChanged(int32_t)
{
    try
    {
        CMTimeOfDay time = CMTimeOfDay::Parse(m_time->GetText());
        time.ClampToRange(m_earliestHour, m_latestHour);
        m_time->SetText(time.ToText(), false);
    }
    catch (const CMExceptionInvalidData&)
    {
        m_time->SetText(u"", false);
    }
}

void CMCompetitionSetupScreen::OnWeatherMoved(int32_t row)
{
    if (row < 0 || row >= kWeatherCount)
        return;
    WeatherRow& weather = m_weather[static_cast<size_t>(row)];
    const float value = weather.slider->GetValue();
    weather.value->SetText(row == kTurbidity ? FloatToText(value, 1) : FloatToText(value * 100.0f, 0) + u"%");
}

void CMCompetitionSetupScreen::OnWeatherPressed(int32_t row)
{
    if (row >= 0 && row < kWeatherCount)
        m_weather[static_cast<size_t>(row)].box->SetChecked(true);
}

void CMCompetitionSetupScreen::OnWindSpeedMoved(int32_t)
{
    m_windSpeedValue->SetText(FloatToText(m_windSpeed->GetValue(), 1) + u" m/s");
}

void CMCompetitionSetupScreen::OnWindDirectionMoved(int32_t)
{
    const float value = m_windDirection->GetValue();
    m_windDirectionValue->SetText(FloatToText(value, 0) + u"\u00B0");
    m_windMeter->SetWind(value * Pi() / 180.0f);
}

void CMCompetitionSetupScreen::OnBibReleased(int32_t)
{
    if (m_bibs->WasRowPicked())
        OnBibPicked();
}

void CMCompetitionSetupScreen::OnBibPicked(int32_t)
{
    m_bibBox->SetChecked(true);
}

void CMCompetitionSetupScreen::OnFixedWindChanged(int32_t)
{
    const bool on = m_fixedWind->IsChecked();
    for (CMUiElement* wind :
         {static_cast<CMUiElement*>(m_windSpeedCaption.Get()), static_cast<CMUiElement*>(m_windSpeedValue.Get()),
          static_cast<CMUiElement*>(m_windSpeed.Get()), static_cast<CMUiElement*>(m_windDirectionCaption.Get()),
          static_cast<CMUiElement*>(m_windDirectionValue.Get()), static_cast<CMUiElement*>(m_windDirection.Get()),
          static_cast<CMUiElement*>(m_windMeter.Get()), static_cast<CMUiElement*>(m_notice.Get())})
        wind->SetVisible(on);
}

void CMCompetitionSetupScreen::OnBack(int32_t)
{
    m_owner->PopScreen(kPopDone);
}

void CMCompetitionSetupScreen::OnPopped(PopArgument)
{
    Apply();
}

void CMCompetitionSetupScreen::Apply()
{
    m_bibs->Unbind();
    Listen(false);
    if (m_settings == nullptr)
        return;
    CMCompetitionSettings& s = *m_settings;
    const bool individual = IsIndividual();
    s.SetDate(Checked<CMDate>(m_date->GetText()));
    s.SetTime(Checked<CMTimeOfDay>(m_time->GetText()));
    s.SetQualificationRound(m_qualification->IsChecked());
    if (individual)
    {
        s.SetPrequalifiedCount(BoxValue(*m_prequalifiedCount));
        s.SetPrequalifiedCup(m_prequalifiedCups->GetSelectedKey());
    }
    switch (m_startOrder->GetSelectedIndex())
    {
    case 0:
        s.SetStartOrder(2);
        s.SetStartOrderCup(m_rankingCups->GetSelectedKey());
        s.SetStartOrderCompetition(0);
        break;
    case 1:
        s.SetStartOrder(3);
        s.SetStartOrderCup(std::u16string());
        s.SetStartOrderCompetition(m_results->GetCount() > 0 ? TextToUnsigned(m_results->GetSelectedKey()) : 0);
        break;
    case 2:
        s.SetStartOrder(1);
        s.SetStartOrderCup(std::u16string());
        s.SetStartOrderCompetition(0);
        break;
    default:
        s.SetStartOrder(0);
        s.SetStartOrderCup(std::u16string());
        s.SetStartOrderCompetition(0);
        break;
    }
    s.SetSnowiness(m_weather[kSnowiness].slider->GetValue());
    s.SetSnowinessEnabled(m_weather[kSnowiness].box->IsChecked());
    s.SetPrecipitation(m_weather[kPrecipitation].slider->GetValue());
    s.SetPrecipitationEnabled(m_weather[kPrecipitation].box->IsChecked());
    s.SetCloudiness(m_weather[kCloudiness].slider->GetValue());
    s.SetCloudinessEnabled(m_weather[kCloudiness].box->IsChecked());
    s.SetTurbidity(m_weather[kTurbidity].slider->GetValue());
    s.SetTurbidityEnabled(m_weather[kTurbidity].box->IsChecked());
    const std::u16string bib = m_bibs->GetSelectedKey();
    s.SetBib(StripCustomMarker(bib), HasCustomMarker(bib));
    s.SetBibEnabled(m_bibBox->IsChecked());
    s.SetWindEnabled(m_fixedWind->IsChecked());
    s.SetWindSpeed(m_windSpeed->GetValue());
    s.SetWindDirection(m_windDirection->GetValue());
    s.ClearCups();
    s.SetUsesDefaultCups(m_standardCups->IsChecked());
    for (size_t i = 0; i < m_cupList->GetCount(); ++i)
    {
        const CMCheckListRowBase* row = m_cupList->GetRow(i);
        if (row->IsChecked())
            s.AddCup(row->GetKey());
    }
    if (individual)
    {
        s.SetRoundCount(static_cast<uint32_t>(std::max(m_rounds->GetSelectedIndex(), 0)) + 1);
        for (uint32_t i = 0; i < 4; ++i)
            s.SetRoundEntrants(i, static_cast<int32_t>(BoxValue(*m_entrants[i])));
        for (uint32_t i = 0; i < 3; ++i)
            s.SetKnockout(i, m_knockout[i]->IsChecked());
    }
    m_settings = nullptr;
}
