// The practice settings file form and the wind of speed and direction.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/shown_path.h"
#include "core/xml_element.h"
#include "core/xml_parser.h"
#include "practice/practice_conditions.h"
#include "practice/practice_settings_file.h"
#include "tests/practice/practice_test_support.h"
#include "tests/support/expect_message.h"
#include "tests/support/temp_folder.h"

namespace
{

using hvr4test::U8;
using practicetest::Parse;

// The expected numbers fit an angle in degrees with x as speed times cosine and z as speed times
// sine: 90 degrees at 1.5 gives x 0 and z 1.5, and 180 degrees at 1.0 gives x -1 and z 0.
TEST(PracticeWind, SpeedAndDirectionGiveTheVector)
{
    const CMVector3 east = WindFromSpeedAndDirection(1.5f, 90.0f);
    // The cosine of 90 degrees rarely comes out as exact zero in float, so x gets a tolerance,
    // while y is compared exactly because the wind has no vertical part.
    EXPECT_NEAR(east.x, 0.0f, 1e-6f);
    EXPECT_EQ(east.y, 0.0f);
    EXPECT_FLOAT_EQ(east.z, 1.5f);
    const CMVector3 back = WindFromSpeedAndDirection(1.0f, 180.0f);
    EXPECT_FLOAT_EQ(back.x, -1.0f);
    EXPECT_NEAR(back.z, 0.0f, 1e-6f);
}

TEST(PracticeSettingsFile, WritesFifteenChildrenInOrderWithTheOutfitLast)
{
    CMPracticeSettingsValues values;
    values.player = u"Anna";
    values.date = u"2011-02-03";
    values.time = u"14:30";
    values.windDirection = 90.0f;
    values.windSpeed = 1.5f;
    values.bibName = u"Mine";
    values.customBib = true;
    values.windCompensation = false;
    // Fields not set above keep their defaults, so the texts expected below for turbidity,
    // precipitation, snowiness, cloudiness, sensitivity, camera and gate compensation also pin the
    // defaults of CMPracticeSettingsValues.
    const std::unique_ptr<CMXmlElement> root = practice_settings_file::Write(values);
    EXPECT_EQ(U8(root->GetName()), "practice-settings");
    EXPECT_EQ(U8(root->GetAttribute(u"version")), "HVR4-1.13.0");
    const char* names[] = {"player",     "date",       "time",   "turbidity",        "precipitation",
                           "snowiness",  "cloudiness", "winddirection", "windspeed", "sensitivity",
                           "camera",     "bib",        "windcompensation", "gatecompensation", "outfit"};
    // An ASSERT rather than an EXPECT, so that a wrong count ends the test before the loop asks
    // for a child that does not exist.
    ASSERT_EQ(root->GetChildCount(), 15u);
    for (uint32_t i = 0; i < 15; ++i)
        EXPECT_EQ(U8(root->GetChild(i)->GetName()), names[i]);
    // Children 11 and 14 are left out: the bib carries name and custom instead of value, and the
    // outfit is checked only by its name and place. The texts also fix the decimals, such as "5.0"
    // for turbidity but "0.00" for precipitation.
    const struct
    {
        uint32_t child;
        const char* value;
    } texts[] = {{0, "Anna"},  {1, "2011-02-03"}, {2, "14:30"}, {3, "5.0"},  {4, "0.00"},  {5, "1.00"},
                 {6, "0.50"},  {7, "90"},          {8, "1.5"},   {9, "3.00"}, {10, "1"},   {12, "false"},
                 {13, "true"}};
    for (const auto& t : texts)
        EXPECT_EQ(U8(root->GetChild(t.child)->GetAttribute(u"value")), t.value) << names[t.child];
    EXPECT_EQ(U8(root->GetChild(11)->GetAttribute(u"name")), "Mine");
    EXPECT_EQ(U8(root->GetChild(11)->GetAttribute(u"custom")), "true");

    // What is written reads back to the same values.
    CMPracticeSettingsValues read;
    practice_settings_file::Read(*root, u"Settings.cfg", read);
    EXPECT_EQ(U8(read.player), "Anna");
    EXPECT_TRUE(read.playerRead);
    EXPECT_FLOAT_EQ(read.windDirection, 90.0f);
    EXPECT_FLOAT_EQ(read.windSpeed, 1.5f);
    EXPECT_TRUE(read.customBib);
    EXPECT_FALSE(read.windCompensation);
}

TEST(PracticeSettingsFile, AcceptedAndRefusedVersions)
{
    for (const char* version : {"HVR4-1.13.0", "HVR4-1.12.0", "HVR4-1.11.0", "HVR4-Beta-1"})
    {
        CMPracticeSettingsValues values;
        // What Parse returns lives until the end of this full expression, long enough for Read to
        // use the element.
        practice_settings_file::Read(*Parse(std::string("<practice-settings version=\"") + version +
                                            "\"><turbidity value=\"7.5\"/><gatecompensation value=\"FALSE\"/>"
                                            "</practice-settings>"),
                                     u"P.cfg", values);
        EXPECT_FLOAT_EQ(values.turbidity, 7.5f) << version;
        // The default is true, as the write test shows, so false here proves that the upper case
        // spelling was read.
        EXPECT_FALSE(values.gateCompensation) << version;
        // Without a player element the flag stays false; the round trip above covers the other
        // case.
        EXPECT_FALSE(values.playerRead);
    }
    CMPracticeSettingsValues values;
    hvr4test::ExpectThrowWithMessage<CMExceptionInvalidVersion>(
        [&] {
            practice_settings_file::Read(*Parse("<practice-settings version=\"HVR4-1.10.0\"/>"), u"P.cfg",
                                         values);
        },
        u"Invalid version: " + PathForMessage(u"P.cfg"));
    // The version is an accepted one, so only the root name can cause this refusal.
    hvr4test::ExpectThrowWithMessage<CMExceptionInvalidFile>(
        [&] {
            practice_settings_file::Read(*Parse("<replay-settings version=\"HVR4-1.13.0\"/>"), u"P.cfg",
                                         values);
        },
        u"Invalid file: " + PathForMessage(u"P.cfg"));
    // Root and version are valid, so each throw comes from the child: a missing value, text that
    // is no number, a bib without custom, a word that is no boolean, and a sign without digits.
    for (const char* bad : {"<turbidity/>", "<turbidity value=\"much\"/>", "<bib name=\"x\"/>",
                            "<windcompensation value=\"perhaps\"/>", "<camera value=\"-\"/>"})
        EXPECT_THROW(practice_settings_file::Read(
                         *Parse(std::string("<practice-settings version=\"HVR4-1.13.0\">") + bad + "</practice-settings>"),
                         u"P.cfg", values),
                     CMException)
            << bad;
}

} // namespace
