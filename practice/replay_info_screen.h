#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "frontend/replay_info_target.h"
#include "gui/menu_screen.h"

class CMFrontEnd;
class CMLabel;
class CMMessageBox;
class CMReplay;
class CMTextButton;

// The path of a replay's hill: a custom hill (hash + "*") through the custom
// hill catalogue and list ("Hill not found!" when the catalogue does not know
// it, "Failed to resolve hill file!" for an empty file name); a built-in hill
// by its id in "Data Files\Hills", never by the path text the file carries.
std::u16string ResolveReplayHillPath(const CMReplay& replay, const CMFrontEnd& frontEnd);

// The facts of one replay: hill, game version, player,
// ski jumper, date, gate, length and points, with PLAY, and DELETE for a
// replay opened from a file. PLAY raises kPlayEvent when the replay can be
// played here; the game object then takes GetReplay.
class CMReplayInfoScreen : public CMMenuScreen, public CMReplayInfoTarget
{
public:
    enum Event : uint32_t
    {
        kPlayEvent = 15
    };
    static constexpr uint32_t kRowCount = 8;

    explicit CMReplayInfoScreen(CMFrontEnd* frontEnd);
    ~CMReplayInfoScreen() override;

    // CMReplay::Load's errors pass to the caller; the screen then still
    // shows what it showed before.
    void OpenFile(const std::u16string& path);
    void OpenBuffer(const uint8_t* bytes, uint32_t length);
    // The record screens hand their replays over this way.
    void OpenReplayBuffer(const uint8_t* bytes, uint32_t length) override { OpenBuffer(bytes, length); }
    void OpenReplayFile(const std::u16string& path) override { OpenFile(path); }
    void Fill();
    CMReplay* GetReplay() const { return m_replay.Get(); }
    void Play(int32_t unused = 0);
    void ConfirmDelete(int32_t unused = 0);
    void OnDeleteAnswer(int32_t answer);
    // The "RPL001" box: the replay cannot be played.
    void ShowReplayError();

    // The hill's display name of a replay ("-" for a custom hill the
    // catalogue does not know; `unknown` is that text).
    std::u16string HillDisplayName(const CMReplay& replay, const std::u16string& unknown) const;
    // The game version without a leading "v".
    static std::u16string VersionText(const std::u16string& version);

    CMLabel* GetCaption(uint32_t row) const { return m_captions[row].Get(); }
    CMLabel* GetValue(uint32_t row) const { return m_values[row].Get(); }
    CMTextButton* GetPlayButton() const { return m_playButton.Get(); }
    CMTextButton* GetDeleteButton() const { return m_deleteButton.Get(); }
    CMMessageBox* GetDeleteQuestion() const { return m_deleteQuestion.Get(); }
    CMMessageBox* GetHillErrorBox() const { return m_hillErrorBox.Get(); }
    CMMessageBox* GetReplayErrorBox() const { return m_replayErrorBox.Get(); }
    const std::u16string& GetPath() const { return m_path; }
    bool IsPlayable() const { return m_playable; }

private:
    CMFrontEnd* FrontEnd() const;
    std::u16string Text(const char16_t* key) const;
    void OnBack(int32_t);
    void ShowBox(CMMessageBox* box);
    bool IsHillPresent() const;

    std::array<CMCountedPtr<CMLabel>, kRowCount> m_captions;
    std::array<CMCountedPtr<CMLabel>, kRowCount> m_values;
    CMCountedPtr<CMTextButton> m_playButton;
    CMCountedPtr<CMTextButton> m_deleteButton;
    CMCountedPtr<CMTextButton> m_backButton;
    CMCountedPtr<CMMessageBox> m_deleteQuestion;
    CMCountedPtr<CMMessageBox> m_hillErrorBox;
    CMCountedPtr<CMMessageBox> m_replayErrorBox;
    CMCountedPtr<CMReplay> m_replay;
    std::u16string m_path;
    bool m_playable = false;
};
