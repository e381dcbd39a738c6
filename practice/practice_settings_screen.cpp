/*
 * Builds and runs the menu page on which player, weather, wind, camera, outfit and bib are chosen
 * for practice. The widgets themselves hold the settings: GetValues gathers them into one struct,
 * ApplyValues spreads it back, and the file is read and written through that struct. OnPushed
 * attaches the lists, reads the settings file and dresses the preview; OnPopped undoes the
 * attachments and saves. Mouse sensitivity and camera also live in the chosen player's profile,
 * which is loaded when the player changes and saved before another replaces it or the screen
 * closes.
 */
#include "practice/practice_settings_screen.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/date.h"
#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/time_of_day.h"
#include "core/user_file_codec.h"
#include "core/user_folders.h"
#include "core/xml_element.h"
#include "core/xml_file.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/bitmap_font.h"
#include "frontend/front_end.h"
#include "frontend/kept_file.h"
#include "frontend/player_screens.h"
#include "frontend/unwritten_file.h"
#include "gui/buttons.h"
#include "gui/check_box.h"
#include "gui/drop_down_list.h"
#include "gui/label.h"
#include "gui/sliders.h"
#include "gui/typed_fields.h"
#include "gui/widget_sheet.h"
#include "gui/wind_widgets.h"
#include "jumpers/jumper_preview.h"
#include "jumpers/outfit_editor.h"
#include "practice/practice_conditions.h"
#include "practice/practice_settings_file.h"

namespace
{

// One slider's row. The table is indexed by the Slider enum, so a new enum value needs its row at
// the same position.
struct SliderRow
{
    const char16_t* key;
    float labelY;
    float sliderY;
    float minimum;
    float maximum;
    // Counts positions with both ends included, so the spacing is (maximum - minimum) / (steps -
    // 1): 101 over 0 to 1 gives 0.01, 197 over 2 to 100 gives 0.5.
    uint32_t steps;
    float first;
};

// In the order of CMPracticeSettingsScreen::Slider.
constexpr SliderRow kSliderRows[CMPracticeSettingsScreen::kSliderCount] = {
    {u"SET003A", 240.0f, 270.0f, 0.05f, 10.0f, 200, 3.0f}, {u"PST005", 375.0f, 405.0f, 0.0f, 1.0f, 101, 1.0f},
    {u"PST004", 430.0f, 460.0f, 0.0f, 1.0f, 101, 0.0f},    {u"PST008", 485.0f, 515.0f, 0.0f, 1.0f, 101, 0.5f},
    {u"PST003", 540.0f, 570.0f, 2.0f, 100.0f, 197, 5.0f},  {u"PST006", 615.0f, 645.0f, 0.0f, 2.0f, 21, 1.0f},
    {u"PST007", 670.0f, 700.0f, 0.0f, 360.0f, 361, 180.0f},
};

CMLabel* MenuLabel(CMWindowManager* windowManager, float x, float y, const std::u16string& text,
                   uint32_t alignment = 0)
{
    return new CMLabel(windowManager, x, y, text, kDefaultFont, 24.0f, 0xFFFF77u, 1.0f, 1.0f, alignment, 0, -1.0f,
                       -1.0f);
}

float Pi()
{
    return 4.0f * std::atan2(1.0f, 1.0f);
}

} // namespace

