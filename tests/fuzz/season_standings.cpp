// Arbitrary bytes as the season's "Standings.xml" (CMSeasonState::ReadStandings)
// or as a ranking history of jumpers or of teams, the reader chosen by the
// first byte. Every refusal must be a CMException; what is read must write,
// read back and write again to the same text.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "competition/ranking_history.h"
#include "competition/season_state.h"
#include "core/exception.h"
#include "core/xml_parser.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/fuzz_user_folder.h"
#include "tests/fuzz/xml_text.h"

using fuzztest::Require;

namespace
{

using fuzztest::XmlText;

void ReadStandings(const std::u16string& path)
{
    CMSeasonState state(u"W", u"F", u"N", u"U");
    state.ReadStandings(path);
    for (const auto& [id, standings] : state.GetCustomStandings())
        Require(IsValidFileName(id) && id != u"." && id != u"..");
    // Held counts come from the calendar; count one so the defaults are written.
    state.GetWorldCupStandings().CountCompetition();
    state.GetSkiFlyingCupStandings().CountCompetition();
    state.GetNationsCupStandings().CountCompetition();
    state.GetUnder23CupStandings().CountCompetition();
    const std::u16string first = fuzzfolder::UserPath(u"Runtime\\First.xml");
    const std::u16string second = fuzzfolder::UserPath(u"Runtime\\Second.xml");
    state.WriteStandings(first);
    CMSeasonState back(u"W", u"F", u"N", u"U");
    back.ReadStandings(first);
    back.GetWorldCupStandings().CountCompetition();
    back.GetSkiFlyingCupStandings().CountCompetition();
    back.GetNationsCupStandings().CountCompetition();
    back.GetUnder23CupStandings().CountCompetition();
    back.WriteStandings(second);
    CMByteBuffer a;
    CMByteBuffer b;
    gPlainFileReader->Read(first, a);
    gPlainFileReader->Read(second, b);
    Require(a == b);
}

void ReadHistory(const std::u16string& path, bool individual)
{
    CMRankingHistory history(individual);
    history.Load(path);
    Require(history.GetRankings().size() <= CMRankingHistory::kMaxEntrants);
    CMRankingHistory back(individual);
    back.ReadXml(*history.WriteXml());
    Require(XmlText(*back.WriteXml()) == XmlText(*history.WriteXml()));
}

} // namespace

HVR4_FUZZ_TARGET(season_standings)
{
    static fuzzfolder::UserFolder folder;
    folder.Empty();
    std::filesystem::create_directories(fuzzfolder::OnDisk(fuzzfolder::UserPath(u"Runtime\\Cups")));
    // A custom cup that a standings file may name.
    const char cup[] = "<cup version=\"HVR4-1.13.0\"><type value=\"nations\"/></cup>";
    fuzzfolder::WritePlain(fuzzfolder::UserPath(u"Runtime\\Cups\\Mine.xml"),
                           reinterpret_cast<const uint8_t*>(cup), sizeof(cup) - 1);
    if (size == 0 || size > 65536)
        return 0;
    const std::u16string path = fuzzfolder::UserPath(u"Runtime\\Fuzz.xml");
    fuzzfolder::WritePlain(path, data + 1, size - 1);
    try
    {
        switch (data[0] % 3)
        {
        case 0:
            ReadStandings(path);
            break;
        case 1:
            ReadHistory(path, true);
            break;
        default:
            ReadHistory(path, false);
            break;
        }
    }
    catch (const CMException&)
    {
    }
    return 0;
}
