#pragma once

// A front end with the offline cup screens over a user folder the test fills
// with ski jumpers, teams, players and a player map before it is made: for
// the team selection screens (10, 11) and the team editors (12, 13).
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "competition/screens/offline_cup_screens.h"
#include "competition/screens/team_editor_screen.h"
#include "competition/screens/team_selection_screen.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "jumpers/player.h"
#include "jumpers/player_map.h"
#include "jumpers/season/start_lists.h"
#include "jumpers/season/team.h"
#include "jumpers/ski_jumper.h"
#include "tests/frontend/screens_fixture.h"

namespace teamseltest
{

class TeamSelectionTest : public fetest::FrontEndScreens
{
protected:
    using FrontEndScreens::FrontEndScreens;

    static std::u16string OfflineGame(const std::u16string& file)
    {
        return GetDocumentsPath(u"Hovarin\\Offline Game", true) + file;
    }

    // A path of the game's own form as the host file system names it.
    static std::filesystem::path Native(std::u16string path)
    {
        for (char16_t& c : path)
            c = c == u'\\' ? u'/' : c;
        return std::filesystem::path(WideToUtf8(path));
    }

    static std::u16string TeamPath(const std::u16string& id, bool superTeam)
    {
        return GetDocumentsPath(superTeam ? u"Hovarin\\Super Teams" : u"Hovarin\\Teams", true) + id + u".xml";
    }

    static std::u16string JumperPath(const std::u16string& id)
    {
        return GetDocumentsPath(u"Hovarin\\Ski Jumpers", true) + id + u".xml";
    }

    // "Name-NAT" ski jumpers.
    static void AddSkiJumpers(const std::vector<std::u16string>& ids)
    {
        for (const std::u16string& id : ids)
        {
            CMSkiJumper jumper;
            jumper.SetName(id.substr(0, id.size() - 4));
            jumper.SetNation(id.substr(id.size() - 3));
            jumper.Save(JumperPath(id));
        }
    }

    static void AddTeam(const std::u16string& id, const std::vector<std::u16string>& members, bool superTeam = false)
    {
        CMTeam team(superTeam);
        team.SetName(id);
        for (uint32_t i = 0; i < members.size(); ++i)
            team.SetMember(i, members[i]);
        team.Save(TeamPath(id, superTeam));
    }

    static void AddPlayer(const std::u16string& name)
    {
        CMPlayer player;
        player.SetName(name);
        player.SaveAs(GetDocumentsPath(u"Hovarin\\Players", true) + name + u".plr");
    }

    static void SavePlayerMap(const std::vector<std::pair<std::u16string, std::u16string>>& entries)
    {
        CMPlayerMap map;
        for (const auto& entry : entries)
            map.Set(entry.first, entry.second);
        map.Save(OfflineGame(u"Player Map.xml"));
    }

    // A running season's folder holding `listed` on both team start lists,
    // an empty player map, and Finland with Aho as a team and a super team:
    // its path.
    static std::u16string WriteRuntimeFinland(const CMTeamStartList& listed)
    {
        const std::u16string runtime = GetDocumentsPath(u"Hovarin\\Runtime", true);
        listed.Save(runtime + u"Team Start List.xml");
        listed.Save(runtime + u"Super Team Start List.xml");
        CMPlayerMap().Save(runtime + u"Player Map.xml");
        for (const bool superTeam : {false, true})
        {
            CMTeam team(superTeam);
            team.SetName(u"FIN");
            team.SetMember(0, u"Aho-FIN");
            team.Save(runtime + (superTeam ? u"Super Teams\\FIN.xml" : u"Teams\\FIN.xml"));
        }
        return runtime;
    }

    // A file a screen of a test fails to write: whether in a running season,
    // of a team or a super team, its path, and the words the player reads
    // for it.
    struct UnwrittenFile
    {
        bool runtime;
        bool superTeam;
        std::u16string path;
        std::u16string shown;
    };

    // After a screen was left while writes failed: the player is told that
    // `file` could not be written, in his words, and it holds `before`; the
    // message is closed and every screen left.
    void ExpectToldUnwritten(const UnwrittenFile& file, const std::string& before)
    {
        const std::u16string& told = WindowManager()->GetLanguageTable()->GetText(u"EDNOWRITE");
        EXPECT_EQ(WideToUtf8(MessageText()), WideToUtf8(ReplaceAll(told, u"%1", file.shown)));
        EXPECT_EQ(fetest::ReadBytes(Native(file.path)), before);
        m_frontEnd->CloseMessage();
        m_frontEnd->PopAllScreens();
        Pump();
    }

    // The front end with the cup screens, once the folder holds the data.
    void Start()
    {
        CMFrontEndParts parts;
        AddOfflineCupScreens(parts);
        // The team screens' tests do not open the ski jumper editor.
        parts.leftOut.insert(ScreenId::SkiJumperEdit);
        try
        {
            m_frontEnd.Reset(new CMFrontEnd(WindowManager(), parts));
        }
        catch (const CMException& error)
        {
            FAIL() << WideToUtf8(error.GetMessage());
        }
        m_screen->root->AddChild(m_frontEnd.Get());
        m_frontEnd->Restart();
        Pump();
    }

    // Past the front end's 2 s poll of its folders, when no monitor runs.
    void PumpPastPoll()
    {
        Frame(2100);
        Pump();
    }

    CMTeamSelectionScreen& Selection(bool superTeam = false)
    {
        return *static_cast<CMTeamSelectionScreen*>(
            m_frontEnd->GetScreen(superTeam ? ScreenId::SuperTeamSelection : ScreenId::TeamSelection));
    }

    CMTeamEditorScreen& Editor(bool superTeam = false)
    {
        return *static_cast<CMTeamEditorScreen*>(
            m_frontEnd->GetScreen(superTeam ? ScreenId::SuperTeamEditor : ScreenId::TeamEditor));
    }

    void PushSelection(bool superTeam = false)
    {
        m_frontEnd->PushScreen(ScreenId::OfflineCupMenu);
        m_frontEnd->PushScreen(superTeam ? ScreenId::SuperTeamSelection : ScreenId::TeamSelection);
        Pump();
    }
};

} // namespace teamseltest
