/*
 * Turns qualification, competition and cup standings into plain text reports and saves them as
 * files. Each Export function collects pointers to the entries, sorts them by place with its own
 * tie-break, and writes a heading, a head line and the rows through CMExportLine. It returns the
 * text together with a name part, from which SaveStandingsExport derives the file name before
 * writing the text as UTF-8 and reporting the outcome in the chat. Head lines and rows are built
 * by separate calls, so a change to a column's width must be made in both.
 */
#include "online/screens/standings_export.h"

#include <algorithm>
#include <vector>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "hill/hill.h"
#include "hill/hill_name.h"
#include "online/chat_panel.h"
#include "online/rooms/online_competition.h"
#include "online/rooms/online_cup.h"

namespace
{

constexpr uint32_t kReportColour = 0x00FF00u;
constexpr uint32_t kFailureColour = 0xFF0000u;

// One line of fixed columns; each cell is followed by a blank unless told
// otherwise, and End replaces the last separator by "\r\n".
class CMExportLine
{
public:
    // With blank false the next cell follows directly. The distance cells use this so that a fall
    // mark stands right behind the number.
    CMExportLine& Left(const std::u16string& text, uint32_t width, bool blank = true)
    {
        m_text += FitTextLeft(text, width);
        return Separate(blank);
    }
    CMExportLine& Right(const std::u16string& text, uint32_t width, bool blank = true)
    {
        m_text += FitTextRight(text, width);
        return Separate(blank);
    }
    // Adds text without a width and leaves m_blankPending as the previous cell set it. That cell
    // must therefore be added with blank false, or EndInto would take the last character of the
    // raw text for the separator and drop it.
    CMExportLine& Raw(const std::u16string& text)
    {
        m_text += text;
        return *this;
    }
    // A player's name (nameWidth wide), nation and rating.
    CMExportLine& Player(const CMOnlinePlayer& player, uint32_t nameWidth)
    {
        // The widths 8 and 8 for nation and rating match those in JumpHeads and in the individual
        // cup's head line.
        return Left(player.GetName(), nameWidth).Left(player.GetNation(), 8).Right(player.GetRatingText(), 8);
    }
    // The cup standings' counts of wins, second and third places and
    // competitions.
    CMExportLine& Placings(const std::u16string& wins, const std::u16string& seconds,
                           const std::u16string& thirds, const std::u16string& competitions)
    {
        // Head lines and rows both go through here, which keeps these four columns aligned.
        return Right(wins, 5).Right(seconds, 5).Right(thirds, 5).Right(competitions, 5);
    }
    void EndInto(std::u16string& out)
    {
        // Only the one separator is removed; padding inside the last cell stays. The line's own
        // text is not cleared, so a line object serves for a single line.
        if (m_blankPending)
            m_text.pop_back();
        out += m_text;
        out += u"\r\n";
    }

private:
    CMExportLine& Separate(bool blank)
    {
        m_blankPending = blank;
        if (blank)
            m_text += u' ';
        return *this;
    }

