/*
 * Tests reading and writing the calendar, an XML list of hills with competition settings. Tests of
 * valid input go through a helper that writes the text to a file, loads it into a new calendar and
 * returns that. Tests of failing input mostly call Load on a calendar of their own, since they
 * look at what is left in it after the exception. The last test compares saved files byte for byte
 * and loads them again.
 */
#include "jumpers/season/calendar.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/shown_path.h"
#include "tests/jumpers/season/season_test_support.h"

namespace
{

using seasontest::ExpectThrowWithMessage;
using seasontest::kBom;
using seasontest::U16;
using seasontest::U8;

std::string Repeated(const std::string& text, size_t count)
{
    std::string out;
    // Reserving first avoids repeated regrowth: 100000 copies of "</x>" take 400000 bytes.
    out.reserve(text.size() * count);
    for (size_t i = 0; i < count; ++i)
        out += text;
    return out;
}

class CalendarFile : public seasontest::SeasonFilesTest
{
protected:
    // Each call overwrites the same file. Exceptions from Load pass through to the caller, so the
    // helper can stand inside EXPECT_THROW.
    CMCalendar LoadText(const std::string& text)
    {
        Write("Calendar.xml", text);
        CMCalendar calendar;
        calendar.Load(Path("Calendar.xml"));
        return calendar;
    }
};

TEST_F(CalendarFile, ReadsTheOlderForm)
{
    const CMCalendar calendar =
        LoadText("<worldcup-hills version=\"HVR4-Beta-1\">"
                 "<hill file=\"Gorazdna-HS232-SLO\" knockout=\"true\"/>"
                 "<hill file=\"Lindvika-HS104-NOR\" custom=\"false\"/><note/></worldcup-hills>");
    // The unknown <note/> element is skipped and does not count as an entry.
    ASSERT_EQ(calendar.GetCount(), 2u);
    const CMCalendarEntry& flying = *calendar.GetEntry(0);
    EXPECT_EQ(U8(flying.GetHillFile()), "Gorazdna-HS232-SLO");
    // The first hill has no custom attribute, which reads as false.
    EXPECT_FALSE(flying.IsCustom());
    EXPECT_TRUE(flying.GetSettings().GetKnockout(0));
    // Without a settings child even a ski-flying hill gets a normal hill's
    // defaults.
    EXPECT_EQ(flying.GetSettings().GetRoundEntrants(0), 50);
    EXPECT_EQ(U8(flying.GetSettings().GetStartOrderCup()), ":WC");
    EXPECT_FALSE(calendar.GetEntry(1)->GetSettings().GetKnockout(0));
}

TEST_F(CalendarFile, SettingsStartFromTheHillKindAndTheAttributeWins)
{
    const CMCalendar calendar = LoadText(
        "<calendar version=\"HVR4-1.13.0\">"
        "<hill file=\"Gorazdna-HS232-SLO\" custom=\"false\"><settings/></hill>"
        "<hill file=\"Lindvika-HS104-NOR\" knockout=\"false\"><settings><rounds><round entrants=\"20\" "
        "knockout=\"true\"/><round entrants=\"10\"/></rounds></settings></hill>"
        "<hill file=\"My Hill\" custom=\"true\"><settings type=\"team\"/><settings type=\"superteam\"/></hill>"
        "</calendar>");
    ASSERT_EQ(calendar.GetCount(), 3u);
    // An empty <settings/> is enough to bring in the ski-flying defaults: 40 entrants and the cup
    // ":SFWC", against 50 and ":WC" for the same hill without that child.
    EXPECT_EQ(calendar.GetEntry(0)->GetSettings().GetRoundEntrants(0), 40);
    EXPECT_EQ(U8(calendar.GetEntry(0)->GetSettings().GetStartOrderCup()), ":SFWC");
    EXPECT_EQ(calendar.GetEntry(1)->GetSettings().GetRoundEntrants(0), 20);
    // The round says knockout="true" but the hill's own attribute says false and wins. The round's
    // entrants, 20, are kept.
    EXPECT_FALSE(calendar.GetEntry(1)->GetSettings().GetKnockout(0));
    EXPECT_TRUE(calendar.GetEntry(2)->IsCustom());
    // With two settings elements the later one decides: "team" is type 1, "superteam" type 2.
    EXPECT_EQ(calendar.GetEntry(2)->GetSettings().GetType(), 2u);
}

TEST_F(CalendarFile, RefusesRootsVersionsAndNames)
{
    struct Case
    {
        std::string text;
        std::string message;
    };
    const std::string path = U8(Path("Calendar.xml"));
    // The messages are compared whole. Root and version errors name the calendar's path, while a
    // bad hill name is quoted instead. A backslash would separate folders, and CON is a reserved
    // device name on Windows.
    const Case cases[] = {
        {"<calendars version=\"HVR4-1.13.0\"/>", "Invalid file: " + path},
        {"<calendar version=\"HVR4-1.12.1\"/>", "Invalid version: " + path},
        {"<worldcup-hills version=\"HVR4-1.13.1\"/>", "Invalid version: " + path},
        {"<calendar version=\"HVR4-1.7.0\"><hill file=\"a\\b\"/></calendar>",
         "Invalid file: Invalid hill file name \"a\\b\""},
        {"<calendar version=\"HVR4-1.7.0\"><hill file=\"CON\"/></calendar>", "Invalid file: Invalid hill file name \"CON\""},
        // The right root over contents nested too deeply to read is no empty
        // calendar.
        {"<calendar version=\"HVR4-1.13.0\">" + Repeated("<x>", 100000) + Repeated("</x>", 100000) + "</calendar>",
         "Invalid file: " + path + "\nToo deeply nested element <x> at line 1."},
    };
    for (const Case& c : cases)
    {
        Write("Calendar.xml", c.text);
        CMCalendar calendar;
        // The old entry is there so that the count of 0 below proves that Load empties the
        // calendar even when it fails.
        calendar.AddHill(u"Old", false, nullptr);
        try
        {
            calendar.Load(Path("Calendar.xml"));
            // Reached when Load accepts the text. It records a failure without throwing, so the
            // remaining cases still run.
            ADD_FAILURE() << c.text;
        }
        catch (const CMException& e)
        {
            EXPECT_EQ(U8(e.GetMessage()), c.message);
        }
        EXPECT_EQ(calendar.GetCount(), 0u) << c.text;
    }
    // 1.12.0 and 1.12.3 are accepted although 1.12.1 is refused above, so the version check cannot
    // be replaced by a plain range comparison.
    for (const char* version : {"HVR4-1.13.0", "HVR4-1.12.3", "HVR4-1.12.0", "HVR4-1.7.0", "HVR4-Beta-1"})
        EXPECT_NO_THROW(LoadText(std::string("<calendar version=\"") + version + "\"/>")) << version;
    EXPECT_THROW(LoadText("<calendar/>"), CMExceptionXMLMissingAttribute);
    EXPECT_THROW(LoadText("<calendar version=\"HVR4-1.13.0\"><hill/></calendar>"), CMExceptionXMLMissingAttribute);
}

TEST_F(CalendarFile, AFailingEntryStaysAndLaterOnesDoNotCome)
{
    Write("Calendar.xml", "<calendar version=\"HVR4-1.13.0\"><hill file=\"A\"/>"
                          "<hill file=\"B\" knockout=\"perhaps\"/><hill file=\"C\"/></calendar>");
    CMCalendar calendar;
    EXPECT_THROW(calendar.Load(Path("Calendar.xml")), CMExceptionXMLSyntaxError);
    // A and B are present: B was added before its knockout value "perhaps" was rejected, and C was
    // not reached.
    EXPECT_EQ(calendar.GetCount(), 2u);

    std::string many = "<calendar version=\"HVR4-1.13.0\">\n";
    for (int i = 0; i <= 1000; ++i)
        many += "<hill file=\"H\"/>\n";
    Write("Calendar.xml", many + "</calendar>");
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { calendar.Load(Path("Calendar.xml")); },
                                                   u"Too many <hill> elements at line 1002.");

