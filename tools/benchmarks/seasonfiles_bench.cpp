// The offline season's files: a calendar and a start list of 1,000 entries
// loaded and saved (beside LoadXmlFile alone on the calendar), 500 team
// files catalogued, a built-in hill's CPU table loaded, and CPU jumps per
// second. Goals: the calendar loads in 50 ms or less; 5 million jumps/s.
//
// Usage: seasonfiles_bench <work folder> <program folder>
#include <cstdio>
#include <filesystem>
#include <string>

#include "competition/cpu_ai.h"
#include "core/exception.h"
#include "core/file_globals.h"
#include "core/program_keys.h"
#include "core/text_conversion.h"
#include "core/xml_file.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/start_lists.h"
#include "jumpers/season/team.h"
#include "jumpers/season/team_database.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_stats.h"

namespace
{

using bench::Best;

// Writes made-up season files into the work folder, times their saving and loading, then moves to
// the program folder to time a hill's CPU table and the jumps computed from it. Each load needs
// the save before it, since it reads that very file. Best gives seconds, which are turned into
// milliseconds only when printed. These three hills are repeated through the calendar.
const char16_t* const kHills[] = {u"Lindvika-HS104-NOR", u"Wolkenried-HS137-AUT", u"Gorazdna-HS232-SLO"};

void Run(const std::filesystem::path& work, const std::filesystem::path& game)
{
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work / "Teams");
    const std::u16string folder = Utf8ToWide(work.string());

    CMCalendar calendar;
    for (uint32_t n = 0; n < 1000; ++n)
    {
        // Every third entry differs in both settings and hill: n = 2, 5, 8 up to 998 pass true and
        // take the third hill, 333 entries of the 1,000.
        CMCompetitionSettings settings(n % 3 == 2);
        settings.SetDate(u"2027-01-09");
        settings.AddCup(u"Tour");
        calendar.AddHill(kHills[n % 3], false, &settings);
    }
    const std::u16string calendarPath = folder + u"\\Calendar.xml";
    const double calendarSave = Best(5, [&] { calendar.Save(calendarPath); });
    const double calendarLoad = Best(5, [&] { calendar.Load(calendarPath); });
    // Parses the same file without building a calendar, so the gap to the load time is the
    // calendar's own share.
    const double xmlAlone = Best(5, [&] { LoadXmlFile(*gPlainFileReader, calendarPath); });
    std::printf("calendar of 1,000 entries (%ju bytes): load %.2f ms (goal <= 50), save %.2f ms, "
                "LoadXmlFile alone %.2f ms\n",
                static_cast<uintmax_t>(std::filesystem::file_size(work / "Calendar.xml")), calendarLoad * 1e3,
                calendarSave * 1e3, xmlAlone * 1e3);

    CMIndividualStartList list;
    for (uint32_t n = 0; n < 1000; ++n)
        list.Add(u"Jumper " + UnsignedToText(n) + u"-NOR");
    const std::u16string listPath = folder + u"\\Start List.xml";
    const double listSave = Best(5, [&] { list.Save(listPath); });
    const double listLoad = Best(5, [&] { list.Load(listPath); });
    std::printf("start list of 1,000 ids: load %.2f ms, save %.2f ms\n", listLoad * 1e3, listSave * 1e3);

    for (uint32_t n = 0; n < 500; ++n)
    {
        CMTeam team(false);
        for (uint32_t m = 0; m < 4; ++m)
            team.SetMember(m, u"Jumper " + UnsignedToText(n * 4 + m) + u"-NOR");
        team.Save(folder + u"\\Teams\\Team " + UnsignedToText(n) + u".xml");
    }
    uint32_t count = 0;
    const double catalogue = Best(3, [&] {
        // Built anew inside the timed call, so no run can profit from a catalogue an earlier one
        // filled.
        CMTeamDatabase database(CMTeamDatabase::kTeams, folder + u"\\Teams\\", u"xml");
        database.ProcessChanges();
        count = database.GetCount();
    });
    std::printf("team catalogue of %u files: %.2f ms\n", count, catalogue * 1e3);

    const std::filesystem::path previous = std::filesystem::current_path();
    // The key and table paths below are relative to the program folder; the old folder is put back
    // once both are loaded.
    std::filesystem::current_path(game);
    CMProgramKeys keys;
    keys.Load(*gPlainFileReader, CMProgramKeys::kPath);
    // Points at a local object, so it is cleared again before keys goes out of scope.
    gProgramKeys = &keys;
    CMCpuAi ai(120, 137, 1.8f, false);
    const std::u16string table = u"Data Files\\Hills\\Wolkenried-HS137-AUT.cpu";
    const double shipped = Best(5, [&] { ai.LoadShipped(table); });
    gProgramKeys = nullptr;
    std::filesystem::current_path(previous);
    std::printf("LoadShipped of the large hill's table: %.2f ms (%s)\n", shipped * 1e3,
                ai.IsLoaded() ? "loaded" : "no table in the program folder");
    if (!ai.IsLoaded())
    {
        // Without a shipped table, one with 100 in every cell goes through WriteImage and Parse,
        // so the jumps can still be timed.
        std::vector<float> blocks(CMCpuAi::kBlocks * CMCpuAi::kCells, 100.0f);
        CMByteBuffer image;
        CMCpuAi::WriteImage(blocks, image);
        ai.Parse(image.data(), static_cast<uint32_t>(image.size()));
    }
    constexpr uint32_t kJumps = 5'000'000;
    double sum = 0.0;
    const double jumps = Best(3, [&] {
        // The first argument runs from 600 to 1600 and the second from -2.2 to 2.2. For n = 1023
        // they are 622 and 1.1. As 1001 and 45 share no factor, a pair comes back only after
        // 45,045 jumps.
        for (uint32_t n = 0; n < kJumps; ++n)
            sum += ai.ComputeJump(600 + n % 1001, static_cast<float>(n % 45) * 0.1f - 2.2f).points;
    });
    // Printing a value that depends on sum keeps the compiler from dropping the jumps as unused
    // work. A best time of 0.5 s would show as 10 million jumps/s.
    std::printf("ComputeJump: %.2f million jumps/s (goal >= 5) [%g]\n", kJumps / jumps / 1e6, sum > 0 ? 1.0 : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return bench::Usage("seasonfiles_bench <work folder> <program folder>");
    return bench::Guarded("seasonfiles_bench: ",
                          [&]
                          {
                              Run(argv[1], argv[2]);
                              return 0;
                          });
}