    std::u16string m_text;
    bool m_blankPending = false;
};

// Writes place texts, leaving a cell empty where it repeats the one before.
class CMPlaceColumn
{
public:
    // Compares only with the previous row, so the rows must come in place order. Places 1, 2, 2, 4
    // come out as "1.", "2.", an empty cell and "4.". A run of "-" is shortened in the same way to
    // a single dash.
    std::u16string Next(const std::u16string& place)
    {
        if (place == m_last)
            return std::u16string();
        m_last = place;
        return place;
    }

private:
    std::u16string m_last;
};

std::u16string PlaceText(uint32_t place)
{
    return UnsignedToText(place) + u".";
}

std::u16string FallMark(const CMOnlineRoundResults& entry, uint32_t round)
{
    return entry.HasFallen(round) ? std::u16string(u"*") : std::u16string();
}

// Rounds 1 and 2: empty without a jump, "-" for a no-jump result.
std::u16string RoundDistance(const CMOnlineRoundResults& entry, uint32_t round)
{
    std::u16string text = entry.HasJumped(round) ? FormatDistance(entry.GetDistance(round)) : std::u16string();
    // The no-jump flag is tested last and so replaces a distance already formatted.
    if (entry.IsNoJump(round))
        text = u"-";
    return text;
}

// The qualification writes the distance whatever the jumped flag says.
std::u16string QualificationDistance(const CMOnlineRoundResults& entry)
{
    return entry.IsNoJump(0) ? std::u16string(u"-") : FormatDistance(entry.GetDistance(0));
}

std::u16string CupPoints(CMOnlineCupBase::Scoring scoring, uint32_t cupPoints, float jumpPoints)
{
    if (scoring == CMOnlineCupBase::kByCupPoints)
        return UnsignedToText(cupPoints);
    if (scoring == CMOnlineCupBase::kByJumpPoints)
        return FloatToText(jumpPoints, 1);
    // Any other scoring leaves the points cell empty; the caller still writes it at full width.
    return std::u16string();
}

std::u16string HillDisplayName(const CMOnlineCompetitionBase& competition)
{
    const CMHill& hill = *competition.GetHill();
    return CMHillName(hill.GetFileName(), hill.IsCustom()).GetDisplayName();
}

std::u16string TeamDisplayName(const CMOnlineTeamStanding& standing, const CMLanguageTable& texts)
{
    return NationDisplayName(standing.GetNation(), texts) + u" " + standing.GetNumeral();
}

// Lines 1 to 3.
std::u16string Heading(const CMOnlineCupBase& cup, const std::u16string& title)
{
    return cup.GetCupName() + u" " + cup.GetCupLabel() + u"\r\n" + title + u"\r\n\r\n";
}

// Lines 1 to 3 of an individual competition's report: a knock-out one's
// title ends in the KO mark.
std::u16string Heading(const CMOnlineIndividualCompetition& competition, const std::u16string& namePart,
                       const CMLanguageTable& texts)
{
    // The KO mark goes into the report's title only. The callers return their unchanged namePart,
    // so the file name does not carry it.
    std::u16string title = namePart;
    if (competition.IsKnockOut())
        title += u" (" + texts.GetText(u"KO") + u")";
    return Heading(*competition.GetCup(), title);
}

// The head line of a competition's or qualification's list (prefix OWCCS or
// OWCQS) up to its first distance and the distance's mark column.
CMExportLine JumpHeads(const CMLanguageTable& texts, const std::u16string& prefix, uint32_t nameWidth)
{
    CMExportLine line;
    line.Left(texts.GetText(prefix + u"001"), 5)
        .Left(texts.GetText(u"BIB"), 5)
        .Left(texts.GetText(prefix + u"002"), nameWidth)
        .Left(texts.GetText(prefix + u"003"), 8)
        .Right(texts.GetText(prefix + u"004"), 8)
        .Right(texts.GetText(prefix + u"005"), 12, false)
        .Left(u"", 2);
    return line;
}

// The head line of a competition's list, both rounds and the total.
void CompetitionHeads(std::u16string& text, const CMLanguageTable& texts, uint32_t nameWidth)
{
    // JumpHeads returns its line by value, and the chained calls work on that temporary. It lives
    // until the end of the statement, so EndInto has to close the same chain.
    JumpHeads(texts, u"OWCCS", nameWidth)
        .Right(texts.GetText(u"OWCCS006"), 10, false)
        .Left(u"", 2)
        .Right(texts.GetText(u"OWCCS007"), 10)
        .EndInto(text);
}

std::u16string CupTitle(const CMOnlineCupBase& cup, const CMLanguageTable& texts)
{
    const uint32_t current = cup.GetCurrentCompetition();
    const uint32_t count = cup.GetHillOrderCount();
    // While competitions remain the title is OWCSTIT1, and from the last one on OWCSTIT2. With 10
    // hills, competition 3 puts "3/10" into OWCSTIT1 and competition 10 puts "10/10" into
    // OWCSTIT2.
    const std::u16string& title = texts.GetText(current < count ? u"OWCSTIT1" : u"OWCSTIT2");
    return ReplaceAll(title, u"%1", UnsignedToText(current) + u"/" + UnsignedToText(count));
}

std::u16string CupNamePart(const CMOnlineCupBase& cup, const CMLanguageTable& texts)
{
    // Unlike CupTitle, this inserts the number alone ("3", not "3/10") and keeps OWCSTIT1 after
    // the last competition too.
    return ReplaceAll(texts.GetText(u"OWCSTIT1"), u"%1", UnsignedToText(cup.GetCurrentCompetition()));
}

// The first two sort steps shared by the reports on single jumpers: the lower place first, then,
// at equal places, those who jumped in the given round before those who did not. When neither step
// separates the two, decided is false, the return value means nothing and the caller applies its
// own tie-break.
template <typename Entry>
bool ComparePlaceThenJumped(uint32_t placeA, uint32_t placeB, const Entry& a, const Entry& b, uint32_t round,
                            bool& decided)
{
    decided = true;
    if (placeA != placeB)
        return placeA < placeB;
    if (a.HasJumped(round) != b.HasJumped(round))
        return a.HasJumped(round);
    decided = false;
    return false;
}

} // namespace

