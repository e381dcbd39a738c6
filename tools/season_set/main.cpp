// Writes a roster of our own for the season's tests, benchmarks and first
// seasons: hvr4-season-set FOLDER. Made with the game's own classes from a
// fixed seed, so the same build writes the same bytes:
//   Ski Jumpers\   64 jumpers with made-up names from 16 nations; each hill
//                  class has its own leaders and order of the favourites
//   Teams\, Super Teams\   a team and a super team per nation
//   Cups\          two custom cups
//   Individual Start List.xml, Team Start List.xml, Super Team Start List.xml
//   Calendar.xml   32 competitions on the built-in hills, each of which the
//                  season screen accepts in order and, when individual,
//                  lets every jumper of the start list jump
//   Settings.xml   the season settings with fixed dates
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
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
constexpr uint32_t kJumpers = static_cast<uint32_t>(std::size(kNations)) * kJumpersPerNation;
constexpr uint32_t kCompetitions = 32;

// The skills. Each jumper draws his standing in the field, u from 0 (the
// best) to 1, and a draw for each hill class. Each class ranks the field on
// its own: the first kFavourites by u are its first kFavourites on every
// class, in an order of their own there (u moved by up to kFavouriteShuffle,
// more than they lie apart). Down the favourites' order each takes one class
// in turn as his own, and there he stands ahead of the favourites who took
// another (by kHomeClassLead): so each class has its own leaders and podium,
// as hill specialists do, and the season as many winners as a real one. The
// rest keep their order give or take kFieldShuffle. A place on a class gives
// the skill of one profile: a group of leaders close together from 1600,
// whom the tables land just short of HS on every hill, so that any of them
// may win, then a pack of favourites close enough for any of them to reach
// a podium, the middle of the field and its tail. So a competition's winner
// is mostly one of its class's leaders, no leader owns the class, the rest
// of the podium changes from one competition to the next, and the standings
// fall off evenly. A class stretches the fall below 1600 down to its last
// leader by kLeaderStretch and below him by kClassStretch: the normal hill's
// tables set the strong closer together than the large hill's, and flying
// fields lie furthest apart in points, though their tables set the leaders
// furthest apart in metres.
constexpr uint32_t kFavourites = 16;
constexpr float kFavouriteShuffle = 0.3f;
constexpr float kFieldShuffle = 0.05f;
constexpr float kHomeClassLead = 1.0f;
constexpr float kLastLeader = 3.0f;
constexpr float kLeaderStretch[CMSkiJumper::kSkillCount] = {1.22f, 1.33f, 1.0f};
constexpr float kClassStretch[CMSkiJumper::kSkillCount] = {1.27f, 1.39f, 1.34f};

// The profile: the skill at a place of a class (0 the first), between the
// places given.
struct ProfilePoint
{
    float place;
    float skill;
};
constexpr ProfilePoint kProfile[] = {{0.0f, 1600.0f},  {3.0f, 1548.0f},  {5.0f, 1488.0f},
                                     {15.0f, 1397.0f}, {31.5f, 1259.0f}, {63.5f, 710.0f}};

float ProfileSkill(float place)
{
    for (size_t i = 1; i < std::size(kProfile); ++i)
    {
        const ProfilePoint& a = kProfile[i - 1];
        const ProfilePoint& b = kProfile[i];
        if (place <= b.place)
            return a.skill + (b.skill - a.skill) * (place - a.place) / (b.place - a.place);
    }
    return kProfile[std::size(kProfile) - 1].skill;
}

// The skill at a place of class s: the profile's fall below 1600 stretched
// as the class stretches it.
float ClassSkill(uint32_t s, uint32_t place)
{
    const float below = 1600.0f - ProfileSkill(static_cast<float>(place));
    const float leaders = 1600.0f - ProfileSkill(kLastLeader);
    const float skill = 1600.0f - kLeaderStretch[s] * std::min(below, leaders) -
                        kClassStretch[s] * std::max(0.0f, below - leaders);
    return Clamp(600.0f, 1600.0f, std::round(skill));
}

// What a jumper draws, in the order the roster draws it.
struct JumperDraw
{
    std::u16string name;
    float standing = 0.0f; // u: 0 the best, 1 the last
    float classDraws[CMSkiJumper::kSkillCount] = {};
    uint32_t yearOfBirth = 0;
    uint32_t colour = 0;
};

// The jumpers' places on each hill class (0 the first): see the skills above.
std::vector<std::vector<uint32_t>> ClassPlaces(const std::vector<JumperDraw>& draws)
{
    const uint32_t count = static_cast<uint32_t>(draws.size());
    std::vector<uint32_t> order(count);
    for (uint32_t i = 0; i < count; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&draws](uint32_t a, uint32_t b) { return draws[a].standing < draws[b].standing; });
    std::vector<bool> favourite(count, false);
    // Each favourite's own class, in turns down the favourites' order.
    std::vector<uint32_t> home(count, CMSkiJumper::kSkillCount);
    for (uint32_t n = 0; n < std::min(kFavourites, count); ++n)
    {
        favourite[order[n]] = true;
        home[order[n]] = n % CMSkiJumper::kSkillCount;
    }

    std::vector<std::vector<uint32_t>> places(CMSkiJumper::kSkillCount, std::vector<uint32_t>(count));
    for (uint32_t s = 0; s < CMSkiJumper::kSkillCount; ++s)
    {
        // The favourites' keys lie below everybody else's.
        const auto key = [&draws, &favourite, &home, s](uint32_t i)
        {
            const JumperDraw& draw = draws[i];
            return favourite[i] ? draw.standing + kFavouriteShuffle * draw.classDraws[s] - 2.0f -
                                      (home[i] == s ? kHomeClassLead : 0.0f)
                                : draw.standing + kFieldShuffle * draw.classDraws[s];
        };
        std::sort(order.begin(), order.end(), [&key](uint32_t a, uint32_t b) { return key(a) < key(b); });
        for (uint32_t n = 0; n < count; ++n)
            places[s][order[n]] = n;
    }
    return places;
}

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

