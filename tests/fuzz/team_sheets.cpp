// Bytes make a team or super team run (2 to 12 teams, a trial round or not,
// 1 to 3 rounds) on the first built-in hill; the team controller plays it at
// delay 0 through its sheets' continue clicks. At every stop the bytes may
// enter jumps of their own for members of the current round (as a person's
// jump screen does): distances of 0, negative, huge or NaN, falls and equal
// points. Both sheets are filled at every stop and their reports made in
// memory: no crash, and every report line has its width.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <ode/ode.h>

#include "competition/screens/team_competition_controller.h"
#include "competition/screens/team_competition_sheet.h"
#include "competition/screens/team_qualification_sheet.h"
#include "competition/team_competition.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "engine/app/clock.h"
#include "frontend/light_maps.h"
#include "jumpers/jumper_models.h"
#include "jumpers/season/team.h"
#include "jumpers/ski_jumper.h"
#include "tests/engine/ui_fixture.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/gui/widget_fixture.h"
#include "tests/support/builtin_hills.h"

namespace
{

using fuzztest::Require;

struct TeamSheetsReader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
};

float Hostile(TeamSheetsReader& in)
{
    switch (in.Byte() % 8)
    {
    case 0:
        return 0.0f;
    case 1:
        return -static_cast<float>(in.Byte());
    case 2:
        return 3.4e38f;
    case 3:
        return std::numeric_limits<float>::quiet_NaN();
    case 4:
        return 100.0f; // equal values: ties
    default:
        return static_cast<float>(in.Byte()) * 0.5f;
    }
}

// The window manager (on a clock that stands still: no step waits on
// time), the models, the light maps and the hill are kept from input to
// input; each input has a controller of its own.
struct TeamSheetsEnvironment
{
    TeamSheetsEnvironment() : folder(), archive(folder)
    {
        fixture.GetWindowManager()->GetClock()->SetTimeSource([] { return 0u; });
        guitest::LoadEnglishTexts(*fixture.GetWindowManager()->GetLanguageTable());
        models = RegisterJumperModels(*fixture.GetDevice()->GetModelCache());
        lightMaps = std::make_unique<CMLightMaps>(*fixture.GetDevice());
        hill.Reset(hvr4test::LoadBuiltinHill(hvr4test::kBuiltinHillNames[0], false).release());
    }

    hvr4test::ProgramFolder folder;
    hvr4test::ProgramArchive archive;
    uitest::UiFixture fixture;
    CMJumperModels models;
    std::unique_ptr<CMLightMaps> lightMaps;
    CMCountedPtr<CMHill> hill;
};

TeamSheetsEnvironment* g_teamSheetsEnvironment = nullptr;

void CheckWidths(const std::u16string& text, size_t head, size_t team, size_t member, uint32_t members)
{
    size_t from = 0;
    size_t line = 0;
    for (size_t end; (end = text.find(u"\r\n", from)) != std::u16string::npos; from = end + 2, ++line)
    {
        const size_t width = end - from;
        if (line < 3)
            continue;
        if (line == 3)
        {
            Require(width == head);
            continue;
        }
        const size_t inBlock = (line - 4) % (members + 2);
        Require(width == (inBlock == 0 ? team : inBlock <= members ? member : 0));
    }
    Require(from == text.size());
}

} // namespace

HVR4_FUZZ_INITIALIZE(team_sheets)
{
    dInitODE2(0);
    dAllocateODEDataForThread(dAllocateMaskAll);
    g_teamSheetsEnvironment = new TeamSheetsEnvironment();
}