// Used for wins, second and third places. The number of competitions is written without it, so a
// zero there stays a number.
std::u16string PlacingCountText(uint32_t count)
{
    return count == 0 ? std::u16string(u"-") : UnsignedToText(count);
}

std::u16string NationDisplayName(const std::u16string& code, const CMLanguageTable& texts)
{
    const std::u16string& name = texts.GetText(u"CC-" + code);
    // The code stands in for a name that is "!" or longer than 24 UTF-16 units. In the 28-wide
    // team column a name of 24 and the blank leave three characters for the numeral.
    if (name == u"!" || name.size() > 24)
        return code;
    return name;
}

CMStandingsExport ExportTeamQualification(const CMOnlineTeamCompetition& competition, const CMLanguageTable& texts)
{
    // The cup is used without a check here and in the other reports, so the competition must
    // belong to one.
    const CMOnlineTeamCup& cup = *competition.GetCup();
    const std::u16string namePart = HillDisplayName(competition) + u" " + texts.GetText(u"OWCQSTITC");
    std::u16string text = Heading(cup, namePart);
    JumpHeads(texts, u"OWCQS", 24)
        .Right(texts.GetText(u"OWCQS006"), 10)
        .Left(u"", 6, false)
        .Raw(texts.GetText(u"OWCQS007B"))
        .EndInto(text);
    // The rows only borrow the entries, so sorting them leaves the competition's start list as it
    // was.
    std::vector<const CMOnlineTeamResult*> rows;
    for (size_t i = 0; i < competition.GetStartListCount(); ++i)
        rows.push_back(competition.GetStartListEntry(i));
    std::stable_sort(rows.begin(), rows.end(), [](const CMOnlineTeamResult* a, const CMOnlineTeamResult* b) {
        bool decided = false;
        const bool before =
            ComparePlaceThenJumped(a->GetQualificationPlace(), b->GetQualificationPlace(), *a, *b, 0, decided);
        if (decided)
            return before;
        // Testing a alone is enough: the comparison above settles every pair that differs in
        // having jumped. Two who jumped are ordered by draw, two who did not by start number, so
        // no pair mixes the two keys.
        return a->HasJumped(0) ? a->GetDraw() < b->GetDraw() : a->GetStartNumber() < b->GetStartNumber();
    });
    CMPlaceColumn places;
    for (const CMOnlineTeamResult* entry : rows)
    {
        const CMOnlinePlayer& player = *entry->GetSlot()->GetPlayer();
        std::u16string team;
        // An entry without a team, or whose team has no standing, is still listed, with an empty
        // team cell.
        if (entry->GetTeam() != nullptr && entry->GetTeam()->GetStanding() != nullptr)
        {
            const CMOnlineTeamStanding& standing = *entry->GetTeam()->GetStanding();
            team = standing.GetNation() + u" " + standing.GetNumeral();
        }
        CMExportLine()
            .Left(places.Next(entry->HasJumped(0) ? PlaceText(entry->GetQualificationPlace()) : u"-"), 5)
            .Left(UnsignedToText(entry->GetStartNumber()), 5)
            .Player(player, 24)
            .Right(QualificationDistance(*entry), 12, false)
            .Left(FallMark(*entry, 0), 2)
            .Right(FloatToText(entry->GetPoints(0), 1), 10)
            .Left(u"", 6, false)
            .Raw(team)
            .EndInto(text);
    }
    return {text, namePart};
}

