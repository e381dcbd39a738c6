/*
 * Shows the facts of one replay and lets the player start it or delete its file. A replay comes
 * from a file or from memory, is loaded into a fresh object and replaces the shown one only when
 * that succeeds; the value labels and the playable flag are then refreshed from it. Playing checks
 * the replay first, then its hill, and ends by raising an event instead of starting the playback
 * itself. The stored path tells the two sources apart, as it is empty for a replay from memory.
 */
#include "practice/replay_info_screen.h"

#include "core/exception.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "frontend/front_end.h"
#include "frontend/screen_log.h"
#include "frontend/unread_hill.h"
#include "gui/buttons.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/widget_sheet.h"
#include "hill/hill.h"
#include "hill/hill_catalogue.h"
#include "hill/hill_name.h"
#include "hill/safe_hill_name.h"
#include "jump/replay.h"

namespace
{

struct Row
{
    const char16_t* key;
    float y;
};

// Fill writes its values by index in this order, so a row moved here must be moved there too. The
// keys do not run in numeric order: RPLI004 is at index 2, beside the player, and RPLI003 at index
// 3, beside the jumper's name.
constexpr Row kRows[CMReplayInfoScreen::kRowCount] = {
    {u"RPLI001", 160.0f}, {u"RPLI002", 190.0f},  {u"RPLI004", 220.0f},  {u"RPLI003", 250.0f},
    {u"RPLI005", 280.0f}, {u"RPLI006C", 310.0f}, {u"RPLI006", 340.0f}, {u"RPLI006B", 370.0f},
};

// The most characters of a decoded file name that OpenFile puts into the title.
constexpr size_t kTitleLength = 80;

} // namespace

// Failure is told by CMExceptionFile, so a caller never gets an empty path for an unknown custom
// hill. The catalogue is asked with the marker taken off the id, then the custom list turns the
// file name found into a path.
std::u16string ResolveReplayHillPath(const CMReplay& replay, const CMFrontEnd& frontEnd)
{
    const std::u16string id = replay.GetHillId();
    if (HasCustomMarker(id))
    {
        const std::u16string* file = frontEnd.GetCustomHillCatalogue()->FindFileById(StripCustomMarker(id));
        if (file == nullptr)
            throw CMExceptionFile(u"Hill not found!");
        if (file->empty())
            throw CMExceptionFile(u"Failed to resolve hill file!");
        return frontEnd.GetCustomHillFiles()->GetPath(*file);
    }
    // The id comes from a file of unknown origin: only a plain hill name may
    // become a path.
    if (!IsSafeHillName(id))
        throw CMExceptionFile(u"Hill not found!");
    return CMHill::GetHillFilePath(id, false);
}

