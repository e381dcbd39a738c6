/*
 * Checks the offline game settings file: its defaults, its limits, the older formats it still
 * reads, its errors and the exact text it saves. The tests go through real files in the fixture's
 * directory, usually by way of LoadText. The oldest format stores dates as bare day numbers, so
 * the year has to be worked out from today's date; those cases pin the clock, and the fixture
 * releases it afterwards.
 */
#include "jumpers/season/offline_game_settings.h"

#include <gtest/gtest.h>

#include "core/exception.h"
#include "platform/local_time.h"
#include "tests/jumpers/season/season_test_support.h"

namespace
{

using seasontest::ExpectThrowWithMessage;
using seasontest::kBom;
using seasontest::U8;

class OfflineGameSettingsFile : public seasontest::SeasonFilesTest
{
protected:
    // The pinned date is set through a free function and would outlast the test, so it is cleared
    // here even when a test stops early. Without this, later tests in the same process would see a
    // false today.
    void TearDown() override
    {
        SetLocalDateTimeForTesting(std::nullopt);
        SeasonFilesTest::TearDown();
    }

    // Every call overwrites the same file, so a test can load several texts in a row but cannot go
    // back to an earlier one.
    CMOfflineGameSettings LoadText(const std::string& text)
    {
        Write("Settings.xml", text);
        CMOfflineGameSettings settings;
        settings.Load(Path("Settings.xml"));
        return settings;
    }
};

TEST_F(OfflineGameSettingsFile, TheRootAloneGivesTheDefaults)
{
    CMOfflineGameSettings s = LoadText("<offlinegame-settings version=\"HVR4-1.13.0\"/>");
    EXPECT_EQ(s.GetCpuDelay(), 50u);
    EXPECT_EQ(s.GetCpuSkill(), 0);
    EXPECT_EQ(U8(s.GetBibName()), "Default");
    EXPECT_FALSE(s.IsBibCustom());
    EXPECT_TRUE(s.GetDescendingBibNumbering() && s.GetWindCompensation() && s.GetGateCompensation() &&
                s.GetStartOrderFromQualification() && s.GetVariableWind());
    EXPECT_EQ(U8(s.GetStartDate()) + U8(s.GetFinishDate()), "");
}

TEST_F(OfflineGameSettingsFile, ClampsTheCpuValues)
{
    struct Case
    {
        const char* children;
        uint32_t delay;
        int32_t skill;
    };
    // The delay is cut off at 1000 and may be 0; the skill is kept within -1000 to 1000. The
    // values 1000 and -999 show that numbers at or just inside a limit pass unchanged. Each row
    // also expects the other setting at its default, 50 or 0.
    const Case cases[] = {
        {"<cpudelay value=\"5000\"/>", 1000, 0},   {"<cpudelay value=\"1000\"/>", 1000, 0},
        {"<cpudelay value=\"0\"/>", 0, 0},         {"<cpuskill value=\"-5000\"/>", 50, -1000},
        {"<cpuskill value=\"5000\"/>", 50, 1000},  {"<cpuskill value=\"-999\"/>", 50, -999},
    };
    for (const Case& c : cases)
    {
        const CMOfflineGameSettings s =
            LoadText(std::string("<offlinegame-settings version=\"HVR4-1.13.0\">") + c.children + "</offlinegame-settings>");
        EXPECT_EQ(s.GetCpuDelay(), c.delay) << c.children;
        EXPECT_EQ(s.GetCpuSkill(), c.skill) << c.children;
    }
}

TEST_F(OfflineGameSettingsFile, ReadsOlderFiles)
{
    // The older root name is accepted along with the older version. The autosave and
    // randomschedule elements are skipped, and settings that the text leaves out, such as gate
    // compensation, keep their defaults.
    const CMOfflineGameSettings s =
        LoadText("<worldcup-settings version=\"HVR4-1.12.0\"><autosave value=\"true\"/><randomschedule/>"
                 "<startdate value=\"2026-11-20\"/><finishdate value=\"2027-03-22\"/>"
                 "<bib name=\"Stars\" custom=\"true\"/><windcompensation value=\"false\"/>"
                 "<variablewind value=\"false\"/></worldcup-settings>");
    EXPECT_EQ(U8(s.GetStartDate()), "2026-11-20");
    EXPECT_EQ(U8(s.GetFinishDate()), "2027-03-22");
    EXPECT_EQ(U8(s.GetBibName()), "Stars");
    EXPECT_TRUE(s.IsBibCustom());
    EXPECT_FALSE(s.GetWindCompensation());
    EXPECT_FALSE(s.GetVariableWind());
    EXPECT_TRUE(s.GetGateCompensation());

    // The oldest files count days of the year; today is pinned.
    struct Case
    {
        CMLocalDateTime today;
        const char* start;
        const char* finish;
    };
    // Day 300 is 27 October and day 60 is 1 March. The start number is the larger one, so the
    // season runs over the new year. On 1 October 2026 it is still ahead and starts that year; on
    // 15 January 2027 it is under way and started the year before; on 5 March 2027 it is over, so
    // the next one is taken. The last row ends in 2028, a leap year whose 60th day is 29 February,
    // yet 1 March is expected: the numbers are counted as in a year without a leap day.
    const Case cases[] = {
        // Over the new year, from before it, within it and after it.
        {{2026, 10, 1}, "2026-10-27", "2027-03-01"},
        {{2027, 1, 15}, "2026-10-27", "2027-03-01"},
        {{2027, 3, 5}, "2027-10-27", "2028-03-01"},
    };
    for (const Case& c : cases)
    {
        // The date must be pinned before loading, because the day numbers are turned into full
        // dates while the file is read.
        SetLocalDateTimeForTesting(c.today);
        const CMOfflineGameSettings old =
            LoadText("<worldcup-settings version=\"HVR4-Beta-1\"><startdate value=\"300\"/>"
                     "<finishdate value=\"60\"/></worldcup-settings>");
        EXPECT_EQ(U8(old.GetStartDate()), c.start) << c.today.year << "-" << c.today.month;
        EXPECT_EQ(U8(old.GetFinishDate()), c.finish) << c.today.year << "-" << c.today.month;
    }
}

TEST_F(OfflineGameSettingsFile, RefusesWhatItCannotUse)
{
    const std::string path = U8(Path("Settings.xml"));
    // A wrong root and a wrong version name the file in their message, while a bad bib name or
    // date quotes the value itself. Catching the base class below lets one loop cover the
    // different exception types.
    const std::pair<std::string, std::string> cases[] = {
        {"<settings version=\"HVR4-1.13.0\"/>", "Invalid file: " + path},
        {"<offlinegame-settings version=\"HVR4-1.12.3\"/>", "Invalid version: " + path},
        {"<offlinegame-settings version=\"HVR4-1.13.0\"><bib name=\"x/y\" custom=\"false\"/></offlinegame-settings>",
         "Invalid bib name \"x/y\""},
        {"<offlinegame-settings version=\"HVR4-1.13.0\"><startdate value=\"2026-1-01\"/></offlinegame-settings>",
         "Invalid date value: \"2026-1-01\""},
    };
    for (const auto& [text, message] : cases)
    {
        Write("Settings.xml", text);
        CMOfflineGameSettings s;
        try
        {
            s.Load(Path("Settings.xml"));
            ADD_FAILURE() << text;
        }
        catch (const CMException& e)
        {
            EXPECT_EQ(U8(e.GetMessage()), message);
        }
    }
    // An empty bib name is accepted; a failure keeps what came before it.
    Write("Settings.xml", "<offlinegame-settings version=\"HVR4-1.13.0\"><bib name=\"\" custom=\"false\"/>"
                          "<cpudelay value=\"7\"/><cpuskill value=\"many\"/><cpudelay value=\"9\"/>"
                          "</offlinegame-settings>");
    CMOfflineGameSettings s;
    EXPECT_THROW(s.Load(Path("Settings.xml")), CMExceptionXMLSyntaxError);
    EXPECT_EQ(U8(s.GetBibName()), "");
    // The first delay, 7, was stored before the skill "many" failed to parse, and the second
    // delay, 9, came too late to be read.
    EXPECT_EQ(s.GetCpuDelay(), 7u);
    EXPECT_THROW(s.Load(Path("None.xml")), CMExceptionFileNotFound);
}

TEST_F(OfflineGameSettingsFile, WritesTheFileByteForByte)
{
    // The dates, delay, skill, bib and gate compensation are set to something other than their
    // defaults, so the values read back must have come from the file.
    CMOfflineGameSettings s;
    s.SetStartDate(u"2026-11-28");
    s.SetFinishDate(u"2027-03-21");
    s.SetCpuDelay(120);
    s.SetCpuSkill(-250);
    s.SetBib(u"Stars", true);
    s.SetGateCompensation(false);
    s.Save(Path("Settings.xml"));
    // Settings left at their defaults are written as well, such as wind compensation and variable
    // wind. The comparison covers the byte order mark, the order of the elements and the final
    // newline, so a new or moved element needs a change here too.
    EXPECT_EQ(Read("Settings.xml"), kBom + "<offlinegame-settings version=\"HVR4-1.13.0\">\n"
                                           "\t<startdate value=\"2026-11-28\"/>\n"
                                           "\t<finishdate value=\"2027-03-21\"/>\n"
                                           "\t<cpudelay value=\"120\"/>\n"
                                           "\t<cpuskill value=\"-250\"/>\n"
                                           "\t<bib name=\"Stars\" custom=\"true\"/>\n"
                                           "\t<descendingbibnumbering value=\"true\"/>\n"
                                           "\t<windcompensation value=\"true\"/>\n"
                                           "\t<gatecompensation value=\"false\"/>\n"
                                           "\t<startorderfromqual value=\"true\"/>\n"
                                           "\t<variablewind value=\"true\"/>\n"
                                           "</offlinegame-settings>\n");
    CMOfflineGameSettings back;
    back.Load(Path("Settings.xml"));
    EXPECT_EQ(back.GetCpuSkill(), -250);
    EXPECT_EQ(back.GetCpuDelay(), 120u);
    EXPECT_FALSE(back.GetGateCompensation());
    EXPECT_EQ(U8(back.GetFinishDate()), "2027-03-21");
}

} // namespace
