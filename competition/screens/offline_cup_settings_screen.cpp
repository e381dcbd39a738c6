/*
 * Shows the offline season's settings and writes them back when the screen is left. OnPushed reads
 * the file into the controls and keeps a snapshot of what they then show; OnPopped compares the
 * controls with it and saves only where they differ or where there is no snapshot. The file lies
 * in one of two folders, for the running season or for the set-up of the next one, and the two
 * have their own rules for files that cannot be read. Everything saved or compared comes from the
 * controls through GetShownSettings, so Load, GetShownSettings and IsChanged have to cover the
 * same settings.
 */
#include "competition/screens/offline_cup_settings_screen.h"

#include <cmath>

#include "competition/screens/edited_season_file.h"
#include "competition/screens/season_screen_checks.h"
#include "competition/season_file_error.h"
#include "core/date.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "frontend/front_end.h"
#include "frontend/kept_file.h"
#include "frontend/unwritten_file.h"
#include "gui/buttons.h"
#include "gui/check_box.h"
#include "gui/drop_down_list.h"
#include "gui/label.h"
#include "gui/sliders.h"
#include "gui/typed_fields.h"
#include "gui/widget_sheet.h"
#include "jumpers/season/offline_game_settings.h"

namespace
{

// The date as the season reader takes it, or empty: a partial or malformed
// date would keep the season from starting.
std::u16string NormalDate(const std::u16string& text)
{
    // No date is a valid setting, so an empty text is passed through and not parsed.
    if (text.empty())
        return text;
    try
    {
        return CMDate::Parse(text).ToText();
    }
    catch (const CMExceptionInvalidData&)
    {
        // What the parser rejects is taken as no date, so GetShownSettings hands on either a
        // normal date or an empty one.
        return std::u16string();
    }
}

} // namespace