CMStandingsExport ExportIndividualQualification(const CMOnlineIndividualCompetition& competition,
                                                const CMLanguageTable& texts)
{
    const std::u16string namePart = HillDisplayName(competition) + u" " + texts.GetText(u"OWCQSTITC");
    std::u16string text = Heading(competition, namePart, texts);
    JumpHeads(texts, u"OWCQS", 24)
        .Right(texts.GetText(u"OWCQS006"), 10)
        .Right(texts.GetText(u"OWCQS007"), 11)
        .EndInto(text);
    std::vector<const CMOnlineIndividualResult*> rows;
    for (size_t i = 0; i < competition.GetStartListCount(); ++i)
        rows.push_back(competition.GetStartListEntry(i));
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CMOnlineIndividualResult* a, const CMOnlineIndividualResult* b) {
                         bool decided = false;
                         const bool before = ComparePlaceThenJumped(a->GetQualificationPlace(),
                                                                    b->GetQualificationPlace(), *a, *b, 0, decided);
                         if (decided)
                             return before;
                         // One key serves both groups here, those who jumped and those who did
                         // not.
                         return a->GetRound0StartOrder() < b->GetRound0StartOrder();
                     });
    CMPlaceColumn places;
    for (const CMOnlineIndividualResult* entry : rows)
    {
        const CMOnlinePlayer& player = *entry->GetSlot()->GetPlayer();
        std::u16string marks = FallMark(*entry, 0);
        std::u16string status;
        // The first state that applies decides the text, so a prequalified player is shown as such
        // even if also marked qualified.
        if (entry->IsPrequalified())
        {
            status = texts.GetText(u"OWCQS009");
        }
        else if (entry->IsQualified())
        {
            status = texts.GetText(u"OWCQS008");
        }
        else if (entry->HasFallExemption(0))
        {
            status = texts.GetText(u"OWCQS008") + u"*";
            // A fall adds one star and the exemption a second, so a fallen but exempted player
            // shows "**", which just fills the two-character mark cell.
            marks += u"*";
        }
        CMExportLine()
            .Left(places.Next(entry->HasJumped(0) ? PlaceText(entry->GetQualificationPlace()) : u"-"), 5)
            .Left(UnsignedToText(entry->GetRound0Bib()), 5)
            .Player(player, 24)
            .Right(QualificationDistance(*entry), 12, false)
            .Left(marks, 2)
            .Right(FloatToText(entry->GetPoints(0), 1), 10)
            .Right(status, 11)
            .EndInto(text);
    }
    return {text, namePart};
}

