#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "setup/adapter_list.h"
#include "setup/language_list.h"
#include "setup/setup_values.h"
#include "setup/sound_driver_list.h"

class CMSettingsFile;

// The setup program's dialog without its window: the lists it offers, the
// state of every control (items, selection, enabled, checked), the rules that
// keep depth, antialiasing and filtering to what the chosen adapter and mode
// allow, and OK's writing of the twelve values. A window shows this state and
// reports the user's choices back through SelectItem and ClickButton.
namespace setup
{

// The dialog's drop-down lists; their positions are the indexes of the lists
// they show.
enum class ListControl
{
    Adapter,
    Resolution,
    TextureFiltering,
    AudioDriver,
    Language,
    Count
};

// The dialog's radio buttons, in sets: depth, antialiasing, vertical sync.
enum class ButtonControl
{
    Depth16,
    Depth32,
    AntialiasingOff,
    Antialiasing2x,
    Antialiasing4x,
    VerticalSyncOff,
    VerticalSyncOn,
    Count
};

struct CMListState
{
    std::vector<std::string> items;
    int32_t selection = -1; // -1: none
};

struct CMButtonState
{
    bool enabled = true;
    bool checked = false;
};

// Where the dialog's lists come from and where its messages go. The lists
// are the system's unless a subclass gives its own.
class CMSetupSources
{
public:
    virtual ~CMSetupSources();
    // CMExceptionAdapterList when the displays cannot be listed.
    virtual std::unique_ptr<CMAdapterList> MakeAdapterList();
    // CMExceptionSoundEnumerate when the outputs cannot be listed.
    virtual std::unique_ptr<CMSoundDriverList> MakeSoundDriverList();
    // Enumerated; CMException when the program's folder is unknown.
    virtual std::unique_ptr<CMLanguageList> MakeLanguageList();
    // An error message box.
    virtual void ShowMessage(const std::string& text) = 0;
};

// The messages, as the user reads them.
namespace setup_message
{
extern const char* const kAdaptersFailed; // "Failed to enumerate display adapters!"
extern const char* const kNoAdapters;     // "Could not find valid display adapters!"
extern const char* const kDriversFailed;  // "Failed to enumerate sound devices!"
extern const char* const kNoDrivers;      // "Could not find valid sound devices!"
extern const char* const kNoLanguages;    // "Could not find valid HVR4 language files!"
extern const char* const kSaveFailed;     // "Failed to save the settings to the settings file!"
// kSaveFailed, then the settings file and why it could not be written, each
// on a line of its own.
std::string SaveFailed(const std::string& filePath, const std::string& problem);
// A language named on the command line that has no file; the dialog opens on
// the stored or default language.
std::string LanguageNotFound(const std::string& name);
} // namespace setup_message

class CMSetupDialog
{
public:
    explicit CMSetupDialog(CMSetupSources& sources);
    virtual ~CMSetupDialog();
    CMSetupDialog(const CMSetupDialog&) = delete;
    CMSetupDialog& operator=(const CMSetupDialog&) = delete;

    // The language to preselect when the list has it (the command line).
    void SetPreselectedLanguage(const std::string& language);

    // Makes the three lists and fills the controls from the stored settings,
    // each value that does not fit this machine replaced by its default. False,
    // after its message, when a list fails or is empty: the dialog then ends
    // as Cancel does and writes nothing.
    bool OnInitDialog();

    // What the user does: picks a list item (-1 or a position beyond the list
    // changes nothing), or clicks a radio button (a disabled one does nothing;
    // a checked one unchecks the others of its set). The handlers of the
    // adapter and resolution lists and of the depth buttons follow.
    void SelectItem(ListControl list, int32_t index);
    void ClickButton(ButtonControl button);

    // OK: writes the twelve values of the current choices in one rewrite of
    // the settings file; a failure shows its message once. The dialog closes
    // either way. False when the values were not written.
    bool OnOK();
    // The values OK writes.
    CMSetupValues CollectValues() const;

    const CMListState& GetList(ListControl list) const { return m_lists[static_cast<size_t>(list)]; }
    const CMButtonState& GetButton(ButtonControl button) const
    {
        return m_buttons[static_cast<size_t>(button)];
    }

    // The controls' fills and rules, as OnInitDialog and the handlers run them.
    void FillAdapters(int32_t adapter, int32_t mode, uint32_t depth, uint32_t antialiasing,
                      uint32_t filtering);
    void FillModes(int32_t adapter, int32_t mode, uint32_t depth, uint32_t antialiasing);
    void ApplyDepthRule(int32_t adapter, int32_t mode, uint32_t depth, uint32_t antialiasing);
    void ApplyAntialiasingRule(int32_t adapter, int32_t mode, uint32_t depth, uint32_t antialiasing);
    // A position the list lacks selects Trilinear, so OK never stores one.
    void FillFiltering(int32_t adapter, uint32_t filtering);
    void FillSoundDrivers(int32_t index);
    void FillLanguages(int32_t index);
    void SetVerticalSync(uint32_t flag);

    // 16 when 16 bpp is checked, else 32.
    uint32_t GetDepthRequest() const;
    // 4, 2 or 0 by the checked antialiasing button.
    uint32_t GetAntialiasingRequest() const;
    // 1 when On is checked, else 0.
    uint32_t GetVerticalSync() const;
    // The texture-filtering list's selection.
    int32_t GetSelection() const { return GetList(ListControl::TextureFiltering).selection; }

    // The handlers.
    void OnAdapterChange();
    void OnModeChange();
    void On32Bit();
    void On16Bit();

    // Null before OnInitDialog.
    const CMAdapterList* GetAdapterList() const { return m_adapters.get(); }
    const CMSoundDriverList* GetSoundDriverList() const { return m_soundDrivers.get(); }
    const CMLanguageList* GetLanguageList() const { return m_languages.get(); }

    // The About box's lines: product, program and two more.
    static std::vector<std::string> GetAboutLines();

private:
    // The choices the dialog opens on.
    struct Choice
    {
        int32_t adapter = 0;
        int32_t mode = 0;
        uint32_t depth = 32;
        uint32_t antialiasing = 0;
        uint32_t filtering = 0;
        uint32_t verticalSync = 0;
        int32_t soundDriver = 0;
        int32_t language = 0;
    };

    bool Stop(const char* message);
    void ReadStoredChoice(const CMSettingsFile& key, Choice& choice) const;
    CMListState& List(ListControl list) { return m_lists[static_cast<size_t>(list)]; }
    CMButtonState& Button(ButtonControl button) { return m_buttons[static_cast<size_t>(button)]; }
    void CheckOnly(ButtonControl button);
    const CMDisplayMode& SelectedMode() const;

    CMSetupSources& m_sources;
    std::array<CMListState, static_cast<size_t>(ListControl::Count)> m_lists;
    std::array<CMButtonState, static_cast<size_t>(ButtonControl::Count)> m_buttons;
    std::unique_ptr<CMAdapterList> m_adapters;
    std::unique_ptr<CMSoundDriverList> m_soundDrivers;
    std::unique_ptr<CMLanguageList> m_languages;
    std::string m_preselectedLanguage;
};

} // namespace setup
