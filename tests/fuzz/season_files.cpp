// Arbitrary bytes through the readers of the offline season's files, the
// reader chosen by the first byte: competition settings, calendar, cup,
// season settings, individual and team start lists, team. Every refusal must
// be a CMException; what is read must write, read back and write again to
// the same file.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/xml_parser.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/competition_settings.h"
#include "jumpers/season/cup.h"
#include "jumpers/season/offline_game_settings.h"
#include "jumpers/season/start_lists.h"
#include "jumpers/season/team.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/fuzz_user_folder.h"
#include "tests/fuzz/xml_text.h"

using fuzztest::Require;

namespace
{

// Compares files as raw bytes: binary mode keeps line endings as they are on disk, and a path that
// doesn't open gives an empty string.
std::string Contents(const std::u16string& path)
{
    std::ifstream file(fuzzfolder::OnDisk(path), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

using fuzztest::XmlText;

// Saves the object, reads the copy into a fresh one and saves that: both
// files must be the same.
template <typename T, typename Make> void RoundTripFile(const T& read, const Make& make)
{
    const std::u16string first = fuzzfolder::UserPath(u"Offline Game\\First.xml");
    const std::u16string second = fuzzfolder::UserPath(u"Offline Game\\Second.xml");
    read.Save(first);
    // The copy starts from a fresh object, so a value that Save writes but Load doesn't pick up
    // falls back to its default and shows as a difference between the two files.
    T back = make();
    back.Load(first);
    back.Save(second);
    Require(Contents(first) == Contents(second));
}

// Parses the file itself instead of calling a Load, because ReadXml needs the flying flag next to
// the root element.
void ReadSettings(const std::u16string& path, bool flying)
{
    CMByteBuffer bytes;
    gPlainFileReader->Read(path, bytes);
    const std::unique_ptr<CMXmlElement> root = ParseXmlBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
    CMCompetitionSettings settings;
    settings.ReadXml(*root, flying);
    // These ranges must hold for whatever ReadXml accepts, whether it refuses a bad value or
    // corrects it. A NaN wind speed or turbidity fails the comparisons too.
    Require(settings.GetRoundCount() >= 1 && settings.GetRoundCount() <= 4);
    Require(settings.GetCupCount() <= CMCompetitionSettings::kMaxCups);
    Require(settings.GetWindSpeed() >= 0.0f && settings.GetWindSpeed() <= 2.0f);
    Require(settings.GetTurbidity() >= 2.0f && settings.GetTurbidity() <= 100.0f);
    // The first write may still change what was read, so its XML isn't compared. From the second
    // generation on the text must stay the same: `back` against `again`.
    CMCompetitionSettings back;
    back.ReadXml(*settings.WriteXml(), flying);
    CMCompetitionSettings again;
    again.ReadXml(*back.WriteXml(), flying);
    Require(XmlText(*back.WriteXml()) == XmlText(*again.WriteXml()));
}

void ReadTeam(const std::u16string& path, bool superTeam)
{
    CMTeam team(superTeam);
    team.Load(path);
    // An empty name is allowed as a member; any other must be usable as a file name.
    for (uint32_t i = 0; i < team.GetMemberCount(); ++i)
        Require(team.GetMember(i).empty() || IsValidFileName(team.GetMember(i)));
    // Stricter than the settings check: the very first write must already survive a read. The copy
    // needs the same superTeam flag as the original.
    CMTeam back(superTeam);
    back.ReadXml(*team.WriteXml());
    Require(XmlText(*back.WriteXml()) == XmlText(*team.WriteXml()));
}

} // namespace

HVR4_FUZZ_TARGET(season_files)
{
    // One folder serves the whole process and is emptied before each input, so no file from an
    // earlier input is read.
    static fuzzfolder::UserFolder folder;
    folder.Empty();
    // The empty case must leave first, since data[0] and size - 1 below need at least one byte.
    if (size == 0 || size > 65536)
        return 0;
    const std::u16string path = fuzzfolder::UserPath(u"Offline Game\\Fuzz.xml");
    fuzzfolder::WritePlain(path, data + 1, size - 1);
    // The top bit belongs to the selector byte as well, so both are taken from one value: 0x00
    // reads settings with flying off, 0x85 (133, remainder 0) with flying on, and 0x8B (139,
    // remainder 6) a super team. Cases 1 to 5 ignore the flag.
    const bool flag = (data[0] & 0x80) != 0;
    try
    {
        switch (data[0] % 7)
        {
        case 0:
            ReadSettings(path, flag);
            break;
        case 1: {
            CMCalendar calendar;
            calendar.Load(path);
            Require(calendar.GetCount() <= CMCalendar::kMaxEntries);
            for (uint32_t i = 0; i < calendar.GetCount(); ++i)
                Require(IsValidFileName(calendar.GetEntry(i)->GetHillFile()));
            RoundTripFile(calendar, [] { return CMCalendar(); });
            break;
        }
        case 2: {
            CMCup cup;
            cup.Load(path);
            // Leaves -2, -1, 1 and 2.
            Require(cup.GetLeaderBibPriority() >= -2 && cup.GetLeaderBibPriority() <= 2 &&
                    cup.GetLeaderBibPriority() != 0);
            CMCup back;
            back.ReadXml(*cup.WriteXml());
            Require(XmlText(*back.WriteXml()) == XmlText(*cup.WriteXml()));
            break;
        }
        case 3: {
            CMOfflineGameSettings settings;
            settings.Load(path);
            Require(settings.GetCpuDelay() <= 1000);
            Require(settings.GetCpuSkill() >= -1000 && settings.GetCpuSkill() <= 1000);
            RoundTripFile(settings, [] { return CMOfflineGameSettings(); });
            break;
        }
        case 4: {
            CMIndividualStartList list;
            list.Load(path);
            Require(list.GetCount() <= CMStringList::kMaxIds);
            RoundTripFile(list, [] { return CMIndividualStartList(); });
            break;
        }
        case 5: {
            CMTeamStartList list;
            list.Load(path);
            RoundTripFile(list, [] { return CMTeamStartList(); });
            break;
        }
        // Only remainder 6 gets here.
        default:
            ReadTeam(path, flag);
            break;
        }
    }
    catch (const CMException&)
    {
    }
    // A refused input ends here like an accepted one; an exception of another type passes the
    // catch and leaves the target.
    return 0;
}