CMStandingsExport ExportTeamCompetition(const CMOnlineTeamCompetition& competition, const CMLanguageTable& texts)
{
    const CMOnlineTeamCup& cup = *competition.GetCup();
    const std::u16string namePart = HillDisplayName(competition) + u" " + texts.GetText(u"OWCCSTITE");
    std::u16string text = Heading(cup, namePart);
    // The name column is 28 wide here instead of 24, to take the team names; the team and member
    // lines below use the same width.
    CompetitionHeads(text, texts, 28);
    std::vector<const CMOnlineTeam*> teams;
    for (const auto& team : competition.GetTeams())
        teams.push_back(team.second.Get());
    // Teams with equal places are ordered with those having a result first, then by start number.
    std::stable_sort(teams.begin(), teams.end(), [](const CMOnlineTeam* a, const CMOnlineTeam* b) {
        if (a->GetPlace() != b->GetPlace())
            return a->GetPlace() < b->GetPlace();
        if (a->HasResult() != b->HasResult())
            return a->HasResult();
        return a->GetStartNumber() < b->GetStartNumber();
    });
    CMPlaceColumn places;
    for (const CMOnlineTeam* team : teams)
    {
        const CMOnlineTeamStanding* standing = team->GetStanding();
        // The team's own line has no rating or distances. The empty cells repeat the widths of
        // those columns, 8, 12, 2, 10 and 2, so that the total lands under its head. A team
        // without a standing keeps its line, with name and nation empty.
        CMExportLine()
            .Left(places.Next(team->HasResult() ? PlaceText(team->GetPlace()) : u"-"), 5)
            .Left(UnsignedToText(team->GetStartNumber()), 5)
            .Left(standing != nullptr ? TeamDisplayName(*standing, texts) : std::u16string(), 28)
            .Left(standing != nullptr ? standing->GetNation() : std::u16string(), 8)
            .Right(u"", 8)
            .Right(u"", 12, false)
            .Left(u"", 2)
            .Right(u"", 10, false)
            .Left(u"", 2)
            .Right(FloatToText(team->GetTotal(), 1), 10)
            .EndInto(text);
        for (uint32_t k = 0; k < kOnlineTeamMembers; ++k)
        {
            const CMOnlineTeamResult* member = team->GetMember(k);
            // An empty place in the team is skipped without renumbering the others: if team 3
            // lacks its first member, the next line still reads "3-2".
            if (member == nullptr)
                continue;
            const CMOnlinePlayer& player = *member->GetSlot()->GetPlayer();
            const bool jumped = member->HasJumped(1);
            std::u16string roundPlace;
            // The place within the round is written once the first jump is done, with a star as
            // long as the second is missing: "(*2.)" becomes "(2.)" if the place stays 2.
            if (jumped)
                roundPlace = u"(" + std::u16string(member->HasJumped(2) ? u"" : u"*") +
                             UnsignedToText(member->GetRoundPlace()) + u".)";
            CMExportLine()
                .Left(u"", 5)
                .Left(UnsignedToText(team->GetStartNumber()) + u"-" + UnsignedToText(k + 1), 5)
                .Player(player, 28)
                .Right(RoundDistance(*member, 1), 12, false)
                .Left(FallMark(*member, 1), 2)
                .Right(RoundDistance(*member, 2), 10, false)
                .Left(FallMark(*member, 2), 2)
                .Right(jumped ? FloatToText(member->GetTotalPoints(), 1) : std::u16string(), 10)
                .Right(roundPlace, 7)
                .EndInto(text);
        }
        // An empty line closes each team's block, the last one included.
        text += u"\r\n";
    }
    return {text, namePart};
}

