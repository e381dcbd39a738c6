/*
 * Builds the settings screen and uses its controls as the only store of the values. A moved slider
 * or clicked box reaches a handler, which reads the control back and passes the value to the
 * render device, the sound device, the display settings or the HTTP proxy. When the screen is
 * pushed, the defaults are set and the file is read over them, with settings_file::Read calling
 * back into SetSlider, SetBox and SetProxy. The result is remembered as text, and when the screen
 * is popped the same text is made again to decide whether to save.
 */
#include "frontend/settings_screen.h"

#include "core/display_settings.h"
#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/http_proxy_settings.h"
#include "core/language_table.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "core/user_folders.h"
#include "core/xml_element.h"
#include "core/xml_file.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sound/sound_device.h"
#include "frontend/front_end.h"
#include "frontend/kept_file.h"
#include "frontend/screen_controls.h"
#include "frontend/unwritten_file.h"
#include "gui/buttons.h"
#include "gui/check_box.h"
#include "gui/edit_box.h"
#include "gui/label.h"
#include "gui/sliders.h"

using namespace settings_file;

namespace
{

// Pairs a slider with a step number on its scale, not with a value. SetDefaults resets only the
// sliders listed in the table, so a new slider needs a row there too.
struct SliderDefault
{
    Slider slider;
    // Counted from 0 at the slider's minimum. Brightness has 101 positions from 0.5 to 1.5, so a
    // step is 0.01 and position 50 is 1.00. Visibility has 81 positions from 200 to 1000, so a
    // step is 10 m and 80 is the last position. A changed range or count in the constructor shifts
    // what these numbers mean.
    uint32_t position;
};

// Positions of the defaults: 1.00 for the picture, 1000 m, every amount full,
// full volume.
const SliderDefault kDefaultPositions[] = {{kBrightness, 50},   {kContrast, 50},      {kGamma, 50},
                                           {kVisibility, 80},   {kTrees, 100},        {kBuildings, 100},
                                           {kSpectators, 100},  {kPrecipitation, 100}, {kSplash, 100},
                                           {kVolume, 100}};

} // namespace

std::u16string CMSettingsScreen::GetSettingsPath()
{
    return GetUserFilePath(kSettingsFolder, u"Settings.cfg");
}

