#pragma once

// What the screen-free online room fuzz targets share: a user folder of their
// own with the program folder for the built-in hills, the English texts, the
// hills kept loaded across inputs (a hill takes as long to load as hundreds
// of inputs take to run) and a view that checks what the model shows.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "core/counted_ptr.h"
#include "core/display_settings.h"
#include "core/language_table.h"
#include "hill/hill.h"
#include "online/rooms/online_competition.h"
#include "online/rooms/online_cup.h"
#include "online/rooms/online_player.h"
#include "online/rooms/online_room_model.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/fuzz_user_folder.h"
#include "tests/gui/widget_fixture.h"
#include "tests/support/builtin_hills.h"

namespace roommodelfuzz
{

class Environment
{
public:
    Environment() { guitest::LoadEnglishTexts(texts); }

    // Each input starts from an empty user folder: a competition writes its
    // hill's record file, and reads it when it is there.
    void Start()
    {
        folder.Empty();
        std::filesystem::create_directories(fuzzfolder::OnDisk(fuzzfolder::UserPath(u"Hill Records")));
    }

    // Loads a hill once; a hill that fails to load fails each time.
    CMCountedPtr<CMHill> LoadHill(const std::u16string& path, bool custom, bool partial)
    {
        const auto key = std::make_tuple(path, custom, partial);
        const auto found = m_hills.find(key);
        if (found != m_hills.end())
            return found->second;
        CMCountedPtr<CMHill> hill(new CMHill);
        hill->Load(path, custom, GetVisibilitySetting(), partial);
        m_hills[key] = hill;
        return hill;
    }

    // Gives a cup the kept hills.
    void ServeHills(CMOnlineCupBase& cup)
    {
        cup.SetHillLoader([this](const std::u16string& path, bool custom, bool partial)
                          { return LoadHill(path, custom, partial); });
    }

    fuzzfolder::UserFolder folder;
    hvr4test::ProgramFolder program;
    CMLanguageTable texts;

private:
    std::map<std::tuple<std::u16string, bool, bool>, CMCountedPtr<CMHill>> m_hills;
};

inline Environment& Get()
{
    static Environment* environment = new Environment();
    return *environment;
}

// Stands in for the room's screens: takes what the model shows and checks
// that it shows one of the five states, with its competition where a
// standings screen needs one, and reads every entry's player as the
// screens do.
class CheckingView : public CMOnlineRoomView
{
public:
    void SetModel(CMOnlineRoomModel* model) { m_model = model; }

    void AddChatText(const std::u16string& text, uint32_t) override { Line(text.size()); }
    void AddChatNotice(const std::u16string& pattern, const std::vector<std::u16string>& values,
                       uint32_t) override
    {
        size_t length = pattern.size();
        for (const std::u16string& value : values)
            length += value.size();
        Line(length);
    }
    void AddChatMessage(const std::u16string& sender, const std::u16string& text, uint32_t, uint32_t) override
    {
        Line(sender.size() + text.size());
    }
    void LeaveOutChatLine() override {}
    void AddCompletionName(const std::u16string&) override {}
    void RemoveCompletionName(const std::u16string&) override {}
    void SetChatInputLine(const std::u16string&) override {}
    void ClearForEntry() override {}
    void HideScreens(OnlineRoomState) override {}
    void ShowState(OnlineRoomState, uint32_t) override
    {
        const OnlineRoomState state = m_model->GetState();
        fuzztest::Require(state >= kRoomWaitPlayers && state <= kRoomCupStats);
        // The standings and the jump show the running competition.
        if (state == kRoomStartList || state == kRoomRoundStats || state == kRoomJump)
            fuzztest::Require(m_model->GetCompetitionBase() != nullptr);
        if (state == kRoomJump)
            fuzztest::Require(m_model->FindEntry(m_model->GetLoginName()) != nullptr);
        ReadEntries();
    }
    void RefreshState() override { ReadEntries(); }
    void SetRoundPhase(uint32_t round, StandingsPhase) override { fuzztest::Require(round <= 2); }
    void ShowRoundFinished(uint32_t round, StandingsPhase, uint32_t) override
    {
        fuzztest::Require(round <= 2);
    }
    void BeginHillLoad(const std::u16string&) override
    {
        fuzztest::Require(!m_loading);
        m_loading = true;
    }
    void EndHillLoad() override { m_loading = false; }
    void CompetitionStarted() override { fuzztest::Require(m_model->GetCompetitionBase() != nullptr); }
    void CompetitionDropped() override {}
    bool CanStartJump() const override { return true; }
    void ShowKicked() override {}

private:
    static void Line(size_t length) { fuzztest::Require(length < (1u << 20)); }
    // What the screens read of every entry: its player through its slot.
    void ReadEntries() const
    {
        m_model->ForEachEntry([](CMOnlineRoundResults&, CMOnlinePlayer& player)
                              { fuzztest::Require(player.GetName().size() < (1u << 20)); });
    }

    CMOnlineRoomModel* m_model = nullptr;
    bool m_loading = false;
};

} // namespace roommodelfuzz