// A knockout first round: individual competitions 2, 8, 14, 20, 26 and 32.
bool IsKnockout(uint32_t n)
{
    return TypeOf(n) == CMCompetitionSettings::kIndividual && n % 6 == 2;
}

// Whether individual competition n admits everybody to its first round,
// without a qualification: 1, 18 and 21. Every other individual competition
// holds a qualification, in which the whole start list jumps. (A first round
// of 50 without a qualification admits by start key and leaves the other 14
// of the roster out without a jump, leaders among them under a custom,
// random or results order; a knockout's first round admits exactly its
// places.) Which ones admit everybody moves the CPU seasons' figures as any
// change of field does: these keep tools/skill-figures' bands on its seeds.
bool AdmitsEverybody(uint32_t n)
{
    return TypeOf(n) == CMCompetitionSettings::kIndividual && (n == 1 || n == 18 || n == 21);
}

// Whether competition n holds a qualification (a trial round for the team
// kinds, which team event 11 has not).
bool HoldsQualification(uint32_t n)
{
    if (TypeOf(n) != CMCompetitionSettings::kIndividual)
        return n % 5 != 1;
    return !AdmitsEverybody(n);
}

// Whether the World Cup's first 10 skip the qualification of competition n,
// as they did in real events: 4, 6, 16, 25, 31 and 32.
bool PrequalifiesLeaders(uint32_t n)
{
    return HoldsQualification(n) && TypeOf(n) == CMCompetitionSettings::kIndividual &&
           (n % 7 == 4 || n == 6 || n == 16 || n == 31);
}

// The latest competition before n that a results order of n may name, 0
// when there is none. A results order reads the history of its own kind (an
// individual competition's ranks are no team's) and leaves out every
// entrant without a place there. A team event ranks every team; an
// individual competition ranks only those who reached its first round, so
// an individual competition names one that admitted everybody to it.
uint32_t EarlierToOrderBy(uint32_t n)
{
    for (uint32_t m = n; m-- > 1;)
    {
        if (TypeOf(m) == TypeOf(n) && (TypeOf(n) != CMCompetitionSettings::kIndividual || AdmitsEverybody(m)))
            return m;
    }
    return 0;
}

// The settings of competition n: every start order, qualification or not, a
// knockout first round, prequalified leaders, team and super team events,
// the custom cups. Every individual competition lets the whole start list
// jump: in its qualification, or in a first round that admits everybody.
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
    settings.SetQualificationRound(HoldsQualification(n));
    settings.SetStartOrder(n % 4);
    if (settings.GetStartOrder() == CMCompetitionSettings::kStartResults)
    {
        // The first team event has none before it and starts in the nations
        // cup's order.
        const uint32_t earlier = EarlierToOrderBy(n);
        if (earlier != 0)
            settings.SetStartOrderCompetition(earlier);
        else
            settings.SetStartOrder(CMCompetitionSettings::kStartRanking);
    }
    if (settings.GetType() == CMCompetitionSettings::kIndividual)
    {
        if (IsKnockout(n))
            settings.SetKnockout(0, true);
        if (AdmitsEverybody(n))
            settings.SetRoundEntrants(0, -1);
        if (PrequalifiesLeaders(n))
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
    std::vector<JumperDraw> draws;
    for (uint32_t number = 0; number < kJumpers; ++number)
    {
        JumperDraw draw;
        draw.name = std::u16string(kFirst[random.Next() % 16]) + u" " + Capitalised(kFirst[number % 16]) +
                    kLast[random.Next() % 8];
        draw.standing = random.Uniform(0.0f, 1.0f);
        for (float& classDraw : draw.classDraws)
            classDraw = random.Uniform(-1.0f, 1.0f);
        // Some years of birth are unknown.
        draw.yearOfBirth = number % 9 == 5 ? 0 : 1985 + random.Next() % 22;
        draw.colour = 0xff000000u | (random.Next() & 0xffffffu);
        draws.push_back(draw);
    }
    const std::vector<std::vector<uint32_t>> places = ClassPlaces(draws);

    uint32_t number = 0;
    for (const char16_t* nation : kNations)
    {
        CMTeam team(false);
        CMTeam superTeam(true);
        for (uint32_t m = 0; m < kJumpersPerNation; ++m, ++number)
        {
            const JumperDraw& draw = draws[number];
            CMSkiJumper jumper;
            jumper.SetName(draw.name);
            jumper.SetNation(nation);
            for (uint32_t s = 0; s < CMSkiJumper::kSkillCount; ++s)
                jumper.SetSkill(s, ClassSkill(s, places[s][number]));
            jumper.SetYearOfBirth(draw.yearOfBirth);
            jumper.GetOutfit().SetColour(0, draw.colour);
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