CMPracticeSettingsScreen::CMPracticeSettingsScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    const float scale = DeviceOf(windowManager)->GetUiScale();
    SetTitle(texts.GetText(u"PSTTIT"));
    auto addLabel = [&](float x, float y, const char16_t* key)
    {
        CMCountedPtr<CMLabel> label(MenuLabel(windowManager, x, y, texts.GetText(key)));
        AddChild(label.Get());
        m_labels.push_back(label);
    };
    addLabel(50.0f, 160.0f, u"OG001");
    addLabel(50.0f, 200.0f, u"PLE002");
    addLabel(50.0f, 305.0f, u"PST001");
    addLabel(160.0f, 305.0f, u"PST002");
    addLabel(50.0f, 725.0f, u"PRABIB");

    for (uint32_t s = 0; s < kSliderCount; ++s)
    {
        const SliderRow& row = kSliderRows[s];
        addLabel(50.0f, row.labelY, row.key);
        m_valueLabels[s].Reset(MenuLabel(windowManager, 475.0f, row.labelY, u"", 2));
        AddChild(m_valueLabels[s].Get());
        m_sliders[s].Reset(new CMSlider(windowManager, 50.0f, row.sliderY, 425.0f, row.minimum, row.maximum,
                                        row.steps));
        // The row's index travels as the event's argument, so one handler serves all the sliders
        // and knows which label to rewrite.
        m_sliders[s]->Connect(CMUiEvent::kChanging, this, &CMPracticeSettingsScreen::OnSliderChanging,
                              static_cast<int32_t>(s));
        AddChild(m_sliders[s].Get());
    }
    // The meter stands on the direction's row before its widest value: our
    // font's "360°" is wider than the room the meter's place leaves.
    const CMLabel& direction = *m_valueLabels[kWindDirection];
    const std::u16string widest = u"360\u00B0";
    const float widestStart =
        direction.GetX() + direction.GetFont()
                               ->MeasureText(static_cast<uint32_t>(widest.size()), 0, widest,
                                             direction.GetTextSize(), 1.0f, 1.0f, 0, 0)
                               .first;
    // The meter stays at 395 while the widest text leaves room and moves left otherwise. With both
    // scales at 1 it is 60 wide and wants a gap of 5, so a text beginning at 460 just fits, while
    // one beginning at 450 puts the meter at 385.
    const float meterWidth = 60.0f / DeviceOf(windowManager)->GetHalfwayUiScale();
    m_windMeter.Reset(
        new CMWindMeter(windowManager, std::min(395.0f, widestStart - 5.0f / scale - meterWidth), 654.0f));
    AddChild(m_windMeter.Get());

    m_dateField.Reset(new CMDateField(windowManager, 50.0f, 330.0f, 100.0f, 30.0f));
    m_dateField->Connect(CMUiEvent::kChange, this, &CMPracticeSettingsScreen::OnDateChanged, 0);
    AddChild(m_dateField.Get());
    m_timeField.Reset(new CMTimeField(windowManager, 160.0f, 330.0f, 100.0f, 30.0f));
    m_timeField->Connect(CMUiEvent::kChange, this, &CMPracticeSettingsScreen::OnTimeChanged, 0);
    AddChild(m_timeField.Get());

    m_windBox.Reset(new CMCheckBox(windowManager, 50.0f, 805.0f, 25.0f, 25.0f));
    AddChild(m_windBox.Get());
    m_gateBox.Reset(new CMCheckBox(windowManager, 262.0f, 805.0f, 25.0f, 25.0f));
    AddChild(m_gateBox.Get());
    m_compensationLabels[0].Reset(MenuLabel(windowManager, 50.0f + 35.0f / scale, 805.0f, texts.GetText(u"WINDCMP")));
    m_compensationLabels[1].Reset(MenuLabel(windowManager, 262.0f + 35.0f / scale, 805.0f, texts.GetText(u"GATECMP")));
    // Our font's "Wind compensation" is wider than the room before the gate's
    // box; both captions take the same smaller letters.
    m_compensationLabels[0]->FitTextBefore(m_gateBox->GetX() - 5.0f / scale);
    m_compensationLabels[1]->SetTextSizeInPlace(m_compensationLabels[0]->GetTextSize());
    AddChild(m_compensationLabels[0].Get());
    AddChild(m_compensationLabels[1].Get());

    // The figure with its upright skis fills a 400 x 560 view from top to
    // bottom, which would reach down over the outfit editor's lists. The view
    // keeps that shape and its middle but ends where the editor begins, so
    // the whole figure shows, smaller, above the lists.
    constexpr float kEditorY = 510.0f;
    const float previewHeight = kEditorY - 150.0f;
    // A height of 360 gives 400 * 360 / 560, about 257 wide; taking half of it from 880 keeps the
    // middle of the view at 880 whatever the height.
    const float previewWidth = 400.0f * previewHeight / 560.0f;
    m_preview.Reset(new CMJumperPreview(windowManager, 880.0f - previewWidth / 2.0f, 150.0f, previewWidth,
                                        previewHeight));
    AddChild(m_preview.Get());
    m_outfitEditor.Reset(new CMOutfitEditor(frontEnd, 650.0f, kEditorY, m_preview.Get()));
    AddChild(m_outfitEditor.Get());
    m_backButton.Reset(new CMTextButton(windowManager, texts.GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_backButton->Connect(CMUiEvent::kClick, this, &CMPracticeSettingsScreen::OnBack, 0);
    AddChild(m_backButton.Get());

    // The lists open over the widgets below them, so they come last, the
    // upper ones after the lower ones.
    m_bibList.Reset(new CMBoundDropDownList(windowManager, 50.0f, 755.0f, 425.0f, 10, true));
    m_bibList->SetFixedList(frontEnd->GetBibFiles());
    AddChild(m_bibList.Get());
    m_cameraList.Reset(new CMDropDownList(windowManager, 170.0f, 200.0f, 305.0f, 12, false, 30.0f, 25.0f));
    // Text keys count from 01 but list positions from 0: camera 1 reads CAM001 and becomes item 0.
    // The position, not the number in the key, is what the profile and the settings file store.
    for (uint32_t camera = 1; camera <= CMPlayer::kCameraCount; ++camera)
    {
        std::u16string key = u"CAM0";
        key += camera < 10 ? u"0" + UnsignedToText(camera) : UnsignedToText(camera);
        m_cameraList->AddItem(texts.GetText(key));
    }
    AddChild(m_cameraList.Get());
    m_playerList.Reset(new CMDropDownList(windowManager, 170.0f, 160.0f, 305.0f, 5, false, 30.0f, 25.0f));
    m_playerList->Connect(CMUiEvent::kChange, this, &CMPracticeSettingsScreen::OnPlayerChanged, 0);
    AddChild(m_playerList.Get());
    // Comes last because it sets widgets made all through the constructor, and OnSliderChanging
    // needs the wind meter when the direction moves.
    SetDefaults();
}

CMPracticeSettingsScreen::~CMPracticeSettingsScreen() = default;

CMFrontEnd* CMPracticeSettingsScreen::FrontEnd() const
{
    return static_cast<CMFrontEnd*>(GetFrontEnd());
}

std::u16string CMPracticeSettingsScreen::GetSettingsPath()
{
    return GetUserFilePath(kPracticeFolder, u"Settings.cfg");
}

// Puts the widgets at their starting choices but leaves the player list alone. The date becomes 1
// January of the current year and the time blank. Both compensations go off here; the code that
// reads the settings file turns them on.
void CMPracticeSettingsScreen::SetDefaults()
{
    for (uint32_t s = 0; s < kSliderCount; ++s)
        m_sliders[s]->SetValue(kSliderRows[s].first);
    m_cameraList->Select(1);
    m_dateField->SetText(CMDate(CMDate::Parse(GetTodayText()).GetYear(), 1, 1).ToText(), false);
    m_timeField->SetText(u"", false);
    m_bibList->SelectValue(u"Default", false);
    m_windBox->SetChecked(false);
    m_gateBox->SetChecked(false);
    m_outfitEditor->GetOutfit().SetDefaults();
}

void CMPracticeSettingsScreen::OnBack(int32_t)
{
    FrontEnd()->PopScreen(kPopDone);
}

std::u16string CMPracticeSettingsScreen::GetPlayer() const
{
    return m_playerList->GetSelectedIndex() >= 0 ? m_playerList->GetSelectedText() : std::u16string();
}

std::u16string CMPracticeSettingsScreen::GetDate() const
{
    return m_dateField->GetText();
}

std::u16string CMPracticeSettingsScreen::GetTime() const
{
    return m_timeField->GetText();
}

float CMPracticeSettingsScreen::GetSnowiness() const
{
    return m_sliders[kSnowiness]->GetValue();
}

float CMPracticeSettingsScreen::GetPrecipitation() const
{
    return m_sliders[kPrecipitation]->GetValue();
}

float CMPracticeSettingsScreen::GetCloudiness() const
{
    return m_sliders[kCloudiness]->GetValue();
}

float CMPracticeSettingsScreen::GetTurbidity() const
{
    return m_sliders[kTurbidity]->GetValue();
}

// The direction goes in as degrees, just as the slider holds it; the wind meter, in contrast, is
// given radians.
CMVector3 CMPracticeSettingsScreen::GetWind() const
{
    return WindFromSpeedAndDirection(m_sliders[kWindSpeed]->GetValue(), m_sliders[kWindDirection]->GetValue());
}

const CMOutfit& CMPracticeSettingsScreen::GetOutfit() const
{
    return m_outfitEditor->GetOutfit();
}

// A list key holds the name and the custom marker in one string. This takes the name and
// IsCustomBib the marker; SelectValue is given the two separately again.
std::u16string CMPracticeSettingsScreen::GetBibName() const
{
    return StripCustomMarker(m_bibList->GetSelectedKey());
}

bool CMPracticeSettingsScreen::IsCustomBib() const
{
    return HasCustomMarker(m_bibList->GetSelectedKey());
}

bool CMPracticeSettingsScreen::IsWindCompensation() const
{
    return m_windBox->IsChecked();
}

bool CMPracticeSettingsScreen::IsGateCompensation() const
{
    return m_gateBox->IsChecked();
}

// Rewrites the value text beside the moved slider. The decimals agree with those of the settings
// file, so the player sees what will be stored: a snowiness of 0.5 shows as 50%.
void CMPracticeSettingsScreen::OnSliderChanging(int32_t slider)
{
    if (slider < 0 || slider >= static_cast<int32_t>(kSliderCount))
        return;
    const float value = m_sliders[static_cast<uint32_t>(slider)]->GetValue();
    std::u16string text;
    switch (static_cast<Slider>(slider))
    {
    case kSensitivity:
        text = FloatToText(value, 2);
        break;
    case kSnowiness:
    case kPrecipitation:
    case kCloudiness:
        text = FloatToText(value * 100.0f, 0) + u"%";
        break;
    case kTurbidity:
        text = FloatToText(value, 1);
        break;
    case kWindSpeed:
        text = FloatToText(value, 1) + u" m/s";
        break;
    case kWindDirection:
        text = FloatToText(value, 0) + u"\u00B0";
        m_windMeter->SetWind(value * Pi() / 180.0f);
        break;
    case kSliderCount:
        break;
    }
    m_valueLabels[static_cast<uint32_t>(slider)]->SetText(text);
}

// Collects the screen's choices without touching playerRead, since nothing has come from a file.
// It serves both for saving and as the base over which a file is read.
void CMPracticeSettingsScreen::GetValues(CMPracticeSettingsValues& values) const
{
    values.player = m_playerList->GetSelectedText();
    values.date = GetDate();
    values.time = GetTime();
    values.turbidity = GetTurbidity();
    values.precipitation = GetPrecipitation();
    values.snowiness = GetSnowiness();
    values.cloudiness = GetCloudiness();
    values.windDirection = m_sliders[kWindDirection]->GetValue();
    values.windSpeed = m_sliders[kWindSpeed]->GetValue();
    values.sensitivity = m_sliders[kSensitivity]->GetValue();
    // Without a selected camera the index is negative and would turn into a huge unsigned number,
    // so the default position 1 is stored instead.
    const int32_t camera = m_cameraList->GetSelectedIndex();
    values.camera = camera >= 0 ? static_cast<uint32_t>(camera) : 1u;
    values.bibName = GetBibName();
    values.customBib = IsCustomBib();
    values.windCompensation = IsWindCompensation();
    values.gateCompensation = IsGateCompensation();
    values.outfit.CopyFrom(GetOutfit());
}

// The player goes first: choosing one runs OnPlayerChanged, which puts that profile's sensitivity
// and camera into the same widgets. Being set later, the values of the settings file are the ones
// that stay.
void CMPracticeSettingsScreen::ApplyValues(const CMPracticeSettingsValues& values)
{
    if (values.playerRead)
        m_playerList->SelectByText(values.player);
    m_dateField->SetText(values.date, true);
    m_timeField->SetText(values.time, true);
    m_sliders[kTurbidity]->SetValue(values.turbidity);
    m_sliders[kPrecipitation]->SetValue(values.precipitation);
    m_sliders[kSnowiness]->SetValue(values.snowiness);
    m_sliders[kCloudiness]->SetValue(values.cloudiness);
    m_sliders[kWindDirection]->SetValue(values.windDirection);
    m_sliders[kWindSpeed]->SetValue(values.windSpeed);
    m_sliders[kSensitivity]->SetValue(values.sensitivity);
    // A camera the game does not have keeps the current choice.
    if (values.camera < CMPlayer::kCameraCount)
        m_cameraList->Select(static_cast<int32_t>(values.camera));
    m_bibList->SelectValue(values.bibName, values.customBib);
    m_windBox->SetChecked(values.windCompensation);
    m_gateBox->SetChecked(values.gateCompensation);
    m_outfitEditor->GetOutfit().CopyFrom(values.outfit);
}

void CMPracticeSettingsScreen::ReadSettings(const std::u16string& path)
{
    // The names have to be in the list before ApplyValues can select the stored player.
    RefillPlayerList();
    m_outfitEditor->GetOutfit().SetDefaults();
    // Set before loading for two reasons: GetValues carries them into the struct, so a file
    // without the compensation elements means both on, and a missing file leaves both on as well.
    m_windBox->SetChecked(true);
    m_gateBox->SetChecked(true);
    const std::unique_ptr<CMXmlElement> root = LoadXmlFile(*gUserFileReader, path);
    if (!root)
        throw CMExceptionInvalidFile(PathForMessage(path));
    // Read whole before anything is applied: a damaged file changes nothing.
    CMPracticeSettingsValues values;
    // The screen's present values fill the gaps: a file without a windspeed element keeps the wind
    // speed now shown. With playerRead false, a file that names no player leaves the selection
    // untouched.
    GetValues(values);
    values.playerRead = false;
    practice_settings_file::Read(*root, path, values);
    ApplyValues(values);
}

// Returns an empty text when the settings were read or no file exists, and otherwise a message to
// show. The handler for the missing file has to stay before the general one, because the first
// that matches is taken.
std::u16string CMPracticeSettingsScreen::ReadSettingsKeepingDamaged(const std::u16string& path)
{
    try
    {
        ReadSettings(path);
        return std::u16string();
    }
    catch (const CMExceptionFileNotFound&)
    {
        return std::u16string();
    }
    catch (const CMException& error)
    {
        // The order matters: SetDefaults turns both compensations off, and they are to end up on,
        // as they do when there is no file.
        SetDefaults();
        m_windBox->SetChecked(true);
        m_gateBox->SetChecked(true);
        return KeepUnreadFile(*GetWindowManager()->GetLanguageTable(), ShownUserFile(path), path).message;
    }
}

void CMPracticeSettingsScreen::WriteSettings(const std::u16string& path)
{
    CMPracticeSettingsValues values;
    GetValues(values);
    SaveXmlFile(*gUserFileWriter, *practice_settings_file::Write(values), path);
}

// The lists are filled before the settings are read, because a stored player or custom bib can be
// selected only when it is in its list. OnPopped takes back the listener, the binding and the bib
// handler.
void CMPracticeSettingsScreen::OnPushed()
{
    CMFrontEnd* frontEnd = FrontEnd();
    frontEnd->GetPlayerFiles()->AddListener(this);
    m_bibList->Bind(frontEnd->GetCustomBibFiles());
    m_outfitEditor->Activate();
    RefillPlayerList();
    const std::u16string problem = ReadSettingsKeepingDamaged(GetSettingsPath());
    if (!problem.empty())
        frontEnd->QueueMessage(problem);
    // Reading changed the outfit inside the editor directly, so the editor is told to show it
    // anew.
    m_outfitEditor->Refresh();
    m_preview->ResetView();
    m_preview->SetBibNation(u"");
    // Connected after the reading so that selecting the stored bib does not dress the preview on
    // the way; the direct call then does it once for the final choice.
    m_bibList->Connect(CMUiEvent::kChange, this, &CMPracticeSettingsScreen::OnBibChanged, 0);
    OnBibChanged();
}

// Writes sensitivity and camera back to the loaded profile, but only when one of them differs from
// what the widgets showed after loading.
void CMPracticeSettingsScreen::SaveProfile()
{
    // A player deleted meanwhile is not written back into existence.
    const std::u16string path = m_profile.GetFilePath();
    if (path.empty() || !FileExists(path))
        return;
    const float sensitivity = m_sliders[kSensitivity]->GetValue();
    const int32_t camera = m_cameraList->GetSelectedIndex();
    if (sensitivity == m_profileSensitivity && camera == m_profileCamera)
        return;
    m_profile.SetMouseSensitivity(sensitivity);
    if (camera >= 0)
        m_profile.SetCamera(static_cast<uint32_t>(camera));
    // The remembered values move on only after a successful write. After a failure they still
    // differ from the widgets, so the next call tries again.
    if (WriteTellingTheFile(*FrontEnd(), ShownUserFile(path), path, [this] { m_profile.Save(); }))
    {
        m_profileSensitivity = sensitivity;
        m_profileCamera = camera;
    }
}

// SaveProfile needs m_profile and its path, so it runs before SetDefaults resets the profile. The
// bib handler is removed because the next OnPushed connects it again and it would otherwise run
// twice.
void CMPracticeSettingsScreen::OnPopped(PopArgument)
{
    CMFrontEnd* frontEnd = FrontEnd();
    m_bibList->Unbind();
    m_outfitEditor->Deactivate();
    frontEnd->GetPlayerFiles()->RemoveListener(this);
    m_bibList->DisconnectAll(CMUiEvent::kChange);
    SaveProfile();
    m_profile.SetDefaults();
    frontEnd->RunTellingErrors([this] { WriteSettings(GetSettingsPath()); });
}

void CMPracticeSettingsScreen::OnListChanged(CMFileList& list)
{
    if (&list == FrontEnd()->GetPlayerFiles())
        RefillPlayerList();
}

// Rebuilds the list and tries to keep the same player selected. File names are encoded on disk and
// shown decoded; OnPlayerChanged encodes the choice again to find its file.
void CMPracticeSettingsScreen::RefillPlayerList()
{
    const std::u16string shown = m_playerList->GetSelectedIndex() >= 0 ? m_playerList->GetSelectedText() : u"";
    m_playerList->Clear();
    const CMFileList& players = *FrontEnd()->GetPlayerFiles();
    for (uint32_t i = 0; i < players.GetCount(); ++i)
        m_playerList->AddItem(DecodeFileName(players.GetName(i)));
    m_playerList->SelectByText(shown);
}

void CMPracticeSettingsScreen::OnPlayerChanged(int32_t)
{
    // Comes first, while m_profile and the two widgets still belong to the player being left;
    // after the load those values would be lost.
    SaveProfile();
    if (m_playerList->GetCount() > 0 && m_playerList->GetSelectedIndex() >= 0)
    {
        const std::u16string path =
            GetUserFilePath(kPlayersFolder, EncodeFileName(m_playerList->GetSelectedText()) + u".plr");
        // A profile that cannot be read is told as the player knows its
        // file; the screen goes on with the defaults.
        try
        {
            m_profile.Load(path);
            m_sliders[kSensitivity]->SetValue(m_profile.GetMouseSensitivity());
            m_cameraList->Select(static_cast<int32_t>(m_profile.GetCamera()));
            // Read back from the widgets and not taken from the profile: a slider may settle on
            // its nearest step, say 3.0 for a stored 3.02, and SaveProfile would then take that
            // for a change by the player.
            m_profileSensitivity = m_sliders[kSensitivity]->GetValue();
            m_profileCamera = m_cameraList->GetSelectedIndex();
            // Once a profile reads, the memory of the told one is dropped, so the same file is
            // told again if it fails later.
            m_unreadPlayerTold.clear();
        }
        catch (const CMException&)
        {
            m_profile.SetDefaults();
            // The list tells each step of a refill (the start's reading of
            // the settings selects twice): the same player is told once.
            if (std::exchange(m_unreadPlayerTold, path) != path)
                FrontEnd()->QueueMessage(
                    DescribeUnreadPlayerFile(*GetWindowManager()->GetLanguageTable(), path));
        }
    }
    else
    {
        m_profile.SetDefaults();
        m_unreadPlayerTold.clear();
    }
    // Runs on all three ways through: loaded, unreadable and none selected. In the last two the
    // name is that of a default profile.
    m_preview->SetBibName(m_profile.GetName());
    const std::u16string problem = m_preview->PrintBib();
    if (!problem.empty())
        FrontEnd()->QueueMessage(problem);
}

void CMPracticeSettingsScreen::OnBibChanged(int32_t)
{
    const std::u16string key = m_bibList->GetSelectedKey();
    const std::u16string problem = m_preview->WearBib(StripCustomMarker(key), HasCustomMarker(key));
    if (!problem.empty())
        FrontEnd()->QueueMessage(problem);
}

// Brings the typed date into the form CMDate writes and blanks what Parse rejects as invalid data;
// other exceptions pass on.
void CMPracticeSettingsScreen::OnDateChanged(int32_t)
{
    try
    {
        m_dateField->SetText(CMDate::Parse(m_dateField->GetText()).ToText(), false);
    }
    catch (const CMExceptionInvalidData&)
    {
        m_dateField->SetText(u"", false);
    }
}

// Works as OnDateChanged does, so an unreadable time falls back to the blank that SetDefaults also
// uses.
void CMPracticeSettingsScreen::OnTimeChanged(int32_t)
{
    try
    {
        m_timeField->SetText(CMTimeOfDay::Parse(m_timeField->GetText(), true).ToText(), false);
    }
    catch (const CMExceptionInvalidData&)
    {
        m_timeField->SetText(u"", false);
    }
}
