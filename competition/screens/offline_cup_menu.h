#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "frontend/screen_buttons.h"
#include "gui/menu_screen.h"

class CMFileNameDialog;
class CMFrontEnd;
class CMMessageBox;
class CMTwoLineMessageBox;
class CMTextButton;

// The hub of the offline season: starts a new season, continues the one in
// progress, loads a saved season (with the folder at GetSaveGamePath),
// deletes saved seasons and opens the screens that prepare the next season.
// The main game object handles the events.
class CMOfflineCupMenu : public CMMenuScreen
{
public:
    enum Event : uint32_t
    {
        kNewSeasonEvent = 15,
        kLoadSeasonEvent,
        kContinueSeasonEvent
    };

    explicit CMOfflineCupMenu(CMFrontEnd* frontEnd);
    ~CMOfflineCupMenu() override;

    // Empty before a saved season was chosen.
    const char16_t* GetSaveGamePath() const { return m_savePath.c_str(); }

    // Screens that are not there (yet) show their buttons inactive.
    void OnPushed() override;

    // A season in Runtime that has held competitions is ended only after
    // the player said yes (OnNewSeasonAnswer).
    void OnNewSeason(int32_t);
    void OnNewSeasonAnswer(int32_t button);
    void OnContinueSeason(int32_t);
    // The click on the button at `index` that opens a screen.
    void OnScreenButton(int32_t index);
    void OnBack(int32_t);
    void OnLoadClicked(int32_t);
    // A save chosen: loaded at once, or, where the load would lose what the
    // season in Runtime has played, after the player said yes
    // (OnLoadAnswer).
    void OnSaveChosen(bool cancelled);
    void OnLoadAnswer(int32_t button);
    void OnDeleteSave(bool);

    CMTextButton* GetButton(const std::u16string& key) const;
    CMFileNameDialog* GetSaveChooser() const { return m_saveChooser.Get(); }
    CMTwoLineMessageBox* GetErrorBox() const { return m_errorBox.Get(); }
    CMMessageBox* GetNewSeasonBox() const { return m_newSeasonBox.Get(); }
    CMMessageBox* GetLoadBox() const { return m_loadBox.Get(); }

private:
    CMFrontEnd* m_owner;
    CMScreenButtons m_buttons;
    CMCountedPtr<CMTwoLineMessageBox> m_errorBox;
    CMCountedPtr<CMMessageBox> m_newSeasonBox;
    CMCountedPtr<CMMessageBox> m_loadBox;
    CMCountedPtr<CMFileNameDialog> m_saveChooser;
    std::u16string m_savePath;
};