CMSettingsScreen::CMSettingsScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd), m_owner(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    SetTitle(texts.GetText(u"SETTIT"));
    using S = CMSettingsScreen;

    AddHeading(160.0f, LanguageKey(u"SET001"));
    AddSlider(kBrightness, 190.0f, LanguageKey(u"SET001A"), 0.5f, 1.5f, 101, &S::OnBrightnessChanged);
    AddSlider(kContrast, 220.0f, LanguageKey(u"SET001B"), 0.5f, 1.5f, 101, &S::OnContrastChanged);
    AddSlider(kGamma, 250.0f, LanguageKey(u"SET001C"), 0.5f, 1.5f, 101, &S::OnGammaChanged);
    AddHeading(285.0f, LanguageKey(u"SET005"));
    AddSlider(kVisibility, 315.0f, LanguageKey(u"SET005A"), 200.0f, 1000.0f, 81, &S::OnVisibilityDistanceChanged);
    AddSlider(kTrees, 345.0f, LanguageKey(u"SET005C"), 0.0f, 20000.0f, 101, &S::OnTreesChanged);
    AddSlider(kBuildings, 375.0f, LanguageKey(u"SET005D"), 0.0f, 500.0f, 101, &S::OnBuildingsChanged);
    AddSlider(kSpectators, 405.0f, LanguageKey(u"SET005E"), 0.0f, 5000.0f, 101, &S::OnSpectatorsChanged);
    AddSlider(kPrecipitation, 435.0f, LanguageKey(u"SET005F"), 0.0f, 1.0f, 101, &S::OnPrecipitationChanged);
    AddSlider(kSplash, 465.0f, LanguageKey(u"SET005G"), 0.0f, 1.0f, 101, &S::OnSplashChanged);
    AddBox(kFlags, 85.0f, 500.0f, LanguageKey(u"SET001D"), &S::OnFlagsChanged);
    AddBox(kTraces, 85.0f, 530.0f, LanguageKey(u"SET001E"), &S::OnTracesChanged);
    AddBox(kClouds, 85.0f, 560.0f, LanguageKey(u"SET001F"), &S::OnCloudsChanged);
    AddHeading(595.0f, LanguageKey(u"SET006"));
    const struct
    {
        Box box;
        const char16_t* key;
        void (CMSettingsScreen::*handler)(int32_t);
    } lines[] = {{kWrLine, LanguageKey(u"SET006A"), &S::OnWrLineChanged},
                 {kLrLine, LanguageKey(u"SET006B"), &S::OnLrLineChanged},
                 {kPbLine, LanguageKey(u"SET006C"), &S::OnPbLineChanged},
                 {kLeadLine, LanguageKey(u"SET006D"), &S::OnLeadLineChanged},
                 {kQualifyLine, LanguageKey(u"SET006E"), &S::OnQualifyLineChanged}};
    // Five boxes share the row, 230 / 3 apart: they start at about 85, 161.7, 238.3, 315 and
    // 391.7.
    for (uint32_t k = 0; k < 5; ++k)
        AddBox(lines[k].box, 85.0f + static_cast<float>(k) * 230.0f / 3.0f, 625.0f, lines[k].key, lines[k].handler);
    AddBox(kExactDistances, 85.0f, 655.0f, LanguageKey(u"SET007"), &S::OnRoundingChanged);
    AddHeading(690.0f, LanguageKey(u"SET002"));
    AddSlider(kVolume, 720.0f, LanguageKey(u"SET002A"), 0.0f, 1.0f, 101, &S::OnVolumeChanging);
    // AddSlider has connected only kChanging, whose handler updates the text. Without this second
    // connection on kChange a moved volume would not reach the sound device.
    m_sliders[kVolume]->Connect(CMUiEvent::kChange, this, &S::OnVolumeChanged, 0);
    AddHeading(755.0f, LanguageKey(u"SET004"));
    AddBox(kProxy, 85.0f, 785.0f, LanguageKey(u"SET004A"), &S::OnProxyUseChanged);

    // The labels and edit boxes of the proxy are kept in members because OnProxyUseChanged shows
    // and hides them together.
    m_addressLabel = AddScreenLabel(this, 85.0f, 815.0f, texts.GetText(u"SET004B"));
    m_address.Reset(new CMEditBox(windowManager, 100, 165.0f, 815.0f, 300.0f, 30.0f));
    m_address->Connect(CMUiEvent::kChange, this, &S::OnProxyAddressChanged, 0);
    AddChild(m_address.Get());
    m_portLabel = AddScreenLabel(this, 500.0f, 815.0f, texts.GetText(u"SET004C"));
    m_port.Reset(new CMEditBox(windowManager, 5, 555.0f, 815.0f, 60.0f, 30.0f));
    // Digits alone do not make a valid port, as 0 and 70000 pass too; OnProxyPortChanged checks
    // the range.
    m_port->SetAllowedCharacters(u"0123456789");
    // The highest port is read whole instead of scrolling its first digit out.
    m_port->FitText(u"65535");
    m_port->Connect(CMUiEvent::kChange, this, &S::OnProxyPortChanged, 0);
    AddChild(m_port.Get());

    m_back.Reset(new CMTextButton(windowManager, texts.GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_back->Connect(CMUiEvent::kClick, this, &S::OnBack, 0);
    AddChild(m_back.Get());
    m_defaults.Reset(new CMTextButton(windowManager, texts.GetText(u"SETDEF"), 950.0f, 892.0f, 280.0f, 35.0f));
    m_defaults->Connect(CMUiEvent::kClick, this, &S::SetDefaults, 0);
    AddChild(m_defaults.Get());

    // This must stay last: it goes through every slider, every box and both edit boxes, and a
    // control not yet made would be an empty pointer.
    SetDefaults();
}

CMSettingsScreen::~CMSettingsScreen() = default;

void CMSettingsScreen::AddHeading(float y, const char16_t* key)
{
    // The count is the next free slot. m_headings has room for six, so the array must grow before
    // a seventh heading is added.
    m_headings[m_headingCount++] = AddScreenLabel(this, 50.0f, y, GetWindowManager()->GetLanguageTable()->GetText(key));
}

// The enum value is the index of the label, the value text and the slider in their arrays, so each
// slider must be added exactly once before anything reads it. The value text is right-aligned at
// 295 and ends just before the slider, which starts at 315.
void CMSettingsScreen::AddSlider(Slider slider, float y, const char16_t* key, float minimum, float maximum,
                                 uint32_t positions, void (CMSettingsScreen::*handler)(int32_t))
{
    CMWindowManager* windowManager = GetWindowManager();
    m_sliderLabels[slider] = AddScreenLabel(this, 85.0f, y, windowManager->GetLanguageTable()->GetText(key));
    m_values[slider] = AddScreenLabel(this, 295.0f, y, std::u16string(), 0xFFFF77u, 2);
    m_sliders[slider].Reset(new CMSlider(windowManager, 315.0f, y + 5.0f, 300.0f, minimum, maximum, positions));
    m_sliders[slider]->Connect(CMUiEvent::kChanging, this, handler, 0);
    AddChild(m_sliders[slider].Get());
}

void CMSettingsScreen::AddBox(Box box, float x, float y, const char16_t* key,
                              void (CMSettingsScreen::*handler)(int32_t))
{
    CMWindowManager* windowManager = GetWindowManager();
    m_boxes[box].Reset(new CMCheckBox(windowManager, x, y, 25.0f, 25.0f));
    m_boxes[box]->Connect(CMUiEvent::kChange, this, handler, 0);
    AddChild(m_boxes[box].Get());
    // The distance from box to label is divided by the UI scale: 35 at a scale of 1, 28 at 1.25.
    // It is worked out once, when the box is made.
    const float aspect = windowManager->GetRenderDevice()->GetUiScale();
    m_boxLabels[box] = AddScreenLabel(this, x + 35.0f / aspect, y, windowManager->GetLanguageTable()->GetText(key));
}

float CMSettingsScreen::Value(Slider slider) const
{
    return m_sliders[slider]->GetValue();
}

bool CMSettingsScreen::Ticked(Box box) const
{
    return m_boxes[box]->IsChecked();
}

// The unused argument lets the same method serve as the click handler of the defaults button and
// as a plain call.
void CMSettingsScreen::SetDefaults(int32_t)
{
    for (const SliderDefault& entry : kDefaultPositions)
        m_sliders[entry.slider]->SetPosition(entry.position);
    // Every box but the proxy's is ticked, so a box added to the enum is on by default unless it
    // is excluded here. Ticking kExactDistances means that "rounding" is false by default.
    for (uint32_t box = 0; box < kBoxCount; ++box)
        m_boxes[box]->SetChecked(box != kProxy);
    m_address->SetText(std::u16string(), true);
    m_port->SetText(u"80", true);
}

void CMSettingsScreen::SetSlider(Slider slider, float value)
{
    m_sliders[slider]->SetValue(value);
}

void CMSettingsScreen::SetBox(Box box, bool ticked)
{
    m_boxes[box]->SetChecked(ticked);
}

void CMSettingsScreen::SetProxy(bool use, const std::u16string& address, const std::u16string& port)
{
    m_boxes[kProxy]->SetChecked(use);
    m_address->SetText(address, true);
    m_port->SetText(port, true);
    // The handlers read the controls and not the parameters, so all three controls are filled
    // first. Calling them here brings the proxy settings and the visibility of the fields in line
    // with the file. A port of 0 from the file becomes 80, in the box as well.
    OnProxyUseChanged();
    OnProxyAddressChanged();
    OnProxyPortChanged();
}

void CMSettingsScreen::ReadSettingsFile(const std::u16string& path)
{
    // Read sets only what the document contains, so without this a file lacking the "audio"
    // element would keep the volume of the previous state instead of full volume.
    SetDefaults();
    const std::unique_ptr<CMXmlElement> root = LoadXmlFile(*gUserFileReader, path);
    // A document without a root gets the same error as one with a wrong root.
    if (!root)
        throw CMExceptionInvalidFile(PathForMessage(path));
    settings_file::Read(*root, path, *this);
}

// Takes one snapshot of all controls, used both for saving and for telling a change, so the two
// cannot disagree about what the values are.
settings_file::CMValues CMSettingsScreen::GetValues() const
{
    settings_file::CMValues values;
    for (uint32_t slider = 0; slider < kSliderCount; ++slider)
        values.sliders[slider] = Value(static_cast<Slider>(slider));
    for (uint32_t box = 0; box < kBoxCount; ++box)
        values.boxes[box] = Ticked(static_cast<Box>(box));
    values.address = m_address->GetText();
    values.port = m_port->GetText();
    return values;
}

void CMSettingsScreen::WriteSettingsFile(const std::u16string& path)
{
    // The tree is a temporary that lives until the end of this statement, long enough for the
    // save.
    SaveXmlFile(*gUserFileWriter, *settings_file::Write(GetValues()), path);
}

std::u16string CMSettingsScreen::ReadSettingsKeepingDamaged(const std::u16string& path)
{
    try
    {
        ReadSettingsFile(path);
        return std::u16string();
    }
    catch (const CMExceptionFileNotFound&)
    {
        // ReadSettingsFile sets the defaults before it opens the file, so they are already in
        // place here, and the empty text means there is nothing to tell.
        return std::u16string();
    }
    catch (const CMException& error)
    {
        // Values read before the fault must not stay half applied.
        SetDefaults();
        return KeepUnreadFile(*GetWindowManager()->GetLanguageTable(), ShownUserFile(path), path).message;
    }
}

// Compares in the form of the file, so a difference too small to appear in its digits does not
// count as a change.
std::u16string CMSettingsScreen::DescribeShown() const
{
    std::u16string state;
    settings_file::Write(GetValues())->Write(state, 0);
    return state;
}

void CMSettingsScreen::OnPushed()
{
    const std::u16string problem = ReadSettingsKeepingDamaged(GetSettingsPath());
    if (!problem.empty())
        m_owner->QueueMessage(problem);
    // Taken after the read, also when that failed. The defaults shown after a damaged file are
    // then the starting point, and they are not saved unless the player changes something.
    m_pushedState = DescribeShown();
}

// The argument is ignored, so the way the screen was left makes no difference to saving. A slider
// moved and put back gives the same text and writes nothing.
void CMSettingsScreen::OnPopped(PopArgument)
{
    // Only a change is written: the file stays as it is (or away) otherwise,
    // whatever form it had. The writer replaces the file only once the new
    // one is whole, so after an error the old settings are still there.
    if (DescribeShown() == m_pushedState)
        return;
    const std::u16string path = GetSettingsPath();
    // The lambda borrows path, so it may only run before this method returns.
    WriteTellingTheFile(*m_owner, ShownUserFile(path), path, [this, &path] { WriteSettingsFile(path); });
}

// Saving is left to OnPopped.
void CMSettingsScreen::OnBack(int32_t)
{
    m_owner->PopScreen(kPopDone);
}

// The opening bracket is added here and the closing one must come with the suffix. A brightness of
// 0.87 with scale 100 and "%)" gives "(87%)"; a visibility of 1000 with scale 1 and " m)" gives
// "(1000 m)".
void CMSettingsScreen::ShowValue(Slider slider, float scale, const char16_t* suffix)
{
    m_values[slider]->SetText(u"(" + FloatToText(Value(slider) * scale, 0) + suffix);
}

// The device takes the three picture values in one call, so a change of any of them sends all
// three.
void CMSettingsScreen::ApplyGamma()
{
    GetWindowManager()->GetRenderDevice()->SetGamma(Value(kBrightness), Value(kContrast), Value(kGamma));
}

void CMSettingsScreen::OnBrightnessChanged(int32_t)
{
    ShowValue(kBrightness, 100.0f, u"%)");
    ApplyGamma();
}

void CMSettingsScreen::OnContrastChanged(int32_t)
{
    ShowValue(kContrast, 100.0f, u"%)");
    ApplyGamma();
}

void CMSettingsScreen::OnGammaChanged(int32_t)
{
    ShowValue(kGamma, 100.0f, u"%)");
    ApplyGamma();
}

// The scenery handlers share this pattern: first the text beside the slider, then the display
// setting, both read from the control.
void CMSettingsScreen::OnVisibilityDistanceChanged(int32_t)
{
    ShowValue(kVisibility, 1.0f, u" m)");
    SetVisibilitySetting(Value(kVisibility));
}

void CMSettingsScreen::OnTreesChanged(int32_t)
{
    ShowValue(kTrees, 1.0f, u")");
    SetTreesSetting(Value(kTrees));
}

void CMSettingsScreen::OnBuildingsChanged(int32_t)
{
    ShowValue(kBuildings, 1.0f, u")");
    SetBuildingsSetting(Value(kBuildings));
}

void CMSettingsScreen::OnSpectatorsChanged(int32_t)
{
    ShowValue(kSpectators, 1.0f, u")");
    SetSpectatorsSetting(Value(kSpectators));
}

void CMSettingsScreen::OnPrecipitationChanged(int32_t)
{
    ShowValue(kPrecipitation, 100.0f, u"%)");
    SetPrecipitationSetting(Value(kPrecipitation));
}

void CMSettingsScreen::OnSplashChanged(int32_t)
{
    ShowValue(kSplash, 100.0f, u"%)");
    SetSplashSetting(Value(kSplash));
}

void CMSettingsScreen::OnVolumeChanging(int32_t)
{
    // Updates the text alone; the sound device gets the value in OnVolumeChanged.
    ShowValue(kVolume, 100.0f, u"%)");
}

void CMSettingsScreen::OnVolumeChanged(int32_t)
{
    // Without a sound device the volume still stays in the slider and is saved with the other
    // values.
    if (CMSoundDevice* sound = GetWindowManager()->GetSoundDevice())
        sound->SetMasterVolume(Value(kVolume));
}

void CMSettingsScreen::OnFlagsChanged(int32_t)
{
    SetFlagsSetting(Ticked(kFlags));
}

void CMSettingsScreen::OnTracesChanged(int32_t)
{
    SetTracesSetting(Ticked(kTraces));
}

void CMSettingsScreen::OnCloudsChanged(int32_t)
{
    SetCloudsSetting(Ticked(kClouds));
}

void CMSettingsScreen::OnWrLineChanged(int32_t)
{
    SetWrLineSetting(Ticked(kWrLine));
}

void CMSettingsScreen::OnLrLineChanged(int32_t)
{
    SetLrLineSetting(Ticked(kLrLine));
}

void CMSettingsScreen::OnPbLineChanged(int32_t)
{
    SetPbLineSetting(Ticked(kPbLine));
}

void CMSettingsScreen::OnLeadLineChanged(int32_t)
{
    SetLeadLineSetting(Ticked(kLeadLine));
}

void CMSettingsScreen::OnQualifyLineChanged(int32_t)
{
    SetQualifyLineSetting(Ticked(kQualifyLine));
}

void CMSettingsScreen::OnRoundingChanged(int32_t)
{
    // The setting is the opposite of the box: ticking exact distances turns the half-metre
    // distances off.
    SetHalfMetreDistances(!Ticked(kExactDistances));
}

// Hiding the fields does not clear them: address and port stay in the edit boxes, are still saved,
// and reappear when the box is ticked again.
void CMSettingsScreen::OnProxyUseChanged(int32_t)
{
    const bool use = Ticked(kProxy);
    SetHttpProxyEnabled(use);
    m_addressLabel->SetVisible(use);
    m_address->SetVisible(use);
    m_portLabel->SetVisible(use);
    m_port->SetVisible(use);
}

void CMSettingsScreen::OnProxyAddressChanged(int32_t)
{
    // The proxy takes a narrow string, so the text of the box is converted first.
    SetHttpProxyHost(WideToAnsi(m_address->GetText()));
}

void CMSettingsScreen::OnProxyPortChanged(int32_t)
{
    uint32_t port = 0;
    try
    {
        port = TextToUnsignedDecimal(m_port->GetText());
    }
    catch (const CMExceptionInvalidData&)
    {
        // Text that is no number is treated as 0, so it takes the same path as a port out of
        // range.
        port = 0;
    }
    // An empty box, 0 and numbers past the last port are no port.
    if (port == 0 || port > 65535)
    {
        // The box is corrected along with the number, so that the port shown, saved and used is
        // the same. 65535 is kept; 70000 becomes 80.
        m_port->SetText(u"80", true);
        port = 80;
    }
    SetHttpProxyPort(port);
}