    // A file beyond 16 MiB is refused before it is parsed.
    Write("Calendar.xml", "<calendar version=\"HVR4-1.13.0\">" + std::string(16u << 20, ' ') + "</calendar>");
    // The spaces alone make up 16 MiB, 16777216 bytes, and the tags around them push the file over
    // the limit.
    ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { calendar.Load(Path("Calendar.xml")); },
                                                   u"Invalid file: " + PathForMessage(Path("Calendar.xml")));
    // One far beyond is refused unread: a file over 4 GiB could not even be
    // read whole.
    std::filesystem::resize_file(std::filesystem::path(U8(Path("Calendar.xml"))), 5ull << 30);
    // The file now measures 5368709120 bytes. Held in 32 bits that size would wrap to 1 GiB, so
    // the limit has to be checked on the full file size.
    ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { calendar.Load(Path("Calendar.xml")); },
                                                   u"Invalid file: " + PathForMessage(Path("Calendar.xml")));
    // A missing file has its own exception, distinct from the one for a file that is refused.
    EXPECT_THROW(calendar.Load(Path("Missing.xml")), CMExceptionFileNotFound);
}

TEST_F(CalendarFile, WritesTheFileByteForByte)
{
    CMCalendar calendar;
    calendar.Save(Path("Empty.xml"));
    EXPECT_EQ(Read("Empty.xml"), kBom + "<calendar version=\"HVR4-1.13.0\"/>\n");
    calendar.Load(Path("Empty.xml"));
    EXPECT_EQ(calendar.GetCount(), 0u);

    CMCompetitionSettings team;
    // The type is set before the rounds are reset, since the reset goes by the type.
    team.SetType(1);
    team.ResetRoundsForType(false);
    team.SetDate(u"2027-01-09");
    // Passing no settings gives the entry defaults, written below as an individual competition
    // with rounds of 50 and 30 entrants.
    calendar.AddHill(u"Lindvika-HS104-NOR", false, nullptr);
    calendar.AddHill(u"Own Hill", true, &team);
    calendar.Save(Path("Calendar.xml"));
    // Both entries end with the same elements, so this text is shared. What differs stands before
    // it: the team entry has a trial round in place of qualification and prequalified, and writes
    // no rounds.
    const std::string settingsTail =
        "\t\t\t<cups default=\"true\"/>\n"
        "\t\t\t<bib name=\"Default\" custom=\"false\" enabled=\"false\"/>\n"
        "\t\t\t<weather>\n"
        "\t\t\t\t<snowiness value=\"1.00\" enabled=\"false\"/>\n"
        "\t\t\t\t<precipitation value=\"0.00\" enabled=\"false\"/>\n"
        "\t\t\t\t<turbidity value=\"5.00\" enabled=\"false\"/>\n"
        "\t\t\t\t<cloudiness value=\"0.50\" enabled=\"false\"/>\n"
        "\t\t\t</weather>\n"
        "\t\t\t<wind speed=\"2.0\" direction=\"180\" enabled=\"false\"/>\n"
        "\t\t</settings>\n"
        "\t</hill>\n";
    const std::string expected = kBom +
                                 "<calendar version=\"HVR4-1.13.0\">\n"
                                 "\t<hill file=\"Lindvika-HS104-NOR\" custom=\"false\">\n"
                                 "\t\t<settings type=\"individual\">\n"
                                 "\t\t\t<date value=\"\"/>\n"
                                 "\t\t\t<time value=\"\"/>\n"
                                 "\t\t\t<qualification value=\"true\"/>\n"
                                 "\t\t\t<prequalified value=\"0\" cup=\":WC\"/>\n"
                                 "\t\t\t<startorder type=\"ranking\" cup=\":WC\"/>\n"
                                 "\t\t\t<rounds>\n"
                                 "\t\t\t\t<round entrants=\"50\" knockout=\"false\"/>\n"
                                 "\t\t\t\t<round entrants=\"30\"/>\n"
                                 "\t\t\t</rounds>\n" +
                                 settingsTail +
                                 "\t<hill file=\"Own Hill\" custom=\"true\">\n"
                                 "\t\t<settings type=\"team\">\n"
                                 "\t\t\t<date value=\"2027-01-09\"/>\n"
                                 "\t\t\t<time value=\"\"/>\n"
                                 "\t\t\t<trialround value=\"true\"/>\n"
                                 "\t\t\t<startorder type=\"ranking\" cup=\":WC\"/>\n" +
                                 settingsTail + "</calendar>\n";
    EXPECT_EQ(Read("Calendar.xml"), expected);

    // Loading into a second calendar makes sure that the values come from the file and not from
    // the object that was saved.
    CMCalendar back;
    back.Load(Path("Calendar.xml"));
    ASSERT_EQ(back.GetCount(), 2u);
    EXPECT_EQ(U8(back.GetEntry(1)->GetHillFile()), "Own Hill");
    EXPECT_EQ(back.GetEntry(1)->GetSettings().GetType(), 1u);
    EXPECT_EQ(U8(back.GetEntry(1)->GetSettings().GetDate()->ToText()), "2027-01-09");
}

} // namespace