CMOfflineCupSettingsScreen::CMOfflineCupSettingsScreen(CMFrontEnd* frontEnd)
    : CMMenuScreen(frontEnd), m_owner(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    const float a = DeviceOf(windowManager)->GetUiScale();
    SetTitle(texts.GetText(u"WSTTIT"));

    m_startLabel.Reset(MakeLabel(50.0f, 160.0f, texts.GetText(u"WST010"), false));
    m_startDate.Reset(new CMDateField(windowManager, 50.0f, 190.0f, 100.0f, 30.0f));
    m_finishLabel.Reset(MakeLabel(50.0f, 230.0f, texts.GetText(u"WST011"), false));
    m_finishDate.Reset(new CMDateField(windowManager, 50.0f, 260.0f, 100.0f, 30.0f));
    // The values stand right above the sliders' ends, wide enough that the
    // longest ("1000 ms") keeps clear of its caption at every display size.
    constexpr float kSliderWidth = 450.0f;
    // The value labels are right-aligned at 50 + 450 = 500, the x where the sliders end.
    constexpr float kValueRight = 50.0f + kSliderWidth;
    m_delayLabel.Reset(MakeLabel(50.0f, 300.0f, texts.GetText(u"WST012"), false));
    m_delayValue.Reset(MakeLabel(kValueRight, 300.0f, std::u16string(), true));
    m_delay.Reset(new CMSlider(windowManager, 50.0f, 330.0f, kSliderWidth, 0.0f, 1000.0f, 101));
    m_biasLabel.Reset(MakeLabel(50.0f, 360.0f, texts.GetText(u"CPUBIAS"), false));
    m_biasValue.Reset(MakeLabel(kValueRight, 360.0f, std::u16string(), true));
    m_bias.Reset(new CMSlider(windowManager, 50.0f, 390.0f, kSliderWidth, -1000.0f, 1000.0f, 201));
    m_bibLabel.Reset(MakeLabel(50.0f, 420.0f, texts.GetText(u"DEFBIB"), false));
    m_bibs.Reset(new CMBoundDropDownList(windowManager, 50.0f, 450.0f, 300.0f, 10, false));
    // The fixed list is set once. The player's own bibs are bound in OnPushed and released in
    // OnPopped, so they are attached only while the screen is in use.
    m_bibs->SetFixedList(frontEnd->GetBibFiles());

    AddChild(m_startLabel.Get());
    AddChild(m_startDate.Get());
    AddChild(m_finishLabel.Get());
    AddChild(m_finishDate.Get());
    AddChild(m_delayLabel.Get());
    AddChild(m_delayValue.Get());
    AddChild(m_delay.Get());
    AddChild(m_biasLabel.Get());
    AddChild(m_biasValue.Get());
    AddChild(m_bias.Get());
    AddChild(m_bibLabel.Get());

    struct BoxPlace
    {
        Box box;
        const char16_t* key;
        float y;
    };
    // The y values, not the order of the rows, decide the order on screen: descending bibs at 495
    // come first and variable wind at 660 last. Every index below kBoxCount needs a row, because
    // SetSeasonSettingsUnread uses the box and the label of each.
    const BoxPlace places[] = {
        {kVariableWind, LanguageKey(u"VARWIND"), 660.0f},
        {kWindCompensation, LanguageKey(u"WINDCMP"), 580.0f},
        {kGateCompensation, LanguageKey(u"GATECMP"), 615.0f},
        {kDescendingBibs, LanguageKey(u"DESCBIB"), 495.0f},
        {kQualificationOrder, LanguageKey(u"QUALORDER"), 530.0f},
    };
    for (const BoxPlace& place : places)
    {
        // The distance between the box and its label is divided by the display scale: the label
        // starts at 85 for a scale of 1 and at 67.5 for a scale of 2.
        m_boxLabels[place.box].Reset(MakeLabel(50.0f + 35.0f / a, place.y, texts.GetText(place.key), false));
        m_boxes[place.box].Reset(new CMCheckBox(windowManager, 50.0f, place.y, 25.0f, 25.0f));
        AddChild(m_boxLabels[place.box].Get());
        AddChild(m_boxes[place.box].Get());
    }
    m_back.Reset(new CMTextButton(windowManager, texts.GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    AddChild(m_back.Get());
    // The list opens over the boxes, so it comes last.
    AddChild(m_bibs.Get());

    // The other four boxes and the bib list need no handler here, as their state is read when the
    // settings are collected. Gate compensation has one because it decides whether variable wind
    // is shown.
    m_startDate->Connect(CMUiEvent::kChange, this, &CMOfflineCupSettingsScreen::OnStartDateChanged, 0);
    m_finishDate->Connect(CMUiEvent::kChange, this, &CMOfflineCupSettingsScreen::OnFinishDateChanged, 0);
    m_delay->Connect(CMUiEvent::kChanging, this, &CMOfflineCupSettingsScreen::OnDelayChanged, 0);
    m_bias->Connect(CMUiEvent::kChanging, this, &CMOfflineCupSettingsScreen::OnBiasChanged, 0);
    m_boxes[kGateCompensation]->Connect(CMUiEvent::kChange, this,
                                        &CMOfflineCupSettingsScreen::OnGateCompensationChanged, 0);
    m_back->Connect(CMUiEvent::kClick, this, &CMOfflineCupSettingsScreen::OnBack, 0);

    // The controls start from the defaults, so they hold usable values before the first push. The
    // value labels were made empty, and the two handlers are called directly to fill them.
    const CMOfflineGameSettings defaults;
    m_delay->SetValue(static_cast<float>(defaults.GetCpuDelay()));
    m_bias->SetValue(static_cast<float>(defaults.GetCpuSkill()));
    OnDelayChanged(0);
    OnBiasChanged(0);
    m_bibs->SelectValue(defaults.GetBibName(), defaults.IsBibCustom());
}

CMOfflineCupSettingsScreen::~CMOfflineCupSettingsScreen()
{
    // This covers a screen destroyed without having been popped; otherwise OnPopped has already
    // unbound the list.
    m_bibs->Unbind();
    RemoveAllChildren();
}

CMLabel* CMOfflineCupSettingsScreen::MakeLabel(float x, float y, const std::u16string& text, bool right)
{
    return new CMLabel(GetWindowManager(), x, y, text, kDefaultFont, 24.0f, 0xFFFF77u, 1.0f, 1.0f,
                       right ? 2u : 0u, 0, -1.0f, -1.0f);
}

std::u16string CMOfflineCupSettingsScreen::GetSettingsPath() const
{
    // OnPushed and OnPopped each work the path out anew. The front end's mode must therefore stay
    // the same while the screen is shown, or settings read from one folder would be written to the
    // other.
    return GetUserFilePath(GetSeasonUserFolder(m_owner->IsRuntimeMode()), u"Settings.xml");
}

void CMOfflineCupSettingsScreen::OnPushed()
{
    // The push leaves one of three states for OnPopped: a snapshot in m_shown means write only
    // after a change, no snapshot means write in any case, and m_unreadSeason means do not write
    // at all. Flag and snapshot are both reset first, so nothing is left over from an earlier
    // visit.
    m_bibs->Bind(m_owner->GetCustomBibFiles());
    const std::u16string path = GetSettingsPath();
    SetSeasonSettingsUnread(false);
    m_shown.reset();
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    if (m_owner->IsRuntimeMode())
    {
        try
        {
            ReadSeasonFile(SeasonFile::kSettings, {}, [this, &path] { LoadSeasonSettings(path); });
        }
        catch (const CMSeasonFileError& error)
        {
            if (error.GetFault() == SeasonFileFault::kAway)
            {
                // The defaults are shown, and written only when the player
                // changes one: he is told that the season's own are gone.
                m_shown = std::make_unique<CMOfflineGameSettings>(GetShownSettings());
                m_owner->QueueMessage(DescribeUnreadSeasonFile(texts, error, LanguageKey(u"SETAWAY")));
                return;
            }
            // The running season's settings stay where the season reads
            // them, untouched: the defaults shown are no settings to write.
            SetSeasonSettingsUnread(true);
            m_owner->QueueMessage(DescribeUnreadSeasonFile(texts, error, LanguageKey(u"SETUNREAD")));
            return;
        }
        // The snapshot is read back from the controls and not from the file, so whatever a control
        // does to a value while loading is not mistaken for a change by the player.
        m_shown = std::make_unique<CMOfflineGameSettings>(GetShownSettings());
        return;
    }
    try
    {
        Load(path);
    }
    catch (const CMException&)
    {
        // The defaults are shown; the damaged file is moved aside so that the
        // pop does not write over what the player had. Anything else that
        // cannot be read stays where it is, and the defaults shown are no
        // settings to write over it.
        const CMUnreadFile unread = KeepUnreadFile(texts, ShownUserFile(path), path);
        // With the file moved aside there is no snapshot, so the defaults are written to the free
        // path on leaving even if the player touches nothing. If it could not be moved, the
        // controls are hidden and nothing is written.
        SetSeasonSettingsUnread(!unread.kept);
        m_owner->QueueMessage(unread.kept ? unread.message
                                          : unread.message + u"\n\n" + texts.GetText(u"SETUNREAD"));
        return;
    }
    // The set-up without its file takes the defaults shown when left; one
    // that was read is written only when the player changed it.
    if (FileExists(path))
        m_shown = std::make_unique<CMOfflineGameSettings>(GetShownSettings());
}

void CMOfflineCupSettingsScreen::LoadSeasonSettings(const std::u16string& path)
{
    // Missing is no setting of the season: it throws, with the defaults
    // shown.
    if (!FileExists(path))
    {
        // Load takes a missing file as defaults and returns normally, which suits the set-up but
        // not a running season. The controls are filled first and the exception is thrown
        // afterwards, so that the caller learns of the loss.
        Load(path);
        throw CMExceptionFileNotFound(path);
    }
    Load(path);
}

void CMOfflineCupSettingsScreen::OnPopped(PopArgument)
{
    const std::u16string path = GetSettingsPath();
    // A file the player changed nothing of stays as it is, and a running
    // season's file that could not be read is never written. A failed write
    // leaves the old file whole; the player is told.
    if (!m_unreadSeason && IsChanged())
    {
        // A running season's write error is caught here and queued as a message. The set-up's
        // write is left to WriteEditedSeasonFile, which is given the front end for that.
        if (m_owner->IsRuntimeMode())
        {
            try
            {
                WriteSeasonFile(SeasonFile::kSettings, {}, [this, &path] { Save(path); });
            }
            catch (const CMException& error)
            {
                m_owner->QueueMessage(DescribeSeasonError(*GetWindowManager()->GetLanguageTable(), error));
            }
        }
        else
        {
            WriteEditedSeasonFile(*m_owner, SeasonFile::kSettings, {}, path, [this, &path] { Save(path); });
        }
    }
    // Only after the save: Save reads the selected bib from the list, so the player's own bibs
    // must still be bound when it runs.
    m_shown.reset();
    m_bibs->Unbind();
}

bool CMOfflineCupSettingsScreen::IsChanged() const
{
    // Without a snapshot there is nothing to compare with, and the settings count as changed so
    // that they get written.
    if (!m_shown)
        return true;
    // Both sides come from GetShownSettings, with dates normalised and slider values rounded
    // alike, so equal controls compare equal. A setting left out of this comparison would be lost
    // on leaving when it is the only one changed.
    const CMOfflineGameSettings now = GetShownSettings();
    const CMOfflineGameSettings& was = *m_shown;
    return now.GetStartDate() != was.GetStartDate() || now.GetFinishDate() != was.GetFinishDate() ||
           now.GetCpuDelay() != was.GetCpuDelay() || now.GetCpuSkill() != was.GetCpuSkill() ||
           now.GetBibName() != was.GetBibName() || now.IsBibCustom() != was.IsBibCustom() ||
           now.GetDescendingBibNumbering() != was.GetDescendingBibNumbering() ||
           now.GetStartOrderFromQualification() != was.GetStartOrderFromQualification() ||
           now.GetWindCompensation() != was.GetWindCompensation() ||
           now.GetGateCompensation() != was.GetGateCompensation() ||
           now.GetVariableWind() != was.GetVariableWind();
}

void CMOfflineCupSettingsScreen::SetSeasonSettingsUnread(bool unread)
{
    // OnPopped reads this flag, so hiding the controls and blocking the write go together. The
    // back button is not among the elements below and stays usable.
    m_unreadSeason = unread;
    // Shown again, every control is there until Load hides what the
    // settings read leave out.
    for (CMUiElement* element :
         {static_cast<CMUiElement*>(m_startLabel.Get()), static_cast<CMUiElement*>(m_startDate.Get()),
          static_cast<CMUiElement*>(m_finishLabel.Get()), static_cast<CMUiElement*>(m_finishDate.Get()),
          static_cast<CMUiElement*>(m_delayLabel.Get()), static_cast<CMUiElement*>(m_delay.Get()),
          static_cast<CMUiElement*>(m_delayValue.Get()), static_cast<CMUiElement*>(m_biasLabel.Get()),
          static_cast<CMUiElement*>(m_bias.Get()), static_cast<CMUiElement*>(m_biasValue.Get()),
          static_cast<CMUiElement*>(m_bibLabel.Get()), static_cast<CMUiElement*>(m_bibs.Get())})
        element->SetVisible(!unread);
    for (uint32_t i = 0; i < kBoxCount; ++i)
    {
        m_boxes[i]->SetVisible(!unread);
        m_boxLabels[i]->SetVisible(!unread);
    }
}

void CMOfflineCupSettingsScreen::Load(const std::u16string& path)
{
    // The controls are filled in every case, from the file or from the defaults. An error other
    // than a missing file is kept as text and thrown at the very end; thrown earlier, it would
    // leave the controls with the values of the previous visit.
    CMOfflineGameSettings settings;
    std::u16string failure;
    try
    {
        settings.Load(path);
    }
    catch (const CMExceptionFileNotFound&)
    {
        settings.SetDefaults();
    }
    catch (const CMException& error)
    {
        // A read that broke off may already have set some values, so all are put back to the
        // defaults and no mixture is shown.
        settings.SetDefaults();
        failure = error.GetMessage();
    }
    m_delay->SetValue(static_cast<float>(settings.GetCpuDelay()));
    m_bias->SetValue(static_cast<float>(settings.GetCpuSkill()));
    m_bibs->SelectValue(settings.GetBibName(), settings.IsBibCustom());
    m_startDate->SetText(settings.GetStartDate(), true);
    m_finishDate->SetText(settings.GetFinishDate(), true);
    // Run the date checks now, as the fields' events would.
    CheckDate(*m_startDate);
    CheckDate(*m_finishDate);
    m_boxes[kDescendingBibs]->SetChecked(settings.GetDescendingBibNumbering());
    m_boxes[kVariableWind]->SetChecked(settings.GetVariableWind());
    m_boxes[kWindCompensation]->SetChecked(settings.GetWindCompensation());
    m_boxes[kGateCompensation]->SetChecked(settings.GetGateCompensation());
    m_boxes[kQualificationOrder]->SetChecked(settings.GetStartOrderFromQualification());
    // The handlers are called directly to bring the variable wind box and the two value texts in
    // line with what was just loaded.
    OnGateCompensationChanged(0);
    OnDelayChanged(0);
    OnBiasChanged(0);
    if (!failure.empty())
        throw CMException(failure);
}

CMOfflineGameSettings CMOfflineCupSettingsScreen::GetShownSettings() const
{
    // Collects the settings for the snapshot, for the comparison and for the file, so all three
    // see the same values.
    CMOfflineGameSettings settings;
    settings.SetStartDate(NormalDate(m_startDate->GetText()));
    settings.SetFinishDate(NormalDate(m_finishDate->GetText()));
    // Sliders hold floats, and a plain cast would cut them off: 249.6 would become 249, while
    // lround gives 250. Negative values round the same way, -249.6 to -250.
    settings.SetCpuDelay(static_cast<uint32_t>(std::lround(m_delay->GetValue())));
    settings.SetCpuSkill(static_cast<int32_t>(std::lround(m_bias->GetValue())));
    // The list's key holds both the name and a marker for the player's own bibs; the settings keep
    // them as a name and a flag.
    const std::u16string key = m_bibs->GetSelectedKey();
    settings.SetBib(StripCustomMarker(key), HasCustomMarker(key));
    settings.SetDescendingBibNumbering(m_boxes[kDescendingBibs]->IsChecked());
    settings.SetStartOrderFromQualification(m_boxes[kQualificationOrder]->IsChecked());
    settings.SetWindCompensation(m_boxes[kWindCompensation]->IsChecked());
    settings.SetGateCompensation(m_boxes[kGateCompensation]->IsChecked());
    // Read whether the box is visible or not: switching gate compensation off hides it but does
    // not uncheck it.
    settings.SetVariableWind(m_boxes[kVariableWind]->IsChecked());
    return settings;
}

void CMOfflineCupSettingsScreen::Save(const std::u16string& path)
{
    GetShownSettings().Save(path);
}

void CMOfflineCupSettingsScreen::CheckDate(CMDateField& field)
{
    const std::u16string text = field.GetText();
    // An empty field is left alone, as it stands for no date.
    if (text.empty())
        return;
    try
    {
        const std::u16string normal = CMDate::Parse(text).ToText();
        // The field is rewritten only if the normal form differs from what was typed; text that is
        // no date is cleared below.
        if (normal != text)
            field.SetText(normal, false);
    }
    catch (const CMExceptionInvalidData&)
    {
        field.SetText(std::u16string(), false);
    }
}

void CMOfflineCupSettingsScreen::OnStartDateChanged(int32_t)
{
    CheckDate(*m_startDate);
}

void CMOfflineCupSettingsScreen::OnFinishDateChanged(int32_t)
{
    CheckDate(*m_finishDate);
}

void CMOfflineCupSettingsScreen::OnDelayChanged(int32_t)
{
    // Shown without decimals, so a value of 250 reads "250 ms".
    m_delayValue->SetText(FloatToText(m_delay->GetValue(), 0) + u" ms");
}

void CMOfflineCupSettingsScreen::OnBiasChanged(int32_t)
{
    const float value = m_bias->GetValue();
    // A plus sign is added only above zero, as negative numbers bring their own sign: 120 gives
    // "+120", -120 gives "-120" and 0 gives "0".
    m_biasValue->SetText((value > 0.0f ? u"+" : u"") + FloatToText(value, 0));
}

void CMOfflineCupSettingsScreen::OnGateCompensationChanged(int32_t)
{
    // The box and its label are switched together, so no caption stands without its box. Called
    // from Load as well as by the player's click.
    const bool shown = m_boxes[kGateCompensation]->IsChecked();
    m_boxes[kVariableWind]->SetVisible(shown);
    m_boxLabels[kVariableWind]->SetVisible(shown);
}

void CMOfflineCupSettingsScreen::OnBack(int32_t)
{
    // Nothing is saved here; the write belongs to OnPopped.
    m_owner->PopScreen(kPopDone);
}
