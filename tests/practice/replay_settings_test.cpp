// The replay camera settings and their file.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/shown_path.h"
#include "core/user_file_codec.h"
#include "core/xml_element.h"
#include "core/xml_file.h"
#include "core/xml_parser.h"
#include "practice/replay_settings.h"
#include "tests/practice/practice_test_support.h"
#include "tests/support/expect_message.h"
#include "tests/support/temp_folder.h"
#include "tests/frontend/front_end_fixture.h"

namespace
{

using hvr4test::U8;
using practicetest::Parse;

// Writes the tree from indentation level 0 and converts the UTF-16 result to UTF-8, so that a test
// can compare it with a plain string literal.
std::string Written(const CMXmlElement& root)
{
    std::u16string text;
    root.Write(text, 0);
    return U8(text);
}

// Pins the layout byte for byte: attribute order, two decimals, tabs and the final newline. All
// twelve cameras, 0 to 11, are written even when they hold only defaults.
TEST(ReplaySettings, FreshDefaultsAreWrittenExactly)
{
    const CMReplaySettings settings;
    std::string expected = "<replay-settings version=\"HVR4-1.0.0\" camera=\"1\" sensitivity=\"3.00\">\n";
    for (int camera = 0; camera < 12; ++camera)
        expected += "\t<camerazoom camera=\"" + std::to_string(camera) +
                    "\" zoom=\"1.00\" alpha=\"0.00\" beta=\"0.00\" distance=\"0.00\" x=\"0.00\" y=\"0.00\" z=\"0.00\" "
                    "freelook=\"false\" alpha2=\"0.00\" beta2=\"0.00\"/>\n";
    expected += "</replay-settings>\n";
    EXPECT_EQ(Written(*settings.BuildXml()), expected);
}

// Reading merges into the object instead of resetting it. Camera 6, neither listed nor set, stays
// at the default zoom 1.0, while camera 7 keeps the 1.75 set before the read.
TEST(ReplaySettings, ReadsListedCamerasOnlyAndSkipsCameraTwelve)
{
    std::string text = "<replay-settings version=\"HVR4-1.0.0\" camera=\"4\" sensitivity=\"1.5\">";
    for (int camera = 0; camera <= 5; ++camera)
        text += "<camerazoom camera=\"" + std::to_string(camera) + "\" zoom=\"2.5\" alpha=\"0.25\" freelook=\"TRUE\"/>";
    // Twelve is one past the last camera, 11, so its entry is passed over without an exception, as
    // is the element with an unknown name.
    text += "<camerazoom camera=\"12\" zoom=\"9\"/><other camera=\"3\"/></replay-settings>";
    CMReplaySettings settings;
    settings.SetZoom(7, 1.75f);
    settings.ReadXml(*Parse(text), u"Replay.cfg");
    EXPECT_EQ(settings.GetCamera(), 4u);
    EXPECT_FLOAT_EQ(settings.GetSensitivity(), 1.5f);
    for (uint32_t camera = 0; camera <= 5; ++camera)
    {
        EXPECT_FLOAT_EQ(settings.GetZoom(camera), 2.5f);
        EXPECT_FLOAT_EQ(settings.GetAlpha(camera), 0.25f);
        EXPECT_TRUE(settings.GetFreeLook(camera));
        EXPECT_FLOAT_EQ(settings.GetBeta2(camera), 0.0f);
    }
    EXPECT_FLOAT_EQ(settings.GetZoom(6), 1.0f);
    EXPECT_FLOAT_EQ(settings.GetZoom(7), 1.75f);
    EXPECT_FALSE(settings.GetFreeLook(11));
}

// A read takes effect completely or not at all. In the third and fourth cases the root's camera 2
// is valid and only the entry below it is bad, so a reader that stored values as it went would
// leave camera 2 behind.
TEST(ReplaySettings, RefusedDocumentsChangeNothing)
{
    const struct
    {
        const char* text;
        // Followed by the path.
        const char16_t* message;
    } cases[] = {
        {"<replay-settings version=\"HVR4-1.13.0\" camera=\"1\"/>", u"Invalid version: "},
        {"<practice-settings version=\"HVR4-1.0.0\" camera=\"1\"/>", u"Invalid file: "},
        {"<replay-settings version=\"HVR4-1.0.0\" camera=\"2\"><camerazoom camera=\"1\" zoom=\"x\"/></replay-settings>",
         nullptr},
        {"<replay-settings version=\"HVR4-1.0.0\" camera=\"2\"><camerazoom camera=\"1\"/></replay-settings>", nullptr},
        {"<replay-settings version=\"HVR4-1.0.0\"/>", nullptr},
    };
    for (const auto& c : cases)
    {
        CMReplaySettings settings;
        // Differs from the default 1.0, so a reset to defaults would be noticed as well as an
        // overwrite.
        settings.SetZoom(1, 3.0f);
        // A null message means that only the exception type is checked.
        if (c.message != nullptr)
            hvr4test::ExpectThrowWithMessage<CMException>([&] { settings.ReadXml(*Parse(c.text), u"R.cfg"); },
                                                          c.message + PathForMessage(u"R.cfg"));
        else
            EXPECT_THROW(settings.ReadXml(*Parse(c.text), u"R.cfg"), CMException) << c.text;
        EXPECT_EQ(settings.GetCamera(), 1u) << c.text;
        EXPECT_FLOAT_EQ(settings.GetZoom(1), 3.0f) << c.text;
    }
}

// An out-of-range camera number is not an error, unlike a missing one. The value 4000000000 fits
// 32 unsigned bits but not 32 signed ones. Starting from 3 rather than the default 1 tells keeping
// the choice from falling back.
TEST(ReplaySettings, AnActiveCameraTheViewDoesNotHaveKeepsTheChoice)
{
    CMReplaySettings settings;
    settings.SetCamera(3);
    settings.ReadXml(*Parse("<replay-settings version=\"HVR4-1.0.0\" camera=\"4000000000\"/>"), u"R.cfg");
    EXPECT_EQ(settings.GetCamera(), 3u);
}

TEST(ReplaySettingsFile, WriteAndReadBackThroughTheProtectedFile)
{
    if (!jumpertest::HasBuiltGameFolder())
        GTEST_SKIP() << "the program folder has not been built (target hvr4_game_data)";
    const fetest::UserData data;
    // The file name is appended directly, so the returned folder must end in a separator.
    const std::u16string path = GetDocumentsPath(u"Hovarin\\Settings", true) + u"Replay.cfg";
    CMReplaySettings written;
    written.SetCamera(7);
    // The values chosen here need at most two decimals, which is all the file format keeps.
    written.SetSensitivity(0.35f);
    written.SetPosition(7, CMVector3(1.25f, -2.5f, 30.0f));
    written.SetFreeLook(7, true);
    written.Write(path);
    // A second object, still at its defaults, so the values checked can only come from the file.
    CMReplaySettings read;
    read.Read(path);
    EXPECT_EQ(read.GetCamera(), 7u);
    EXPECT_FLOAT_EQ(read.GetSensitivity(), 0.35f);
    EXPECT_FLOAT_EQ(read.GetPosition(7).y, -2.5f);
    EXPECT_TRUE(read.GetFreeLook(7));
    EXPECT_THROW(read.Read(path + u"x"), CMExceptionFileNotFound);
}

} // namespace
