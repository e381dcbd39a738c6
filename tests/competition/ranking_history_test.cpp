/*
 * Tests the ranking history, which keeps a place for each pair of competition and entrant. Places
 * are added in memory, asked for again, saved to an XML file and loaded into a second history to
 * compare the two. The flag given to the constructor decides how an entrant's id is written: as
 * name and nation for individuals, as a nation alone for teams. The remaining tests hand the
 * loader files it has to refuse, and drop the places that come after a given competition.
 */
#include "competition/ranking_history.h"

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/shown_path.h"
#include "tests/jumpers/season/season_test_support.h"

namespace
{

using seasontest::SeasonFilesTest;

class RankingHistoryTest : public SeasonFilesTest
{
};

TEST_F(RankingHistoryTest, PlacesAreKeptPerEntrantAndCompetition)
{
    CMRankingHistory history(true);
    // The same competition and entrant are added twice; the later place, 7, replaces the 5.
    history.AddRanking(4, u"A-NOR", 5);
    history.AddRanking(4, u"A-NOR", 7);
    history.AddRanking(1, u"A-NOR", 2);
    struct Case
    {
        uint32_t competition;
        const char16_t* id;
        int32_t place;
    };
    // A place that was not added is told as -1, whether the competition, the entrant or the pair
    // is unknown.
    const Case cases[] = {{4, u"A-NOR", 7}, {1, u"A-NOR", 2}, {2, u"A-NOR", -1}, {9, u"A-NOR", -1}, {4, u"B-NOR", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(history.GetRank(c.competition, c.id), c.place) << c.competition;
}

TEST_F(RankingHistoryTest, FilesKeepHyphenatedNamesAndTeamNations)
{
    struct Case
    {
        bool individual;
        const char16_t* id;
        std::string entrant;
    };
    // An individual's id is split at its last hyphen: "A-B-CDE" gives the name "A-B" and the
    // nation "CDE". The places are written as competition:place in rising order of competition,
    // although the test adds competition 4 before competition 0.
    const Case cases[] = {{true, u"A-B-CDE", "<entrant name=\"A-B\" nation=\"CDE\" rankings=\"0:12 4:3\"/>"},
                          {false, u"NOR", "<entrant nation=\"NOR\" rankings=\"0:12 4:3\"/>"}};
    for (const Case& c : cases)
    {
        CMRankingHistory history(c.individual);
        history.AddRanking(4, c.id, 3);
        history.AddRanking(0, c.id, 12);
        history.Save(Path("history.xml"));
        const std::string text = Read("history.xml");
        EXPECT_NE(text.find("<ranking-history version=\"HVR4-1.13.0\">"), std::string::npos) << text;
        EXPECT_NE(text.find(c.entrant), std::string::npos) << text;
        // The second history needs the same flag as the first, since the flag decides which
        // attributes make up the id.
        CMRankingHistory back(c.individual);
        back.Load(Path("history.xml"));
        EXPECT_EQ(back.GetRankings(), history.GetRankings());
    }
}

TEST_F(RankingHistoryTest, BadFilesAreRefusedNamingThePath)
{
    struct Case
    {
        std::string text;
        std::u16string message;
    };
    const std::u16string path = Path("bad.xml");
    const std::u16string shown = PathForMessage(path);
    // An older version, another root element, another child element, and a place that is no
    // number. The last has an empty message, which marks that the type of the exception is checked
    // and not its text.
    const Case cases[] = {
        {"<ranking-history version=\"HVR4-1.12.0\"/>", u"Invalid version: " + shown},
        {"<ranking-histories version=\"HVR4-1.13.0\"/>", u"Invalid file: " + shown},
        {"<ranking-history version=\"HVR4-1.13.0\"><person nation=\"X\" rankings=\"\"/></ranking-history>",
         u"Invalid file: " + shown},
        {"<ranking-history version=\"HVR4-1.13.0\"><entrant nation=\"X\" "
         "rankings=\"1:x\"/></ranking-history>",
         u""},
    };
    for (const Case& c : cases)
    {
        Write("bad.xml", c.text);
        CMRankingHistory history(false);
        if (c.message.empty())
            EXPECT_THROW(history.Load(path), CMExceptionInvalidData);
        else
            seasontest::ExpectThrowWithMessage<CMException>([&] { history.Load(path); }, c.message);
    }
}

TEST_F(RankingHistoryTest, AnEntrantWithMoreThanAThousandPlacesIsRefused)
{
    std::string places;
    // Counts from 0 to 1000 inclusive, which makes 1001 places, one more than the loader takes.
    // The separator is left out before the first.
    for (uint32_t i = 0; i <= 1000; ++i)
        places += (i ? " " : "") + std::to_string(i) + ":1";
    Write("many.xml", "<ranking-history version=\"HVR4-1.13.0\"><entrant nation=\"X\" rankings=\"" + places +
                          "\"/></ranking-history>");
    CMRankingHistory history(false);
    EXPECT_THROW(history.Load(Path("many.xml")), CMExceptionInvalidData);
}

TEST_F(RankingHistoryTest, PlacesAfterACompetitionCanBeDropped)
{
    CMRankingHistory history(false);
    history.AddRanking(1, u"NOR", 1);
    history.AddRanking(2, u"NOR", 2);
    history.AddRanking(3, u"FIN", 1);
    // Competition 2 itself stays; what comes after it goes.
    history.DropAfter(2);
    EXPECT_EQ(history.GetRank(2, u"NOR"), 2);
    EXPECT_EQ(history.GetRank(3, u"FIN"), -1);
    // FIN had a place in competition 3 only, so its entry goes with that place and does not stay
    // behind empty.
    EXPECT_EQ(history.GetRankings().count(u"FIN"), 0u);
}

} // namespace