CMStandingsExport ExportIndividualCompetition(const CMOnlineIndividualCompetition& competition,
                                              const CMLanguageTable& texts)
{
    const std::u16string namePart = HillDisplayName(competition) + u" " + texts.GetText(u"OWCCSTITE");
    std::u16string text = Heading(competition, namePart, texts);
    CompetitionHeads(text, texts, 24);
    std::vector<const CMOnlineIndividualResult*> rows;
    for (const auto& participant : competition.GetParticipants())
    {
        const CMOnlineIndividualResult* entry = participant.second.Get();
        // After a qualification only those who got through are listed: prequalified, exempted
        // after a fall, or qualified. Without one every participant appears.
        if (competition.HasQualification() &&
            !(entry->IsPrequalified() || entry->HasFallExemption(0) || entry->IsQualified()))
            continue;
        rows.push_back(entry);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CMOnlineIndividualResult* a, const CMOnlineIndividualResult* b) {
                         bool decided = false;
                         const bool before = ComparePlaceThenJumped(a->GetCompetitionPlace(),
                                                                    b->GetCompetitionPlace(), *a, *b, 1, decided);
                         if (decided)
                             return before;
                         // Equal places with the same jumped state fall back to the position in
                         // round 1, which also orders those still waiting to jump.
                         return a->GetRound1Position() < b->GetRound1Position();
                     });
    CMPlaceColumn places;
    for (const CMOnlineIndividualResult* entry : rows)
    {
        const CMOnlinePlayer& player = *entry->GetSlot()->GetPlayer();
        std::u16string bib = UnsignedToText(entry->GetRound1Bib());
        // The star on the bib marks a lucky loser, so bib 17 reads "17*".
        if (entry->IsLuckyLoser())
            bib += u"*";
        std::u16string marks = FallMark(*entry, 1);
        // As in the qualification, a fall and an exemption can add up to "**". This concerns round
        // 1 only; the second distance gets just the fall mark.
        if (entry->HasFallExemption(1))
            marks += u"*";
        CMExportLine()
            .Left(places.Next(entry->HasJumped(1) ? PlaceText(entry->GetCompetitionPlace()) : u"-"), 5)
            .Left(bib, 5)
            .Player(player, 24)
            .Right(RoundDistance(*entry, 1), 12, false)
            .Left(marks, 2)
            .Right(RoundDistance(*entry, 2), 10, false)
            .Left(FallMark(*entry, 2), 2)
            .Right(FloatToText(entry->GetTotalPoints(), 1), 10)
            .EndInto(text);
    }
    return {text, namePart};
}

CMStandingsExport ExportTeamCupStandings(const CMOnlineTeamCup& cup, const CMLanguageTable& texts)
{
    std::u16string text = Heading(cup, CupTitle(cup, texts));
    // Teams have no rating, so the head line goes from OWCS003 straight to the placings, without
    // the OWCS004 column of the individual report.
    CMExportLine()
        .Left(texts.GetText(u"OWCS001"), 5)
        .Left(texts.GetText(u"OWCS002"), 28)
        .Left(texts.GetText(u"OWCS003"), 8)
        .Placings(u"I", u"II", u"III", u"N")
        .Right(texts.GetText(u"OWCS005"), 10)
        .EndInto(text);
    std::vector<const CMOnlineTeamStanding*> rows;
    for (const auto& standing : cup.GetTeamStandings())
        rows.push_back(standing.second.Get());
    // Teams level on place are listed by name, and CMPlaceColumn then prints their shared place
    // only on the first of them.
    std::stable_sort(rows.begin(), rows.end(), [](const CMOnlineTeamStanding* a, const CMOnlineTeamStanding* b) {
        if (a->GetPlace() != b->GetPlace())
            return a->GetPlace() < b->GetPlace();
        return a->GetName() < b->GetName();
    });
    CMPlaceColumn places;
    for (const CMOnlineTeamStanding* standing : rows)
    {
        // The place is written for every standing; there is no "-" here as in the competition
        // reports.
        CMExportLine()
            .Left(places.Next(PlaceText(standing->GetPlace())), 5)
            .Left(TeamDisplayName(*standing, texts), 28)
            .Left(standing->GetNation(), 8)
            .Placings(PlacingCountText(standing->GetWins()), PlacingCountText(standing->GetSecondPlaces()),
                      PlacingCountText(standing->GetThirdPlaces()),
                      UnsignedToText(standing->GetCompetitions()))
            .Right(CupPoints(cup.GetScoring(), standing->GetCupPoints(), standing->GetJumpPoints()), 10)
            .EndInto(text);
    }
    return {text, CupNamePart(cup, texts)};
}

