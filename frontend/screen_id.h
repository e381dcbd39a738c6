#pragma once

#include <cstdint>

// The menu screens of the front end, by the id they are made and pushed
// under (CMFrontEnd). The numbers are fixed: the screen log writes them.
// 9, 28, 29 and 30 have no screen.
enum class ScreenId : uint32_t
{
    MainMenu = 0,
    OfflineCupMenu = 1,
    Calendar = 2,
    CupList = 3,
    CupEditor = 4,
    Participants = 5,
    SkiJumperList = 6,
    OfflineCupSettings = 7,
    SkiJumperEdit = 8,
    TeamSelection = 10,
    SuperTeamSelection = 11,
    TeamEditor = 12,
    SuperTeamEditor = 13,
    EditComp = 14,
    OfflineGame = 15,
    CupStandings = 16,
    OnlineMenu = 17,
    Lobby = 18,
    CupServer = 19,
    PracticeHill = 20,
    PracticeSettings = 21,
    PlayerList = 22,
    PlayerEdit = 23,
    ReplayList = 24,
    ReplayInfo = 25,
    CustomHills = 26,
    Settings = 27,
    HillRecords = 31,
    LocalHillRecords = 32,
    LocalHillRecord = 33,
    PersonalHillRecords = 34,
    OnlineHillRecords = 35,
    GlobalHillRecords = 36,
    HillRecordHistory = 37,
    PlayerHillRecords = 38,
    Instructions = 39,
    Statistics = 40,
    PlayerStatistics = 41,
    CompetitionSetup = 42,
};
