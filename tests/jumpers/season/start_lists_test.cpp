/*
 * Checks how individual and team start lists are read from XML and written back. The accepted
 * forms go through an in-memory reader; refusals and saved output use real files in the fixture's
 * temporary folder, since several error messages carry the path. Contents are compared as one
 * comma-joined string of ids, so order, duplicates and count are checked together. The last test
 * compares the saved bytes first and then loads the same files, which holds writer and reader to
 * one format.
 */
#include "jumpers/season/start_lists.h"

#include <gtest/gtest.h>

#include "core/exception.h"
#include "tests/jumpers/season/season_test_support.h"
#include "tests/support/memory_reader.h"

namespace
{

using seasontest::ExpectThrowWithMessage;
using seasontest::kBom;
using seasontest::U8;

class StartListFile : public seasontest::SeasonFilesTest
{
protected:
    // Joins the ids in list order. An empty list gives an empty string, and so would a list
    // holding one empty id.
    std::string Ids(const CMStringList& list)
    {
        std::string ids;
        for (uint32_t i = 0; i < list.GetCount(); ++i)
            ids += (i > 0 ? "," : "") + U8(list.Get(i));
        return ids;
    }
};

TEST_F(StartListFile, ReadsBothIndividualForms)
{
    struct Case
    {
        std::string text;
        std::string ids;
    };
    // The <team> element in the second case is skipped, while the repeated A-NOR stays: a start
    // list is not a set. The third case is the older form, which names its jumpers by "file".
    const Case cases[] = {
        {"<startlist-individual version=\"HVR4-1.12.0\"/>", ""},
        {"<startlist-individual version=\"HVR4-1.12.0\"><skijumper id=\"A-NOR\"/><team id=\"x\"/>"
         "<skijumper id=\"B-FIN\"/><skijumper id=\"A-NOR\"/></startlist-individual>",
         "A-NOR,B-FIN,A-NOR"},
        {"<worldcup-skijumpers version=\"HVR4-Beta-1\"><skijumper file=\"Old-SWE\"/></worldcup-skijumpers>", "Old-SWE"},
    };
    for (const Case& c : cases)
    {
        hvr4test::MemoryReader reader;
        reader.Add(u"list", c.text);
        CMIndividualStartList list;
        // Loading has to replace this entry; if it were kept, the first case would give "stale"
        // instead of an empty string.
        list.Add(u"stale");
        list.LoadWith(u"list", reader);
        EXPECT_EQ(Ids(list), c.ids) << c.text;
    }
}

TEST_F(StartListFile, RefusesWhatItCannotUse)
{
    const std::string path = U8(Path("List.xml"));
    struct Case
    {
        bool team;
        std::string text;
        std::string message;
        // Entries still in the list after the throw. Ids are added as they are read, so "A"
        // followed by the bad "aux" leaves 1.
        uint32_t kept;
    };
    // Root and version are judged together: the older root is refused with version 1.12.0, and the
    // team root with Beta-1. An id must also do as a file name: "aux" is a reserved device name on
    // Windows, and "?" and ":" are not allowed there.
    const Case cases[] = {
        {false, "<worldcup-skijumpers version=\"HVR4-1.12.0\"/>", "Invalid file: " + path, 0},
        {false, "<startlist-team version=\"HVR4-1.12.0\"/>", "Invalid file: " + path, 0},
        {false, "<startlist-individual version=\"HVR4-1.13.0\"/>", "Invalid version: " + path, 0},
        {false, "<startlist-individual version=\"HVR4-1.12.0\"><skijumper id=\"A\"/><skijumper id=\"aux\"/></startlist-individual>",
         "Invalid file: Invalid ski jumper id \"aux\"", 1},
        {false, "<startlist-individual version=\"HVR4-1.12.0\"><skijumper id=\"why?\"/></startlist-individual>",
         "Invalid file: Invalid ski jumper id \"why?\"", 0},
        {true, "<startlist-individual version=\"HVR4-1.12.0\"/>", "Invalid file: " + path, 0},
        {true, "<startlist-team version=\"HVR4-Beta-1\"/>", "Invalid version: " + path, 0},
        {true, "<startlist-team version=\"HVR4-1.12.0\"><team id=\"NOR\"/><team id=\"A:B\"/></startlist-team>",
         "Invalid file: Invalid team id \"A:B\"", 1},
    };
    for (const Case& c : cases)
    {
        Write("List.xml", c.text);
        CMIndividualStartList individual;
        CMTeamStartList team;
        // The cast gives both arms of the conditional a common type, which two sibling classes
        // lack.
        CMStringList& list = c.team ? static_cast<CMStringList&>(team) : individual;
        try
        {
            list.Load(Path("List.xml"));
            ADD_FAILURE() << c.text;
        }
        catch (const CMException& e)
        {
            EXPECT_EQ(U8(e.GetMessage()), c.message) << c.text;
        }
        EXPECT_EQ(list.GetCount(), c.kept) << c.text;
    }
    // The new form names jumpers by "id", never "file".
    Write("List.xml", "<startlist-individual version=\"HVR4-1.12.0\"><skijumper file=\"A\"/></startlist-individual>");
    CMIndividualStartList list;
    EXPECT_THROW(list.Load(Path("List.xml")), CMExceptionXMLMissingAttribute);

    std::string many = "<startlist-team version=\"HVR4-1.12.0\">";
    for (int i = 0; i <= 1000; ++i)
        many += "<team id=\"T\"/>";
    Write("List.xml", many + "</startlist-team>");
    CMTeamStartList teams;
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { teams.Load(Path("List.xml")); },
                                                   u"Too many <team> elements at line 1.");
}

TEST_F(StartListFile, WritesTheFilesByteForByte)
{
    CMIndividualStartList individual;
    individual.Save(Path("Empty.xml"));
    EXPECT_EQ(Read("Empty.xml"), kBom + "<startlist-individual version=\"HVR4-1.12.0\"/>\n");
    individual.Add(u"Anna-NOR");
    individual.Add(u"B~2C-FIN");
    individual.Save(Path("Individual.xml"));
    EXPECT_EQ(Read("Individual.xml"), kBom + "<startlist-individual version=\"HVR4-1.12.0\">\n"
                                             "\t<skijumper id=\"Anna-NOR\"/>\n"
                                             "\t<skijumper id=\"B~2C-FIN\"/>\n"
                                             "</startlist-individual>\n");
    CMTeamStartList team;
    team.Add(u"NOR");
    team.Add(u"NOR");
    team.Save(Path("Team.xml"));
    EXPECT_EQ(Read("Team.xml"), kBom + "<startlist-team version=\"HVR4-1.12.0\">\n"
                                       "\t<team id=\"NOR\"/>\n"
                                       "\t<team id=\"NOR\"/>\n"
                                       "</startlist-team>\n");
    CMTeamStartList back;
    back.Load(Path("Team.xml"));
    EXPECT_EQ(Ids(back), "NOR,NOR");
    // The list still holds the same two ids, so a load that appended would give four.
    individual.Load(Path("Individual.xml"));
    EXPECT_EQ(Ids(individual), "Anna-NOR,B~2C-FIN");
}

} // namespace