CMStandingsExport ExportIndividualCupStandings(const CMOnlineIndividualCup& cup, const CMLanguageTable& texts)
{
    std::u16string text = Heading(cup, CupTitle(cup, texts));
    CMExportLine()
        .Left(texts.GetText(u"OWCS001"), 5)
        .Left(texts.GetText(u"OWCS002"), 24)
        .Left(texts.GetText(u"OWCS003"), 8)
        .Right(texts.GetText(u"OWCS004"), 8)
        .Placings(u"I", u"II", u"III", u"N")
        .Right(texts.GetText(u"OWCS005"), 10)
        .EndInto(text);
    std::vector<const CMOnlineIndividualPlayerSlot*> rows;
    for (const auto& slot : cup.GetPlayers())
    {
        // Slots that are not in the cup stay out of the report, although the players map holds
        // them.
        if (slot.second->IsInCup())
            rows.push_back(slot.second.Get());
    }
    // Names are unique in the players map, which already orders them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CMOnlineIndividualPlayerSlot* a, const CMOnlineIndividualPlayerSlot* b) {
                         // The comparison is made on unsigned values, so a place of -1 would count
                         // as 4294967295 and sort behind all real places. Equal places keep the
                         // map's order, which needs the stable sort.
                         return static_cast<uint32_t>(a->GetPlace()) < static_cast<uint32_t>(b->GetPlace());
                     });
    CMPlaceColumn places;
    for (const CMOnlineIndividualPlayerSlot* slot : rows)
    {
        const CMOnlinePlayer& player = *slot->GetPlayer();
        CMExportLine()
            .Left(places.Next(PlaceText(static_cast<uint32_t>(slot->GetPlace()))), 5)
            .Player(player, 24)
            .Placings(PlacingCountText(static_cast<uint32_t>(slot->GetWins())),
                      PlacingCountText(static_cast<uint32_t>(slot->GetSecondPlaces())),
                      PlacingCountText(static_cast<uint32_t>(slot->GetThirdPlaces())),
                      UnsignedToText(static_cast<uint32_t>(slot->GetCompetitions())))
            .Right(CupPoints(cup.GetScoring(), static_cast<uint32_t>(slot->GetCupPoints()),
                             slot->GetJumpPoints()),
                   10)
            .EndInto(text);
    }
    return {text, CupNamePart(cup, texts)};
}

std::u16string MakeExportFileName(const CMOnlineCupBase& cup, const std::u16string& namePart)
{
    // The parts are joined unencoded because the loop below shortens from the end: the name part
    // is cut first, and the cup's name and label are kept as long as possible.
    std::u16string name = cup.GetCupName() + u" " + cup.GetCupLabel() + u" " + namePart;
    // Cut whole characters (never half a surrogate pair) until the encoded
    // name leaves room for "[n].txt" within the file system's limit.
    while (!name.empty() && WideToUtf8(EncodeFileName(name)).size() > kMaxExportNameBytes)
    {
        name.pop_back();
        // A character such as U+1F600 is stored as D83D DE00. Removing DE00 leaves D83D at the
        // end, which lies in the tested range and is removed as well.
        if (!name.empty() && name.back() >= 0xD800 && name.back() <= 0xDBFF)
            name.pop_back();
    }
    // The extension is added after the encoding and outside the measured length, so the shortening
    // can never cut into it.
    return EncodeFileName(name) + u".txt";
}

bool SaveStandingsExport(const CMOnlineCupBase& cup, const CMStandingsExport& standings, const CMLanguageTable& texts,
                         CMChatPanel* chat)
{
    // Path, write and success message all lie within the try. Only a CMException becomes a failure
    // line and false; other exceptions pass on to the caller.
    try
    {
        const std::u16string path =
            MakeUniquePath(GetUserFilePath(kStatsFolder, MakeExportFileName(cup, standings.namePart)));
        // The three leading bytes are the UTF-8 byte order mark, by which editors recognise the
        // encoding of the names.
        std::string bytes = "\xEF\xBB\xBF" + WideToUtf8(standings.text);
        FileSave(path, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
        // The name is taken from the final path, since MakeUniquePath may have changed the one
        // asked for.
        if (chat != nullptr)
            chat->AddText(ReplaceAll(texts.GetText(u"EXPORTED"), u"%1", GetFileName(path, true)), kReportColour);
        return true;
    }
    catch (const CMException& error)
    {
        // Without a chat panel the return value is the only sign of the failure.
        if (chat != nullptr)
            chat->AddText(error.GetMessage(), kFailureColour);
        return false;
    }
}
