// Writes a roster of our own for the season's tests, benchmarks and first
// seasons: hvr4-season-set FOLDER. Made with the game's own classes from a
// fixed seed, so the same build writes the same bytes:
//   Ski Jumpers\   64 jumpers with made-up names from 16 nations, a few of
//                  them leading the field
//   Teams\, Super Teams\   a team and a super team per nation
//   Cups\          two custom cups
//   Individual Start List.xml, Team Start List.xml, Super Team Start List.xml
//   Calendar.xml   32 competitions on the built-in hills, each of which the
//                  season screen accepts in order
//   Settings.xml   the season settings with fixed dates
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/cup.h"
#include "jumpers/season/offline_game_settings.h"
#include "jumpers/season/start_lists.h"
#include "jumpers/season/team.h"
#include "jumpers/ski_jumper.h"
#include "tools/run_on_argument.h"

namespace
{

const char16_t* const kNations[] = {u"NOR", u"FIN", u"SWE", u"AUT", u"GER", u"SLO", u"POL", u"JPN",
                                    u"SUI", u"CZE", u"ITA", u"FRA", u"USA", u"CAN", u"RUS", u"EST"};
const char16_t* const kFirst[] = {u"Aro", u"Bel", u"Cai", u"Dov", u"Eli", u"Fen", u"Gus", u"Hal",
                                  u"Ivo", u"Jar", u"Kel", u"Lom", u"Mik", u"Nor", u"Oli", u"Pek"};
const char16_t* const kLast[] = {u"berg", u"dal", u"vik", u"stad", u"holm", u"lund", u"mark", u"ness"};
const char16_t* const kHills[] = {u"Lindvika-HS104-NOR", u"Wolkenried-HS137-AUT", u"Gorazdna-HS232-SLO"};
constexpr uint32_t kJumpersPerNation = 4;
constexpr uint32_t kCompetitions = 32;
// The skills: a base from 1550 down to 720, falling steeply among the first
// few (the base is 1550 - 830 u^0.8 of a uniform draw u), and each hill
// class up to 50 apart from it.
constexpr float kSkillTop = 1550.0f;
constexpr float kSkillRange = 830.0f;
constexpr float kSkillShape = 0.8f;
constexpr float kSkillApart = 50.0f;

std::u16string Capitalised(const std::u16string& syllable)
{
    std::u16string text = syllable;
    if (!text.empty() && text[0] >= u'a' && text[0] <= u'z')
        text[0] = static_cast<char16_t>(text[0] - 32);
    return text;
}

// The kind of competition n: team events at 3, 11, 19 and 27, super team
// events at 13 and 29, individual competitions else.
uint32_t TypeOf(uint32_t n)
{
    if (n % 8 == 3)
        return CMCompetitionSettings::kTeam;
    if (n == 13 || n == 29)
        return CMCompetitionSettings::kSuperTeam;
    return CMCompetitionSettings::kIndividual;
}

// The latest competition before n of its kind, 0 when there is none.
uint32_t EarlierOfKind(uint32_t n)
{
    for (uint32_t m = n; m-- > 1;)
    {
        if (TypeOf(m) == TypeOf(n))
            return m;
    }
    return 0;
}

// The settings of competition n: every start order, qualification or not, a
// knockout first round, prequalified leaders, team and super team events,
// the custom cups.
CMCompetitionSettings MakeSettings(uint32_t n, bool flying)
{
    CMCompetitionSettings settings(flying);
    settings.SetType(TypeOf(n));
    if (settings.GetType() != CMCompetitionSettings::kIndividual)
    {
        settings.ResetRoundsForType(flying);
        settings.SetStartOrderCup(u":NC");
    }
    CMDate day(2026, 11, 28);
    day.AddDays(static_cast<int32_t>(n * 3));
    settings.SetDate(day.ToText());
    settings.SetTime(n % 3 == 0 ? u"18:00" : u"13:30");
    // The first competition has a qualification: everybody of the start list
    // jumps in it, the player's jumper (the list's first) among them, whom
    // the custom start order would otherwise leave beyond the 50 entrants.
    settings.SetQualificationRound(n == 1 || n % 5 != 1);
    settings.SetStartOrder(n % 4);
    if (settings.GetStartOrder() == CMCompetitionSettings::kStartResults)
    {
        // A results order reads the results of the competition it names in
        // the history of its kind: an individual competition's ranks are no
        // team's, so it names the latest one of its own kind. The first team
        // event has none before it and starts in the nations cup's order.
        const uint32_t earlier = EarlierOfKind(n);
        if (earlier != 0)
            settings.SetStartOrderCompetition(earlier);
        else
            settings.SetStartOrder(CMCompetitionSettings::kStartRanking);
    }
    if (settings.GetType() == CMCompetitionSettings::kIndividual)
    {
        if (n % 6 == 2)
            settings.SetKnockout(0, true);
        if (n % 7 == 4)
            settings.SetPrequalifiedCount(10);
    }
    if (n % 4 == 0)
        settings.AddCup(u"Four Hills");
    if (n % 5 == 0)
        settings.AddCup(u"Nations~2 Autumn");
    return settings;
}

void Write(const std::u16string& folder)
{
    for (const char16_t* sub : {u"", u"\\Ski Jumpers", u"\\Teams", u"\\Super Teams", u"\\Cups"})
        DirCreate(folder + sub);

    CMRandom random(true);
    random.Seed(20261128);
    CMIndividualStartList individuals;
    CMTeamStartList teams;
    CMTeamStartList superTeams;
    uint32_t number = 0;
    for (const char16_t* nation : kNations)
    {
        CMTeam team(false);
        CMTeam superTeam(true);
        for (uint32_t m = 0; m < kJumpersPerNation; ++m, ++number)
        {
            CMSkiJumper jumper;
            jumper.SetName(std::u16string(kFirst[random.Next() % 16]) + u" " +
                           Capitalised(kFirst[number % 16]) + kLast[random.Next() % 8]);
            jumper.SetNation(nation);
            // A field that a few lead: a handful of leaders, a broad middle
            // and a tail.
            const float base = kSkillTop - kSkillRange * std::pow(random.Uniform(0.0f, 1.0f), kSkillShape);
            for (uint32_t s = 0; s < CMSkiJumper::kSkillCount; ++s)
                jumper.SetSkill(s, Clamp(600.0f, 1600.0f, base + random.Uniform(-kSkillApart, kSkillApart)));
            // Some years of birth are unknown.
            jumper.SetYearOfBirth(number % 9 == 5 ? 0 : 1985 + random.Next() % 22);
            jumper.GetOutfit().SetColour(0, 0xff000000u | (random.Next() & 0xffffffu));
            const std::u16string id = EncodeFileName(jumper.GetId());
            jumper.Save(folder + u"\\Ski Jumpers\\" + id + u".xml");
            individuals.Add(id);
            team.SetMember(m, id);
            if (m < 2)
                superTeam.SetMember(m, id);
        }
        team.Save(folder + u"\\Teams\\" + nation + u".xml");
        superTeam.Save(folder + u"\\Super Teams\\" + nation + u".xml");
        teams.Add(nation);
        superTeams.Add(nation);
    }
    individuals.Save(folder + u"\\Individual Start List.xml");
    teams.Save(folder + u"\\Team Start List.xml");
    superTeams.Save(folder + u"\\Super Team Start List.xml");

    CMCup fourHills;
    fourHills.SetScoring(CMCup::kJumpPoints);
    fourHills.SetLeaderBib(u":Default");
    fourHills.SetLeaderBibPriority(2);
    fourHills.Save(folder + u"\\Cups\\Four Hills.xml");
    CMCup autumn;
    autumn.SetType(CMCup::kNationsCup);
    autumn.SetScoring(CMCup::kMedals);
    autumn.SetScoreQualification(true);
    autumn.SetLeaderBibPriority(-1);
    autumn.Save(folder + u"\\Cups\\Nations~2 Autumn.xml");

    CMCalendar calendar;
    for (uint32_t n = 1; n <= kCompetitions; ++n)
    {
        const uint32_t hill = n % 3;
        const CMCompetitionSettings settings = MakeSettings(n, hill == 2);
        calendar.AddHill(kHills[hill], false, &settings);
    }
    calendar.Save(folder + u"\\Calendar.xml");

    CMOfflineGameSettings season;
    season.SetStartDate(u"2026-11-28");
    season.SetFinishDate(u"2027-03-28");
    season.Save(folder + u"\\Settings.xml");
}

} // namespace

int main(int argc, char** argv)
{
    return toolsupport::RunOnArgument(argc, argv, "hvr4-season-set", "FOLDER",
                                      [](const std::u16string& folder)
                                      {
                                          Write(folder);
                                          return 0;
                                      });
}
