// A room entered from a small snapshot and driven by messages and chat lines
// (as the room_messages target reads them), showing at most one of its
// screens after each; then every list screen is shown and refreshed, and
// every standings list that exists is exported into a Stats folder of its
// own. Nothing crashes, and each export either writes its file or reports its
// failure in the chat.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/exception.h"
#include "core/file_system.h"
#include "gui/label.h"
#include "jumpers/outfit.h"
#include "online/chat_panel.h"
#include "online/screens/competition_screen.h"
#include "online/screens/online_jump_screen.h"
#include "online/screens/qualification_screen.h"
#include "online/screens/room_screen_frame.h"
#include "online/screens/standings_export.h"
#include "tests/fuzz/fuzz_bytes.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/online_room_fuzz.h"

HVR4_FUZZ_TARGET(room_screens)
{
    roomfuzz::Environment& environment = roomfuzz::Get();
    environment.Start();
    CMWindowManager* windowManager = environment.fixture.GetWindowManager();
    const bool isTeam = size > 0 && (data[0] & 1);
    roomfuzz::Room made(environment, isTeam);
    CMOnlineRoomBase& room = made.Get();
    CMOutfit outfit;
    room.Enter(u"Fuzz Cup", isTeam ? roomfuzz::kTeamSnapshot : roomfuzz::kIndividualSnapshot,
               environment.playerPath, outfit, u"", false, u"Ann", u"NOR", true, nullptr);
    // After each message the room shows at most one of its screens.
    auto check = [&]
    {
        int shown = 0;
        for (CMUiElement* screen : {static_cast<CMUiElement*>(room.GetPlayersScreen()),
                                    static_cast<CMUiElement*>(room.GetQualificationScreen()),
                                    static_cast<CMUiElement*>(room.GetCompetitionScreen()),
                                    static_cast<CMUiElement*>(room.GetJumpScreen()),
                                    static_cast<CMUiElement*>(room.GetCupStandingsScreen())})
            shown += screen->GetParent() == &room;
        fuzztest::Require(shown <= 1);
    };
    roomfuzz::FeedRoom(room, data, size, SIZE_MAX, check);
    for (CMRoomScreenFrame* screen : {room.GetPlayersScreen(), room.GetCupStandingsScreen()})
    {
        screen->ShowForRoom(true);
        screen->Update();
    }
    CMOnlineQualificationScreenBase& qualification = *room.GetQualificationScreen();
    for (int32_t phase = 0; phase < 3; ++phase)
    {
        qualification.SetPhase(static_cast<StandingsPhase>(phase));
        qualification.Show(room.GetCompetitionBase(), true, u"Ann", u"NOR");
        qualification.Update();
    }
    // The competition standings in every phase (and one beyond them), in
    // both views.
    CMOnlineCompetitionScreenBase& competitionScreen = *room.GetCompetitionScreen();
    for (int32_t phase = 0; phase < 6; ++phase)
    {
        competitionScreen.SetPhase(static_cast<StandingsPhase>(phase < 5 ? phase : 9));
        competitionScreen.SetInfoMode(phase == 2);
        competitionScreen.Show(room.GetCompetitionBase(), true, u"Ann", u"NOR");
        competitionScreen.Update();
    }
    competitionScreen.SetInfoMode(false);
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    std::vector<CMStandingsExport> exports;
    if (isTeam)
    {
        exports.push_back(ExportTeamCupStandings(made.team->GetCup(), texts));
        if (const CMOnlineTeamCompetition* competition = made.team->GetCompetition())
        {
            exports.push_back(ExportTeamQualification(*competition, texts));
            exports.push_back(ExportTeamCompetition(*competition, texts));
        }
    }
    else
    {
        exports.push_back(ExportIndividualCupStandings(made.individual->GetCup(), texts));
        if (const CMOnlineIndividualCompetition* competition = made.individual->GetCompetition())
        {
            exports.push_back(ExportIndividualQualification(*competition, texts));
            exports.push_back(ExportIndividualCompetition(*competition, texts));
        }
    }
    // A fresh folder each run keeps the numbered names short.
    const std::u16string stats = fuzzfolder::UserPath(u"Stats");
    if (IsDirectory(stats))
        DirRemoveTree(stats);
    DirCreate(stats);
    CMChatPanel& chat = *room.GetChatPanel();
    for (const CMStandingsExport& standings : exports)
    {
        if (SaveStandingsExport(room.GetCupBase(), standings, texts, &chat))
            continue;
        const auto* line = chat.GetLines().empty()
                               ? nullptr
                               : dynamic_cast<const CMChatTextLine*>(chat.GetLines().back().Get());
        fuzztest::Require(line != nullptr && line->GetLabel()->GetColour() == 0xFF0000u);
    }
    // EXPORT on the final results: a file or a red line, and never twice.
    competitionScreen.SetPhase(kPhaseFinalResults);
    competitionScreen.Show(room.GetCompetitionBase(), true, u"Ann", u"NOR");
    competitionScreen.Update();
    competitionScreen.ExportStats(0);
    if (competitionScreen.IsExported())
    {
        const size_t lines = chat.GetLines().size();
        competitionScreen.ExportStats(0);
        fuzztest::Require(chat.GetLines().size() == lines);
    }
    return 0;
}
