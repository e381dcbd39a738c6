/*
 * Holds the state and rules of the setup dialog without any window: what each list shows, which
 * buttons are enabled or checked, and what gets saved. OnInitDialog loads the adapters, sound
 * drivers and languages, settles a starting choice from defaults, stored settings and the
 * preselected language, and fills the controls from it. Later choices arrive through SelectItem
 * and ClickButton, and their effects run one way: adapter to resolution to colour depth to
 * antialiasing. The control states are the only record of the choices, so OnOK collects the values
 * to write from them.
 */
#include "setup/setup_dialog.h"

#include <algorithm>

#include "core/exception.h"
#include "core/settings_key.h"
#include "core/text_conversion.h"
#include "platform/settings_store.h"
#include "setup/setup_exceptions.h"

namespace setup
{

namespace setup_message
{
const char* const kAdaptersFailed = "Failed to enumerate display adapters!";
const char* const kNoAdapters = "Could not find valid display adapters!";
const char* const kDriversFailed = "Failed to enumerate sound devices!";
const char* const kNoDrivers = "Could not find valid sound devices!";
const char* const kNoLanguages = "Could not find valid HVR4 language files!";
const char* const kSaveFailed = "Failed to save the settings to the settings file!";

std::string SaveFailed(const std::string& filePath, const std::string& problem)
{
    // The path takes a detour through wide text because the shortening works on that; the result
    // is the fixed message, the path and, if known, the reason, each on its own line.
    std::string text = std::string(kSaveFailed) + "\n" + WideToUtf8(ShortenForMessage(Utf8ToWide(filePath)));
    if (!problem.empty())
        text += "\n" + problem;
    return text;
}

std::string LanguageNotFound(const std::string& name)
{
    return "Could not find the HVR4 language file \"" + name + ".lan\"!";
}
} // namespace setup_message

namespace
{

// The radio buttons that uncheck each other.
struct ButtonSet
{
    // Both ends belong to the set. Membership is tested by comparing enumerators, so the buttons
    // of a set must stay next to each other in ButtonControl.
    ButtonControl first;
    ButtonControl last;
};
const ButtonSet kButtonSets[] = {
    {ButtonControl::Depth16, ButtonControl::Depth32},
    {ButtonControl::AntialiasingOff, ButtonControl::Antialiasing4x},
    {ButtonControl::VerticalSyncOff, ButtonControl::VerticalSyncOn},
};

const ButtonSet& SetOf(ButtonControl button)
{
    for (const ButtonSet& set : kButtonSets)
    {
        if (button >= set.first && button <= set.last)
            return set;
    }
    return kButtonSets[0];
}

bool IsValidIndex(int32_t index, size_t count)
{
    // The sign is tested before the cast, which would turn -1 into a huge count.
    return index >= 0 && static_cast<size_t>(index) < count;
}

std::vector<std::string> FilteringItems(uint32_t maxAnisotropy)
{
    // The position in this list is the value stored for filtering: 0 is trilinear and entry i
    // stands for 2 to the power i. A limit of 16 gives five entries, a limit of 6 stops at x4, and
    // 0 or 1 leaves trilinear alone.
    std::vector<std::string> items = {"Trilinear"};
    // x2, x4, x8 ... up to the adapter's limit; the bound keeps n from
    // wrapping around for a limit near the top of the range.
    for (uint64_t n = 2; n <= maxAnisotropy; n *= 2)
        items.push_back("Anisotropic x" + std::to_string(n));
    return items;
}

} // namespace

CMSetupSources::~CMSetupSources() = default;

std::unique_ptr<CMAdapterList> CMSetupSources::MakeAdapterList()
{
    return std::make_unique<CMAdapterList>();
}

std::unique_ptr<CMSoundDriverList> CMSetupSources::MakeSoundDriverList()
{
    return std::make_unique<CMSoundDriverList>();
}

std::unique_ptr<CMLanguageList> CMSetupSources::MakeLanguageList()
{
    auto languages = std::make_unique<CMLanguageList>();
    // An unknown program folder throws from here; OnInitDialog does not catch it, so it reaches
    // the caller.
    languages->Enumerate();
    return languages;
}

CMSetupDialog::CMSetupDialog(CMSetupSources& sources) : m_sources(sources) {}

CMSetupDialog::~CMSetupDialog() = default;

void CMSetupDialog::SetPreselectedLanguage(const std::string& language)
{
    m_preselectedLanguage = language;
}

// Returns false so that a failed step of OnInitDialog can report and leave in one statement.
bool CMSetupDialog::Stop(const char* message)
{
    m_sources.ShowMessage(message);
    return false;
}

// Each list must have an entry before the next step, because the code below reads adapters,
// drivers and languages by index without further checks. Only the two enumeration failures become
// messages here; other exceptions pass through.
bool CMSetupDialog::OnInitDialog()
{
    // The graphics library needs no version check here: the game's own
    // check always passes, and so does this one.
    try
    {
        m_adapters = m_sources.MakeAdapterList();
    }
    catch (const CMExceptionAdapterList&)
    {
        return Stop(setup_message::kAdaptersFailed);
    }
    if (m_adapters->GetCount() == 0)
        return Stop(setup_message::kNoAdapters);
    try
    {
        m_soundDrivers = m_sources.MakeSoundDriverList();
    }
    catch (const CMExceptionSoundEnumerate&)
    {
        return Stop(setup_message::kDriversFailed);
    }
    if (m_soundDrivers->GetCount() == 0)
        return Stop(setup_message::kNoDrivers);
    m_languages = m_sources.MakeLanguageList();
    if (m_languages->GetCount() == 0)
        return Stop(setup_message::kNoLanguages);

    Choice choice;
    // With two or more drivers the second one is the default; a single driver leaves only index 0.
    choice.soundDriver = m_soundDrivers->GetCount() >= 2 ? 1 : 0;
    // Find gives -1 when there is no such language, which becomes 0, the first name in the list.
    choice.language = std::max(m_languages->Find("English"), 0);
    choice.mode = m_adapters->GetAdapter(choice.adapter).GetDefaultMode();
    // No settings file leaves the defaults above in force.
    if (std::unique_ptr<CMSettingsFile> key = OpenSettingsKey(kSetupSettingsFolder))
        ReadStoredChoice(*key, choice);
    // Looked up after the stored settings are read, so a language given at the start wins over the
    // stored one.
    const int32_t preselected = m_languages->Find(m_preselectedLanguage);
    if (preselected >= 0)
        choice.language = preselected;
    // A misspelt or missing language would otherwise leave the user looking
    // at another one without knowing why; the dialog still opens.
    else if (!m_preselectedLanguage.empty())
        m_sources.ShowMessage(setup_message::LanguageNotFound(m_preselectedLanguage));

    // The controls are filled only now that the choice is final; the depth and antialiasing rules
    // may still lower what was asked for.
    FillAdapters(choice.adapter, choice.mode, choice.depth, choice.antialiasing, choice.filtering);
    FillSoundDrivers(choice.soundDriver);
    FillLanguages(choice.language);
    SetVerticalSync(choice.verticalSync);
    return true;
}

void CMSetupDialog::ReadStoredChoice(const CMSettingsFile& key, Choice& choice) const
{
    // Each stored value that reads and fits replaces its default; the reads
    // of a damaged file all fail, so it opens on the defaults.
    std::string identifier;
    std::string device;
    // Both values must read before a search is made; the adapter's name is optional and serves the
    // search's second attempt, by name and device.
    if (key.ReadString("Video Adapter", &identifier) && key.ReadString("Video Device", &device))
    {
        std::string name;
        if (key.HasValue("Video Name"))
            key.ReadString("Video Name", &name);
        const int32_t adapter = m_adapters->Find(identifier, name, device);
        if (adapter >= 0)
            choice.adapter = adapter;
    }

    const CMAdapterInfo& adapter = m_adapters->GetAdapter(choice.adapter);
    // Taken again because the stored adapter may differ from the one the first default came from,
    // and a mode index means something only within its own adapter.
    choice.mode = adapter.GetDefaultMode();
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t storedMode = -1;
    if (key.ReadDword("Video Width", &width) && key.ReadDword("Video Height", &height))
        storedMode = adapter.FindMode(width, height);
    // Depth, antialiasing and filtering belong to the stored mode: without it
    // they keep their defaults.
    if (storedMode >= 0)
    {
        choice.mode = storedMode;
        uint32_t format = 0;
        // Only the depth is taken from the stored format. The mode's own format for that depth is
        // used when saving, and ApplyDepthRule corrects a depth the mode lacks.
        if (key.ReadDword("Video Format", &format))
            choice.depth = IsSixteenBitFormat(format) ? 16 : 32;
        uint32_t antialiasing = 0;
        // Any other number keeps the default; a level the mode cannot do is lowered later by
        // ApplyAntialiasingRule.
        if (key.ReadDword("Video Antialiasing", &antialiasing) &&
            (antialiasing == 0 || antialiasing == 2 || antialiasing == 4))
            choice.antialiasing = antialiasing;
        // Not checked for range here: FillFiltering turns an index beyond the list into 0.
        key.ReadDword("Texture Filtering", &choice.filtering);
    }

    key.ReadDword("Vertical Sync", &choice.verticalSync);

    std::string driver;
    if (key.ReadString("Audio Driver", &driver))
    {
        std::string name;
        if (key.HasValue("Audio Name"))
            key.ReadString("Audio Name", &name);
        const int32_t found = m_soundDrivers->Find(driver, name);
        if (found >= 0)
            choice.soundDriver = found;
    }

    std::string language;
    const int32_t storedLanguage =
        key.ReadString("Game Language", &language) ? m_languages->Find(language) : -1;
    if (storedLanguage >= 0)
        choice.language = storedLanguage;
}

void CMSetupDialog::FillAdapters(int32_t adapter, int32_t mode, uint32_t depth, uint32_t antialiasing,
                                 uint32_t filtering)
{
    CMListState& list = List(ListControl::Adapter);
    list.items.clear();
    for (int32_t i = 0; i < m_adapters->GetCount(); ++i)
        list.items.push_back(m_adapters->GetAdapter(i).GetName());
    list.selection = adapter;
    // The adapter's own list is complete before the lists that depend on it are filled. The mode
    // must be a valid index for this adapter, as it is used unchecked further down.
    FillModes(adapter, mode, depth, antialiasing);
    FillFiltering(adapter, filtering);
}

void CMSetupDialog::FillModes(int32_t adapter, int32_t mode, uint32_t depth, uint32_t antialiasing)
{
    const CMAdapterInfo& info = m_adapters->GetAdapter(adapter);
    CMListState& list = List(ListControl::Resolution);
    list.items.clear();
    for (int32_t i = 0; i < info.GetModeCount(); ++i)
        list.items.push_back(info.GetMode(i).GetLabel());
    list.selection = mode;
    ApplyDepthRule(adapter, mode, depth, antialiasing);
}

// Settles the depth for a mode and passes it on. A request for 16 in a mode with only a 32-bit
// format becomes 32, a request for 32 in a mode with only a 16-bit one becomes 16, and a mode with
// both keeps the request.
void CMSetupDialog::ApplyDepthRule(int32_t adapter, int32_t mode, uint32_t depth, uint32_t antialiasing)
{
    const CMDisplayMode& info = m_adapters->GetAdapter(adapter).GetMode(mode);
    Button(ButtonControl::Depth16).enabled = info.Has16BitFormat();
    Button(ButtonControl::Depth32).enabled = info.Has32BitFormat();
    // Must come before the next test, which would otherwise accept a request for 16 that the mode
    // cannot meet.
    if (!info.Has16BitFormat())
        depth = 32;
    if (!info.Has32BitFormat() || depth == 16)
    {
        CheckOnly(ButtonControl::Depth16);
        depth = 16;
    }
    else
        CheckOnly(ButtonControl::Depth32);
    // The corrected depth goes on, not the requested one, because each format has its own
    // antialiasing levels.
    ApplyAntialiasingRule(adapter, mode, depth, antialiasing);
}

void CMSetupDialog::ApplyAntialiasingRule(int32_t adapter, int32_t mode, uint32_t depth,
                                          uint32_t antialiasing)
{
    const CMDisplayMode& info = m_adapters->GetAdapter(adapter).GetMode(mode);
    const uint32_t flags = depth == 16 ? info.Get16BitMultisample() : info.Get32BitMultisample();
    const bool twoSamples = (flags & kMultisample2) != 0;
    const bool fourSamples = (flags & kMultisample4) != 0;
    // Off stays available in every mode, so the fallback below has a button to land on.
    Button(ButtonControl::AntialiasingOff).enabled = true;
    Button(ButtonControl::Antialiasing2x).enabled = twoSamples;
    Button(ButtonControl::Antialiasing4x).enabled = fourSamples;
    // Levels only go down: 4 becomes 2 where that is usable, otherwise 0, and 2 becomes 0 even if
    // 4 would be usable.
    if (antialiasing == 4 && !fourSamples)
        antialiasing = twoSamples ? 2 : 0;
    if (antialiasing == 2 && !twoSamples)
        antialiasing = 0;
    if (antialiasing == 4)
        CheckOnly(ButtonControl::Antialiasing4x);
    else if (antialiasing == 2)
        CheckOnly(ButtonControl::Antialiasing2x);
    else
        CheckOnly(ButtonControl::AntialiasingOff);
}

void CMSetupDialog::FillFiltering(int32_t adapter, uint32_t filtering)
{
    CMListState& list = List(ListControl::TextureFiltering);
    list.items = FilteringItems(m_adapters->GetAdapter(adapter).GetMaxAnisotropy());
    // An index that does not fit is replaced by trilinear, not by the nearest entry: 7 in a list
    // of five gives 0.
    list.selection = filtering < list.items.size() ? static_cast<int32_t>(filtering) : 0;
}

void CMSetupDialog::FillSoundDrivers(int32_t index)
{
    CMListState& list = List(ListControl::AudioDriver);
    list.items.clear();
    for (int32_t i = 0; i < m_soundDrivers->GetCount(); ++i)
        list.items.push_back(m_soundDrivers->GetDriver(i).GetDescription());
    list.selection = index;
}

void CMSetupDialog::FillLanguages(int32_t index)
{
    CMListState& list = List(ListControl::Language);
    list.items.clear();
    for (int32_t i = 0; i < m_languages->GetCount(); ++i)
        list.items.push_back(m_languages->GetName(i));
    list.selection = index;
}

void CMSetupDialog::SetVerticalSync(uint32_t flag)
{
    // Any value but 0 counts as on; GetVerticalSync later gives back just 0 or 1.
    CheckOnly(flag != 0 ? ButtonControl::VerticalSyncOn : ButtonControl::VerticalSyncOff);
}

uint32_t CMSetupDialog::GetDepthRequest() const
{
    return GetButton(ButtonControl::Depth16).checked ? 16 : 32;
}

// Reads the level back from the buttons, so a lowered level is not remembered: 4x turned off by a
// mode without it stays off when the user returns to a mode that has it.
uint32_t CMSetupDialog::GetAntialiasingRequest() const
{
    if (GetButton(ButtonControl::Antialiasing4x).checked)
        return 4;
    return GetButton(ButtonControl::Antialiasing2x).checked ? 2 : 0;
}

uint32_t CMSetupDialog::GetVerticalSync() const
{
    return GetButton(ButtonControl::VerticalSyncOn).checked ? 1 : 0;
}

// Leaves exactly one button of the set checked. It does not look at whether the button is enabled;
// callers see to that.
void CMSetupDialog::CheckOnly(ButtonControl button)
{
    const ButtonSet& set = SetOf(button);
    // Counts in int because a scoped enumeration has no increment.
    for (auto b = static_cast<int>(set.first); b <= static_cast<int>(set.last); ++b)
        m_buttons[static_cast<size_t>(b)].checked = b == static_cast<int>(button);
}

void CMSetupDialog::SelectItem(ListControl list, int32_t index)
{
    CMListState& state = List(list);
    // A negative or too large index changes nothing, so the stored selection stays valid for the
    // lookups that use it.
    if (!IsValidIndex(index, state.items.size()))
        return;
    // Stored first, because the two handlers below read the selection back from the list. They
    // also run when the same entry is chosen again, so picking the current adapter resets the
    // resolution.
    state.selection = index;
    if (list == ListControl::Adapter)
        OnAdapterChange();
    else if (list == ListControl::Resolution)
        OnModeChange();
}

void CMSetupDialog::ClickButton(ButtonControl button)
{
    // A disabled button stands for a format or level the selected mode lacks, and checking it
    // would let OnOK save that.
    if (!GetButton(button).enabled)
        return;
    CheckOnly(button);
    if (button == ButtonControl::Depth32)
        On32Bit();
    else if (button == ButtonControl::Depth16)
        On16Bit();
}

void CMSetupDialog::OnAdapterChange()
{
    // The filtering list keeps the entries it was filled with.
    const int32_t adapter = GetList(ListControl::Adapter).selection;
    // The old resolution index means nothing on another adapter, so its default mode is selected;
    // depth and antialiasing are carried over as requests and fitted to that mode.
    FillModes(adapter, m_adapters->GetAdapter(adapter).GetDefaultMode(), GetDepthRequest(),
              GetAntialiasingRequest());
}

void CMSetupDialog::OnModeChange()
{
    // The buttons as they stand serve as the request for the new mode.
    ApplyDepthRule(GetList(ListControl::Adapter).selection, GetList(ListControl::Resolution).selection,
                   GetDepthRequest(), GetAntialiasingRequest());
}

void CMSetupDialog::On32Bit()
{
    // The depth itself is already settled by the click, so only the antialiasing levels of the
    // other format need applying.
    ApplyAntialiasingRule(GetList(ListControl::Adapter).selection, GetList(ListControl::Resolution).selection,
                          32, GetAntialiasingRequest());
}

void CMSetupDialog::On16Bit()
{
    ApplyAntialiasingRule(GetList(ListControl::Adapter).selection, GetList(ListControl::Resolution).selection,
                          16, GetAntialiasingRequest());
}

// Relies on the resolution list belonging to the selected adapter, which holds because FillModes
// runs with each change of adapter.
const CMDisplayMode& CMSetupDialog::SelectedMode() const
{
    return m_adapters->GetAdapter(GetList(ListControl::Adapter).selection)
        .GetMode(GetList(ListControl::Resolution).selection);
}

CMSetupValues CMSetupDialog::CollectValues() const
{
    const CMAdapterInfo& adapter = m_adapters->GetAdapter(GetList(ListControl::Adapter).selection);
    const CMDisplayMode& mode = SelectedMode();
    const CMSoundDriver& driver = m_soundDrivers->GetDriver(GetList(ListControl::AudioDriver).selection);
    CMSetupValues values;
    // Identifier, name and device name are stored together because CMAdapterList::Find needs them
    // to recognise the adapter at the next start.
    values.videoAdapter = adapter.GetGuidText();
    values.videoName = adapter.GetName();
    values.videoDevice = adapter.GetDeviceName();
    values.videoWidth = mode.GetWidth();
    values.videoHeight = mode.GetHeight();
    // The display format itself is stored, not 16 or 32; ReadStoredChoice turns it back into a
    // depth with IsSixteenBitFormat.
    values.videoFormat = GetDepthRequest() == 16 ? mode.Get16BitFormat() : mode.Get32BitFormat();
    values.videoAntialiasing = GetAntialiasingRequest();
    values.verticalSync = GetVerticalSync();
    // The lower bound keeps a negative selection from becoming a huge unsigned number.
    values.textureFiltering = static_cast<uint32_t>(std::max(GetSelection(), 0));
    values.audioDriver = driver.GetGuidText();
    values.audioName = driver.GetDescription();
    values.gameLanguage = m_languages->GetName(GetList(ListControl::Language).selection);
    return values;
}

// The languages are the last list OnInitDialog loads, so a filled one shows that adapters and
// drivers are there too and CollectValues can index all three. Returns true only when the values
// were written.
bool CMSetupDialog::OnOK()
{
    // Only a dialog that opened has choices to save.
    if (m_languages == nullptr || m_languages->GetCount() == 0)
        return false;
    // The player is told which file stands in the way and why, since only
    // the player can clear it: nothing that cannot be read as settings is
    // ever replaced.
    std::string problem;
    if (WriteSetupValues(CollectValues(), &problem))
        return true;
    m_sources.ShowMessage(
        setup_message::SaveFailed(platform::GetSettingsFilePath(kSetupSettingsFolder), problem));
    return false;
}

std::vector<std::string> CMSetupDialog::GetAboutLines()
{
    return {"Hovarin", "Setup", "Version 1.13.0", "Display, sound and language of the game"};
}

} // namespace setup