CMReplayInfoScreen::CMReplayInfoScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const float halfway = DeviceOf(windowManager)->GetHalfwayUiScale();
    SetTitle(Text(u"RPLITIT"));
    for (uint32_t row = 0; row < kRowCount; ++row)
    {
        m_captions[row].Reset(new CMLabel(windowManager, 50.0f, kRows[row].y, Text(kRows[row].key), kDefaultFont,
                                          24.0f, 0xFFFF77u, 1.0f, 1.0f, 0, 0, -1.0f, -1.0f));
        // The distance from caption to value shrinks as the scale grows: at a scale of 1 the
        // values start at x = 200, at 1.5 they start at 50 + 150 / 1.5 = 150.
        m_values[row].Reset(new CMLabel(windowManager, 50.0f + 150.0f / halfway, kRows[row].y, u"", kDefaultFont,
                                        24.0f, 0xFFFF77u, 1.0f, 1.0f, 0, 0, -1.0f, -1.0f));
        AddChild(m_captions[row].Get());
        AddChild(m_values[row].Get());
    }
    m_playButton.Reset(new CMTextButton(windowManager, Text(u"RPLI007"), 50.0f, 852.0f, 280.0f, 35.0f));
    m_playButton->Connect(CMUiEvent::kClick, this, &CMReplayInfoScreen::Play, 0);
    AddChild(m_playButton.Get());
    m_deleteButton.Reset(new CMTextButton(windowManager, Text(u"RPLI008"), 1040.0f, 892.0f, 190.0f, 35.0f));
    m_deleteButton->Connect(CMUiEvent::kClick, this, &CMReplayInfoScreen::ConfirmDelete, 0);
    AddChild(m_deleteButton.Get());
    m_backButton.Reset(new CMTextButton(windowManager, Text(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_backButton->Connect(CMUiEvent::kClick, this, &CMReplayInfoScreen::OnBack, 0);
    AddChild(m_backButton.Get());

    const std::u16string yes = Text(u"YES");
    const std::u16string no = Text(u"NO");
    const std::u16string ok = Text(u"OK");
    // YES is the first button and gives the answer 0 that OnDeleteAnswer waits for, so the order
    // of the two texts matters. The question stays empty until ConfirmDelete chooses it.
    m_deleteQuestion.Reset(new CMMessageBox(windowManager, u"", this, &CMReplayInfoScreen::OnDeleteAnswer,
                                            yes.c_str(), no.c_str()));
    m_hillErrorBox.Reset(
        new CMMessageBox(windowManager, Text(u"RPLI010"), CMResultHandler(), ok.c_str(), nullptr, nullptr));
    m_replayErrorBox.Reset(
        new CMMessageBox(windowManager, Text(u"RPL001"), CMResultHandler(), ok.c_str(), nullptr, nullptr));
}

CMReplayInfoScreen::~CMReplayInfoScreen() = default;

CMFrontEnd* CMReplayInfoScreen::FrontEnd() const
{
    return static_cast<CMFrontEnd*>(GetFrontEnd());
}

std::u16string CMReplayInfoScreen::Text(const char16_t* key) const
{
    return GetWindowManager()->GetLanguageTable()->GetText(key);
}

void CMReplayInfoScreen::OnBack(int32_t)
{
    FrontEnd()->PopScreen(kPopDone);
}

void CMReplayInfoScreen::OpenFile(const std::u16string& path)
{
    // Loading into a local object keeps m_replay, the path and the title as they were when Load
    // throws; the members are changed only after it has returned.
    CMCountedPtr<CMReplay> replay(new CMReplay());
    replay->Load(path);
    m_replay = replay;
    m_deleteButton->SetVisible(true);
    m_path = path;
    SetTitle(Text(u"RPLITIT") + u" - " + DecodeFileName(GetFileName(path, false)).substr(0, kTitleLength));
    Fill();
}

void CMReplayInfoScreen::OpenBuffer(const uint8_t* bytes, uint32_t length)
{
    CMCountedPtr<CMReplay> replay(new CMReplay());
    replay->LoadFromMemory(bytes, length);
    m_replay = replay;
    // These bytes have no file behind them, so DELETE is hidden and the path emptied.
    // OnDeleteAnswer deletes nothing when the path is empty.
    m_deleteButton->SetVisible(false);
    m_path.clear();
    SetTitle(Text(u"RPLITIT") + u" - " + HillDisplayName(*m_replay, u"?") + u" - " + m_replay->GetPlayer());
    Fill();
}

std::u16string CMReplayInfoScreen::VersionText(const std::u16string& version)
{
    // "v1.2" becomes "1.2"; a text without the small "v" in front, or an empty one, is returned
    // unchanged.
    if (!version.empty() && version[0] == u'v')
        return version.substr(1);
    return version;
}

std::u16string CMReplayInfoScreen::HillDisplayName(const CMReplay& replay, const std::u16string& unknown) const
{
    const std::u16string id = replay.GetHillId();
    if (!replay.IsCustomHill())
        return CMHillName(id, false).GetDisplayName();
    // A custom hill carries no name of its own here, just an id, so its name is made from the file
    // the catalogue gives for it. An entry with an empty file name counts as unknown too.
    const std::u16string* file = FrontEnd()->GetCustomHillCatalogue()->FindFileById(StripCustomMarker(id));
    if (file == nullptr || file->empty())
        return unknown;
    return CMHillName(*file, true).GetDisplayName();
}

// Needs m_replay to be set, as it is dereferenced without a check; both Open methods assign it
// first. The playable flag is taken here once, and Play goes by that copy.
void CMReplayInfoScreen::Fill()
{
    const CMReplay& replay = *m_replay;
    m_values[0]->SetText(HillDisplayName(replay, u"-"));
    m_values[1]->SetText(VersionText(replay.GetGameVersion()));
    m_values[2]->SetText(replay.GetPlayer());
    m_values[3]->SetText(replay.GetJumperName());
    m_values[4]->SetText(replay.GetDate());
    m_values[5]->SetText(UnsignedToText(replay.GetGate()));
    m_values[6]->SetText(FloatToText(replay.GetLength(), 2) + u" m");
    m_values[7]->SetText(FloatToText(replay.GetPoints(), 1));
    m_playable = replay.IsPlayable();
}

void CMReplayInfoScreen::ShowBox(CMMessageBox* box)
{
    // A box joins the children when it is first shown; while it has a parent it must not be added
    // a second time.
    if (box->GetParent() == nullptr)
        AddChild(box);
    ShowModalBox(box);
}

// A built-in hill is looked up by its id alone. A custom one needs a catalogue entry, a file name
// that is not empty and that file in the custom list.
bool CMReplayInfoScreen::IsHillPresent() const
{
    const std::u16string id = m_replay->GetHillId();
    if (!m_replay->IsCustomHill())
        return FrontEnd()->GetHillFiles()->Contains(id);
    const std::u16string* file = FrontEnd()->GetCustomHillCatalogue()->FindFileById(StripCustomMarker(id));
    return file != nullptr && !file->empty() && FrontEnd()->GetCustomHillFiles()->Contains(*file);
}

void CMReplayInfoScreen::Play(int32_t)
{
    if (!m_replay)
        return;
    if (!m_playable)
    {
        ShowReplayError();
        return;
    }
    if (!IsHillPresent())
    {
        LogScreen("replay hill missing");
        ShowBox(m_hillErrorBox.Get());
        return;
    }
    // A hill file that cannot be read is told here, before the menus are
    // left for a playback that could not start.
    const std::u16string id = m_replay->GetHillId();
    const bool custom = m_replay->IsCustomHill();
    // The result of the lookup is dereferenced unchecked because IsHillPresent has just found this
    // entry; that check has to stay in front.
    const std::u16string hill =
        custom ? *FrontEnd()->GetCustomHillCatalogue()->FindFileById(StripCustomMarker(id)) : id;
    std::u16string unread;
    if (!CheckHillReads(*GetWindowManager()->GetLanguageTable(), hill, custom, false, unread))
    {
        FrontEnd()->ShowMessage(unread);
        return;
    }
    LogScreen("play replay");
    FireEvent(kPlayEvent);
}

void CMReplayInfoScreen::ConfirmDelete(int32_t)
{
    if (!m_replay)
        return;
    // One box serves both questions, so its text is set anew each time: a personal best gets its
    // own wording.
    m_deleteQuestion->SetText(Text(m_replay->IsPersonalBest() ? u"RPLI011" : u"RPLI009"));
    ShowBox(m_deleteQuestion.Get());
}

void CMReplayInfoScreen::OnDeleteAnswer(int32_t answer)
{
    if (answer != 0)
        return;
    if (!m_path.empty())
    {
        // A file that may not be deleted stays listed; the player is told.
        if (!FrontEnd()->RunTellingErrors([this] { FileDelete(m_path); }))
            return;
        // The refresh comes after the file is gone and before the screen closes, so the list
        // behind it no longer offers the deleted replay. When the deletion fails, neither happens
        // and this screen stays open.
        FrontEnd()->RefreshReplays();
    }
    FrontEnd()->PopScreen(kPopDiscard);
}

void CMReplayInfoScreen::ShowReplayError()
{
    LogScreen("replay error box");
    ShowBox(m_replayErrorBox.Get());
}