HVR4_FUZZ_TARGET(team_sheets)
{
    if (size > 4096)
        return 0;
    TeamSheetsEnvironment& env = *g_teamSheetsEnvironment;
    fuzztest::StartInput(*env.fixture.GetWindowManager());
    TeamSheetsReader in{data, size};
    const bool superTeam = (in.Byte() & 1) != 0;
    const bool trial = (in.Byte() & 1) != 0;
    CMCompetitionSettings settings(false);
    settings.SetType(superTeam ? CMCompetitionSettings::kSuperTeam : CMCompetitionSettings::kTeam);
    settings.ResetRoundsForType(false);
    settings.SetQualificationRound(trial);
    settings.SetRoundCount(1 + in.Byte() % 3);
    const uint32_t rounds = settings.GetRoundCount();

    const char16_t* const codes[] = {u"AUT", u"FIN", u"GER", u"NOR", u"POL", u"SLO",
                                     u"JPN", u"SUI", u"CZE", u"USA", u"ITA", u"FRA"};
    const uint32_t teamCount = 2 + in.Byte() % 11;
    std::vector<std::unique_ptr<CMTeam>> teams;
    std::vector<std::unique_ptr<CMSkiJumper>> jumpers;
    auto run = std::make_unique<CMTeamCompetition>(env.hill, CMCountedPtr<CMCpuAi>(), &settings);
    for (uint32_t t = 0; t < teamCount; ++t)
    {
        teams.push_back(std::make_unique<CMTeam>(superTeam));
        teams.back()->SetName(codes[t]);
        for (uint32_t m = 0; m < teams.back()->GetMemberCount(); ++m)
        {
            jumpers.push_back(std::make_unique<CMSkiJumper>());
            // Names up to 40 units: the reports cut them to their cells.
            jumpers.back()->SetName(std::u16string(1 + in.Byte() % 40, static_cast<char16_t>(u'a' + m)));
            teams.back()->SetMemberJumper(m, jumpers.back().get());
        }
        run->AddTeam(teams.back().get(), in.Byte(), 0, t);
    }

    const auto owner = std::make_unique<CMTeamCompetitionController>(env.fixture.GetWindowManager());
    CMTeamCompetitionController& controller = *owner;
    controller.SetCpuJumpDelay(0);
    env.fixture.GetRoot()->AddChild(&controller);
    guitest::EventLog events;
    events.Watch(&controller, {CMCompetitionController::kFinishedEvent});
    controller.SetCompetition(run.get());
    const uint32_t members = superTeam ? 2 : 4;
    for (int click = 0; click < 64 && events.ids.empty(); ++click)
    {
        // Entries of the bytes' own for members who jumped in this round.
        const uint32_t round = run->GetRound();
        for (uint32_t n = in.Byte() % 4; n > 0 && run->GetStartOrderCount() > 0; --n)
        {
            CMTeamResult* entry = run->GetStartOrderEntry(in.Byte() % run->GetStartOrderCount());
            const uint32_t member = in.Byte() % members;
            const float distance = Hostile(in);
            const float points = Hostile(in);
            if (entry->HasJumped(round, member))
                run->RecordJump(entry, member, distance, points, (in.Byte() & 1) != 0);
        }
        CMTeamCompetitionSheet& sheet = *controller.GetCompetitionSheet();
        CMTeamQualificationSheet& trialSheet = *controller.GetQualificationSheet();
        const SheetMode mode = controller.GetSheetMode();
        if (round == 0)
        {
            trialSheet.Fill(run.get(), nullptr, 0, mode);
            CheckWidths(trialSheet.MakeExportText(), 77, 77, 85, members);
            trialSheet.OnContinue(0);
        }
        else
        {
            sheet.Fill(run.get(), nullptr, 0, mode);
            const size_t team = 54 + 13 * rounds + 10;
            CheckWidths(sheet.MakeExportText(), team, team, team + 8, members);
            sheet.OnContinue(0);
        }
        env.fixture.GetWindowManager()->RunDeferredCalls();
    }
    Require(events.Take() == std::vector<int32_t>{CMCompetitionController::kFinishedEvent});
    controller.Close();
    Require(controller.GetChildren().empty());
    controller.RemoveFromParent();
    return 0;
}
