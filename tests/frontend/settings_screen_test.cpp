// The settings screen: defaults, the file's forms and reading rules, the
// handlers that apply each value at once, the proxy rows, and what happens to
// a damaged file or a failed save.
#include <cmath>

#include "core/display_settings.h"
#include "core/http_proxy_settings.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "frontend/settings_screen.h"
#include "frontend/startup_notices.h"
#include "gui/check_box.h"
#include "gui/edit_box.h"
#include "gui/sliders.h"
#include "tests/frontend/screens_fixture.h"

namespace
{

using namespace settings_file;

// The tests write a settings file from one template, open the settings screen and check its
// controls, the global settings and the message box. Pushing the screen reads the file into the
// controls, whose handlers apply the values as frames run; leaving it writes the values back if
// something was changed. SettingsText makes the valid or spoilt text, and the fixture's Open and
// Close join the push and the pop to the frames they need. The start-up tests build the front end
// themselves, because LoadSettingsFiles has to run before a screen is pushed.
const char kHeader[] = "";

// A whole file of the given version with one attribute's text replaced (or
// left out with an empty replacement).
std::string SettingsText(const std::string& version, const std::string& from = "", const std::string& to = "")
{
    // Many of these values differ from the defaults, so a test can tell a value that was read from
    // one that was left alone: brightness 1.20 is slider position 70 where the default is 50, and
    // visibility 750 is position 55 where the default is 80.
    std::string text = std::string(kHeader) + "<settings version=\"" + version +
                       "\">\n"
                       "<video brightness=\"1.20\" contrast=\"0.90\" gamma=\"1.10\"/>\n"
                       "<details visibility=\"750\" trees=\"10000\" buildings=\"250\" spectators=\"1000\" "
                       "precipitation=\"0.5\" splash=\"0.25\" flags=\"false\" traces=\"false\" clouds=\"false\"/>\n"
                       "<lines wr=\"false\" lr=\"true\" pb=\"false\" lead=\"true\" qualify=\"false\" "
                       "rounding=\"true\"/>\n"
                       "<audio volume=\"0.5\"/>\n"
                       "<proxy use=\"true\" address=\"proxy.example\" port=\"8080\"/>\n"
                       "</settings>\n";
    if (!from.empty())
    {
        // Only the first match is replaced, so turning "<settings" into "<setting" spoils the
        // start tag and leaves the end tag alone. EXPECT_NE does not stop the function: a fragment
        // that is not in the template is reported, and then replace throws std::out_of_range for
        // npos.
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    return text;
}

class SettingsScreenTest : public fetest::FrontEndScreens
{
protected:
    // m_parts is filled before the test body runs, so MakeFrontEnd can leave out the other
    // optional screens. A test that constructs CMFrontEnd without passing m_parts does not get
    // this saving.
    SettingsScreenTest() { fetest::KeepOnlyScreens(m_parts, {ScreenId::Settings}); }

    CMSettingsScreen& Screen() { return *m_frontEnd->GetSettingsScreen(); }
    static std::u16string Path() { return CMSettingsScreen::GetSettingsPath(); }
    static std::filesystem::path NativePath() { return fetest::UserData::Native(u"Hovarin\\Settings\\Settings.cfg"); }

    // Pushes the settings screen (which reads the file) and lets the handlers run.
    void Open()
    {
        m_frontEnd->PushScreen(ScreenId::Settings);
        Pump();
    }
    void Close()
    {
        // The pop is what starts the save. The frames after it let a message about a failed write
        // open before a test reads MessageText.
        m_frontEnd->PopScreen(kPopDone);
        Pump();
    }
    float Value(Slider slider) { return Screen().GetSlider(slider)->GetValue(); }
    std::u16string T(const char16_t* key) { return WindowManager()->GetLanguageTable()->GetText(key); }
    bool Ticked(Box box) { return Screen().GetBox(box)->IsChecked(); }
};

TEST_F(SettingsScreenTest, WithoutAFileTheDefaultsAreShownAndApplied)
{
    MakeFrontEnd();
    ASSERT_TRUE(m_frontEnd->HasScreen(ScreenId::Settings));
    Open();
    CMSettingsScreen& screen = Screen();
    EXPECT_EQ(screen.GetTitle()->GetText(), u"SETTINGS");
    // Each row ties a slider position to the text beside it. Visibility gains 10 m a step from 200
    // m, so position 80 reads 1000 m; trees gain 200 a step, so 100 reads 20000.
    const struct
    {
        Slider slider;
        uint32_t position;
        const char16_t* text;
    } sliders[] = {{kBrightness, 50, u"(100%)"}, {kContrast, 50, u"(100%)"},      {kGamma, 50, u"(100%)"},
                   {kVisibility, 80, u"(1000 m)"}, {kTrees, 100, u"(20000)"},      {kBuildings, 100, u"(500)"},
                   {kSpectators, 100, u"(5000)"},  {kPrecipitation, 100, u"(100%)"}, {kSplash, 100, u"(100%)"},
                   {kVolume, 100, u"(100%)"}};
    for (const auto& row : sliders)
    {
        EXPECT_EQ(screen.GetSlider(row.slider)->GetPosition(), row.position) << row.slider;
        EXPECT_EQ(screen.GetValueText(row.slider)->GetText(), row.text) << row.slider;
    }
    for (uint32_t box = 0; box < kBoxCount; ++box)
        EXPECT_EQ(Ticked(static_cast<Box>(box)), box != kProxy) << box;
    EXPECT_EQ(screen.GetAddressBox()->GetText(), u"");
    EXPECT_EQ(screen.GetPortBox()->GetText(), u"80");
    // Applied through the handlers.
    EXPECT_EQ(GetVisibilitySetting(), 1000.0f);
    EXPECT_EQ(GetTreesSetting(), 20000.0f);
    EXPECT_EQ(GetBuildingsSetting(), 500.0f);
    EXPECT_EQ(GetSpectatorsSetting(), 5000.0f);
    // This setting is the reverse of the kExactDistances box: the box starts ticked, so half-metre
    // distances are off.
    EXPECT_FALSE(GetHalfMetreDistances());
    EXPECT_FALSE(GetHttpProxyEnabled());
    EXPECT_EQ(GetHttpProxyPort(), 80u);
    // The proxy rows are hidden while the proxy is off.
    EXPECT_FALSE(screen.GetAddressBox()->IsVisible());
    EXPECT_FALSE(screen.GetPortLabel()->IsVisible());
}

TEST_F(SettingsScreenTest, LeavingWritesEveryValueInItsFormAndOrderAndTheNextPushReadsThemBack)
{
    MakeFrontEnd();
    Open();
    CMSettingsScreen& screen = Screen();
    // The positions are chosen to give known values in the file: brightness is 0.50 + 70 / 100 =
    // 1.20, visibility is 200 + 55 * 10 = 750 m, and trees are 37 * 200 = 7400.
    screen.GetSlider(kBrightness)->SetPosition(70);
    screen.GetSlider(kVisibility)->SetPosition(55);
    screen.GetSlider(kTrees)->SetPosition(37);
    screen.GetSlider(kPrecipitation)->SetPosition(33);
    screen.GetSlider(kVolume)->SetPosition(42);
    screen.GetBox(kClouds)->SetChecked(false);
    screen.GetBox(kExactDistances)->SetChecked(false);
    screen.GetBox(kProxy)->SetChecked(true);
    screen.GetAddressBox()->SetText(u"cache.local", true);
    screen.GetPortBox()->SetText(u"3128", true);
    Pump();
    EXPECT_TRUE(GetHalfMetreDistances());
    EXPECT_TRUE(GetHttpProxyEnabled());
    EXPECT_EQ(GetHttpProxyHost(), "cache.local");
    EXPECT_EQ(GetHttpProxyPort(), 3128u);
    EXPECT_EQ(GetTreesSetting(), 7400.0f);
    EXPECT_EQ(screen.GetValueText(kVisibility)->GetText(), u"(750 m)");
    Close();

    // The saved file is loaded through the user-file reader and its tree written out as text
    // again, so one comparison covers the order of elements and attributes as well as the form of
    // each number.
    const auto root = LoadXmlFile(*gUserFileReader, Path());
    ASSERT_TRUE(root);
    std::u16string text;
    root->Write(text, 0);
    // The rounding attribute is true because the kExactDistances box was cleared. A float cannot
    // hold 0.42 exactly, so nine significant digits show its neighbour 0.419999987, which still
    // has to return to position 42 below.
    EXPECT_EQ(text, u"<settings version=\"HVR4-1.7.0\">\n"
                    u"\t<video brightness=\"1.20\" contrast=\"1.00\" gamma=\"1.00\"/>\n"
                    u"\t<details visibility=\"7.50000000e+002\" trees=\"7.40000000e+003\" buildings=\"5.00000000e+002\" "
                    u"spectators=\"5.00000000e+003\" precipitation=\"3.30e-001\" splash=\"1.00e+000\" flags=\"true\" "
                    u"traces=\"true\" clouds=\"false\"/>\n"
                    u"\t<lines wr=\"true\" lr=\"true\" pb=\"true\" lead=\"true\" qualify=\"true\" rounding=\"true\"/>\n"
                    u"\t<audio volume=\"4.19999987e-001\"/>\n"
                    u"\t<proxy use=\"true\" address=\"cache.local\" port=\"3128\"/>\n"
                    u"</settings>\n");

    // Defaults, then the file again: every value returns to its position.
    screen.SetDefaults();
    // Without the reset the controls would still hold the saved values, and the checks below would
    // pass even if the push read nothing. The screen has already been popped, so the defaults do
    // not replace the file.
    Pump();
    Open();
    EXPECT_EQ(screen.GetSlider(kBrightness)->GetPosition(), 70u);
    EXPECT_EQ(screen.GetSlider(kVisibility)->GetPosition(), 55u);
    EXPECT_EQ(screen.GetSlider(kTrees)->GetPosition(), 37u);
    EXPECT_EQ(screen.GetSlider(kPrecipitation)->GetPosition(), 33u);
    EXPECT_EQ(screen.GetSlider(kVolume)->GetPosition(), 42u);
    EXPECT_FALSE(Ticked(kClouds));
    EXPECT_FALSE(Ticked(kExactDistances));
    EXPECT_TRUE(Ticked(kProxy));
    EXPECT_EQ(screen.GetAddressBox()->GetText(), u"cache.local");
    EXPECT_TRUE(screen.GetAddressBox()->IsVisible());
}

// Tree amounts depend on the file's version. In a first-beta file 10000 becomes 20000 while 8000
// stays 8000, so the reader converts that one amount and does not scale the rest; in a 1.7.0 file
// 10000 is kept.
TEST_F(SettingsScreenTest, FileValuesAreClampedAndConvertedByTheReadingRules)
{
    MakeFrontEnd();
    // Values beyond the range are clamped, visibility 1234 to 1000 and volume 2 to 1. A visibility
    // between two steps drops to the lower one, so 205 gives 200 and 215 gives 210. Numbers with
    // an exponent are read like plain ones: 2.5e-1 is 0.25.
    const struct
    {
        std::string version;
        std::string from;
        std::string to;
        Slider slider;
        float value;
    } cases[] = {
        // The first beta's full tree amount was 10000.
        {"HVR4-Beta-1", "", "", kTrees, 20000.0f},
        {"HVR4-1.7.0", "", "", kTrees, 10000.0f},
        {"HVR4-Beta-1", "trees=\"10000\"", "trees=\"8000\"", kTrees, 8000.0f},
        {"HVR4-1.7.0", "visibility=\"750\"", "visibility=\"1234\"", kVisibility, 1000.0f},
        {"HVR4-1.7.0", "visibility=\"750\"", "visibility=\"205\"", kVisibility, 200.0f},
        {"HVR4-1.7.0", "visibility=\"750\"", "visibility=\"215\"", kVisibility, 210.0f},
        {"HVR4-1.7.0", "volume=\"0.5\"", "volume=\"2\"", kVolume, 1.0f},
        {"HVR4-1.7.0", "volume=\"0.5\"", "volume=\"2.5e-1\"", kVolume, 0.25f},
        {"HVR4-1.7.0", "brightness=\"1.20\"", "brightness=\"1.2e0\"", kBrightness, 1.2f},
    };
    for (const auto& c : cases)
    {
        fetest::WriteUserXml(Path(), SettingsText(c.version, c.from, c.to));
        Open();
        EXPECT_NEAR(Value(c.slider), c.value, 1e-3f) << c.version << " " << c.to;
        // Such values are corrected silently; a message here would mean that the file had been
        // taken for a damaged one.
        EXPECT_EQ(MessageText(), u"") << c.to;
        Close();
    }
}

TEST_F(SettingsScreenTest, AttributesOlderFilesLackTakeTheirDefaultsAndAMissingElementKeepsItsDefaults)
{
    MakeFrontEnd();
    std::string text = SettingsText("HVR4-1.7.0");
    // The template gives these four the opposite of their defaults, so a ticked box afterwards can
    // come only from the default for a missing attribute.
    for (const char* gone : {" traces=\"false\"", " clouds=\"false\"", " qualify=\"false\"", " rounding=\"true\""})
        text.replace(text.find(gone), std::string(gone).size(), "");
    // No proxy element at all.
    text.replace(text.find("<proxy"), text.find("</settings>") - text.find("<proxy"), "");
    fetest::WriteUserXml(Path(), text);
    Open();
    EXPECT_TRUE(Ticked(kTraces));
    EXPECT_TRUE(Ticked(kClouds));
    EXPECT_TRUE(Ticked(kQualifyLine));
    EXPECT_TRUE(Ticked(kExactDistances));
    // The flags and brightness attributes are still in the file and differ from the defaults,
    // which shows that the file was read and not refused as a whole. Unlike the four removed
    // above, flags may not be missing: the damaged-file test leaves it out and expects a refusal.
    EXPECT_FALSE(Ticked(kFlags));
    EXPECT_FALSE(Ticked(kProxy));
    EXPECT_EQ(Screen().GetPortBox()->GetText(), u"80");
    EXPECT_NEAR(Value(kBrightness), 1.2f, 1e-4f);
}

TEST_F(SettingsScreenTest, ThePortBoxFallsBackTo80ForAnythingThatIsNoPort)
{
    MakeFrontEnd();
    // Empty text, letters, 0 and 70000 fall back to 80, while 65535, the highest port number, is
    // accepted. For 08080 the box keeps the text as written, but the port in use is 8080.
    const struct
    {
        const char* port;
        const char16_t* shown;
        uint32_t used;
    } cases[] = {{"", u"80", 80}, {"abc", u"80", 80}, {"0", u"80", 80}, {"70000", u"80", 80},
                 {"65535", u"65535", 65535}, {"8080", u"8080", 8080}, {"08080", u"08080", 8080}};
    for (const auto& c : cases)
    {
        fetest::WriteUserXml(Path(), SettingsText("HVR4-1.7.0", "port=\"8080\"", std::string("port=\"") + c.port + "\""));
        Open();
        EXPECT_EQ(Screen().GetPortBox()->GetText(), c.shown) << c.port;
        EXPECT_EQ(GetHttpProxyPort(), c.used) << c.port;
        Close();
    }
    // Clearing the box and pressing Enter puts 80 back.
    Open();
    // The last case left a file with port 08080, so the box holds a valid port until it is cleared
    // here.
    Screen().GetPortBox()->SetText(u"", true);
    Pump();
    EXPECT_EQ(Screen().GetPortBox()->GetText(), u"80");
}

TEST_F(SettingsScreenTest, TheProxyBoxHidesAndShowsItsRowsWithTheirTextsKept)
{
    MakeFrontEnd();
    // The template has the proxy on with an address and a port, so the rows start out visible and
    // there are texts that hiding could lose.
    fetest::WriteUserXml(Path(), SettingsText("HVR4-1.7.0"));
    Open();
    CMSettingsScreen& screen = Screen();
    EXPECT_TRUE(screen.GetAddressBox()->IsVisible());
    EXPECT_TRUE(screen.GetAddressLabel()->IsVisible());
    EXPECT_TRUE(screen.GetPortBox()->IsVisible());
    screen.GetBox(kProxy)->SetChecked(false);
    Pump();
    EXPECT_FALSE(screen.GetAddressBox()->IsVisible());
    EXPECT_FALSE(screen.GetAddressLabel()->IsVisible());
    EXPECT_FALSE(screen.GetPortBox()->IsVisible());
    EXPECT_FALSE(screen.GetPortLabel()->IsVisible());
    EXPECT_FALSE(GetHttpProxyEnabled());
    screen.GetBox(kProxy)->SetChecked(true);
    Pump();
    EXPECT_TRUE(screen.GetPortBox()->IsVisible());
    EXPECT_EQ(screen.GetAddressBox()->GetText(), u"proxy.example");
    EXPECT_EQ(screen.GetPortBox()->GetText(), u"8080");
}

// A damaged file is kept aside and told by the files as the player knows
// them, never by the machine's path or the reader's words; leaving without a
// change writes nothing in its place.
TEST_F(SettingsScreenTest, ADamagedFileIsKeptTheDefaultsStayAndThePlayerIsTold)
{
    MakeFrontEnd();
    // The faults are, in order, a version that is not accepted, a start tag that does not match
    // its end tag, a required attribute left out, a word that is neither true nor false, and a
    // missing end tag.
    const std::string damaged[] = {
        SettingsText("HVR4-1.13.0"),
        SettingsText("HVR4-1.7.0", "<settings", "<setting"),
        SettingsText("HVR4-1.7.0", " flags=\"false\"", ""),
        SettingsText("HVR4-1.7.0", "lr=\"true\"", "lr=\"maybe\""),
        SettingsText("HVR4-1.7.0", "</settings>", ""),
    };
    for (const std::string& text : damaged)
    {
        fetest::WriteUserXml(Path(), text);
        // The bytes are read before Open, because the push moves the file to another name.
        const std::string before = fetest::ReadBytes(NativePath());
        Open();
        // The defaults, not half of the file.
        EXPECT_EQ(Screen().GetSlider(kBrightness)->GetPosition(), 50u);
        // The template has flags off, the proxy on and brightness at position 70, so a single
        // value applied before the fault was found would fail these checks.
        EXPECT_TRUE(Ticked(kFlags));
        EXPECT_FALSE(Ticked(kProxy));
        EXPECT_FALSE(std::filesystem::exists(NativePath()));
        const auto files = fetest::FilesIn(u"Hovarin\\Settings");
        // This is an ASSERT because files[0] is read next, which must not happen with an empty
        // list.
        ASSERT_EQ(files.size(), 1u);
        const std::string kept = files[0];
        EXPECT_EQ(kept.rfind("Settings-", 0), 0u) << kept;
        EXPECT_EQ(fetest::ReadBytes(fetest::UserData::Native(u"Hovarin\\Settings\\") / kept), before);
        // The expected message is RDBAD with the file's name put in for %1, an empty line,
        // KEPTFILE, and then the kept copy's name on its own line. Both names start at the user
        // folder and use forward slashes.
        EXPECT_EQ(hvr4test::U8(MessageText()),
                  hvr4test::U8(ReplaceAll(T(u"RDBAD"), u"%1", u"\"Hovarin/Settings/Settings.cfg\"") + u"\n\n" +
                               T(u"KEPTFILE") + u"\n\"Hovarin/Settings/" + hvr4test::U16(kept) + u"\""));
        // The message is closed first, so that the check after Close can see only one caused by
        // leaving.
        m_frontEnd->CloseMessage();
        Close();
        EXPECT_FALSE(std::filesystem::exists(NativePath()));
        EXPECT_EQ(MessageText(), u"");
        // The next case again expects exactly one file in the folder, so this copy has to go.
        std::filesystem::remove(fetest::UserData::Native(u"Hovarin\\Settings\\") / kept);
    }
}

TEST_F(SettingsScreenTest, ADamagedFileAtStartUpIsKeptAndNamedInTheStartUpNotice)
{
    fetest::WriteUserXml(CMSettingsScreen::GetSettingsPath(), SettingsText("HVR4-1.13.0"));
    // MakeFrontEnd is not used because it restarts the front end without calling
    // LoadSettingsFiles, which is the step under test.
    m_frontEnd.Reset(new CMFrontEnd(WindowManager()));
    m_screen->root->AddChild(m_frontEnd.Get());
    m_frontEnd->LoadSettingsFiles();
    m_frontEnd->Restart();
    Pump();
    EXPECT_FALSE(std::filesystem::exists(NativePath()));
    const std::u16string message = MessageText();
    // The start-up notice puts words of its own around the reader's message, so its parts are
    // searched for and not compared as a whole.
    EXPECT_NE(message.find(u"The settings could not be read"), std::u16string::npos);
    EXPECT_NE(message.find(ReplaceAll(T(u"RDBAD"), u"%1", u"\"Hovarin/Settings/Settings.cfg\"")), std::u16string::npos)
        << hvr4test::U8(message);
    EXPECT_NE(message.find(u"\"Hovarin/Settings/Settings-"), std::u16string::npos);
    EXPECT_EQ(message.find(hvr4test::U16(NativePath().parent_path().string())), std::u16string::npos);
    EXPECT_EQ(Screen().GetSlider(kBrightness)->GetPosition(), 50u);
}

TEST_F(SettingsScreenTest, AValidFileAtStartUpIsInForceBeforeAnyScreenIsShown)
{
    fetest::WriteUserXml(CMSettingsScreen::GetSettingsPath(), SettingsText("HVR4-1.7.0"));
    m_frontEnd.Reset(new CMFrontEnd(WindowManager()));
    m_screen->root->AddChild(m_frontEnd.Get());
    m_frontEnd->LoadSettingsFiles();
    // There is no Restart and no push in this test, so the values checked below can come only from
    // LoadSettingsFiles.
    Pump();
    EXPECT_EQ(GetVisibilitySetting(), 750.0f);
    EXPECT_FALSE(GetFlagsSetting());
    EXPECT_FALSE(GetWrLineSetting());
    EXPECT_TRUE(GetHalfMetreDistances());
    EXPECT_EQ(GetHttpProxyHost(), "proxy.example");
    CMRenderDevice* device = WindowManager()->GetRenderDevice();
    EXPECT_NEAR(device->GetBrightness(), 1.2f, 1e-4f);
    EXPECT_NEAR(device->GetContrast(), 0.9f, 1e-4f);
    EXPECT_NEAR(device->GetGamma(), 1.1f, 1e-4f);
}

TEST_F(SettingsScreenTest, AFailedSaveIsShownAndTheOldFileStays)
{
    MakeFrontEnd();
    fetest::WriteUserXml(Path(), SettingsText("HVR4-1.7.0"));
    const std::string before = fetest::ReadBytes(NativePath());
    Open();
    // Leaving writes only after a change, so without this step the failing writer would not be
    // called.
    Screen().GetSlider(kBrightness)->SetPosition(10);
    Pump();
    {
        // Throws the way a full disk does.
        class FailingUserWriter : public CMUserFileWriter
        {
        public:
            // The base is copied from the writer in use, and Write alone is replaced.
            explicit FailingUserWriter(const CMUserFileWriter& base) : CMUserFileWriter(base) {}
            uint32_t Write(const std::u16string& path, const uint8_t*, uint32_t, CMByteBuffer*) override
            {
                throw CMExceptionFile(u"Could not write the file:\n" + path);
            }
        };
        // The swap is declared after the writer and so destroyed before it, which puts the old
        // writer back while the failing one still exists. Close has to stay inside this block,
        // since the save happens there.
        FailingUserWriter failing(*gUserFileWriter);
        fetest::UserWriterSwap swap(&failing);
        Close();
    }
    EXPECT_EQ(hvr4test::U8(MessageText()),
              hvr4test::U8(ReplaceAll(T(u"EDNOWRITE"), u"%1", u"\"Hovarin/Settings/Settings.cfg\"")));
    EXPECT_EQ(fetest::ReadBytes(NativePath()), before);
}

// BACK without a change writes nothing and says nothing: no file is made
// where there was none, a file of a form of its own keeps its bytes, and a
// read-only one is no failure. A change to a read-only file is told by the
// file as the player knows it, which stays as it was.
TEST_F(SettingsScreenTest, LeavingWithoutAChangeWritesNothingAndSaysNothing)
{
    MakeFrontEnd();
    // No file: the defaults, also through the button that sets them.
    Open();
    Screen().SetDefaults();
    Pump();
    Screen().OnBack(0);
    Pump();
    EXPECT_FALSE(std::filesystem::exists(NativePath()));
    EXPECT_EQ(MessageText(), u"");

    // A file the writer would write otherwise (an older version, values out
    // of range), read-write and read-only.
    fetest::WriteUserXml(Path(), SettingsText("HVR4-Beta-1", "visibility=\"750\"", "visibility=\"1234\""));
    // Reading turns visibility 1234 into 1000 and the beta's 10000 trees into 20000, so the
    // controls no longer agree with the file's text. That difference must not count as a change by
    // the player, or BACK would rewrite the file.
    const std::string before = fetest::ReadBytes(NativePath());
    for (const bool readOnly : {false, true})
    {
        SCOPED_TRACE(readOnly ? "read-only" : "read-write");
        // Only the owner's write permission is touched. The second pass removes it and nothing
        // restores it, so the file is still read-only for the gamma change after the loop.
        std::filesystem::permissions(NativePath(), std::filesystem::perms::owner_write,
                                     readOnly ? std::filesystem::perm_options::remove
                                              : std::filesystem::perm_options::add);
        Open();
        Screen().OnBack(0);
        Pump();
        EXPECT_EQ(fetest::ReadBytes(NativePath()), before);
        EXPECT_EQ(MessageText(), u"");
    }
    Open();
    // The file's gamma of 1.10 is position 60, so 20 is a real change and leaving attempts a
    // write.
    Screen().GetSlider(kGamma)->SetPosition(20);
    Pump();
    Screen().OnBack(0);
    Pump();
    EXPECT_EQ(hvr4test::U8(MessageText()),
              hvr4test::U8(ReplaceAll(T(u"EDNOWRITE"), u"%1", u"\"Hovarin/Settings/Settings.cfg\"")));
    EXPECT_EQ(fetest::ReadBytes(NativePath()), before);
}

// A folder or a pipe where the file belongs is no damaged file: it is left
// where it is, told as what it is (at start-up and on the screen), the
// defaults are in force, and a change is told as the write that could not be
// made.
TEST_F(SettingsScreenTest, AFolderOrAPipeInTheFilesPlaceIsLeftThereAndToldAsWhatItIs)
{
    const struct
    {
        const char* name;
        bool folder;
        const char16_t* read;
        const char16_t* written;
    } cases[] = {
        {"folder", true, u"RDDIR", u"EDDIR"},
        {"pipe", false, u"RDNOFILE", u"EDNOFILE"},
    };
    // A pipe can be made only in a folder that exists, and no settings file has been written here
    // to create it.
    std::filesystem::create_directories(NativePath().parent_path());
    const std::u16string shown = u"\"Hovarin/Settings/Settings.cfg\"";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The inner folder makes the one in the file's place non-empty, so the cleanup at the end
        // of the loop needs remove_all; a plain remove would fail on it.
        if (c.folder)
            std::filesystem::create_directories(NativePath() / "inside");
        else
            ASSERT_TRUE(hvr4test::MakePipe(NativePath()));
        // Each case gets a new front end, so that start-up reading runs again with the folder or
        // the pipe already in place.
        m_frontEnd.Reset(new CMFrontEnd(WindowManager(), m_parts));
        m_screen->root->AddChild(m_frontEnd.Get());
        m_frontEnd->LoadSettingsFiles();
        m_frontEnd->Restart();
        Pump();
        const std::u16string told = ReplaceAll(T(c.read), u"%1", shown);
        // At start-up this text is part of a longer notice and is searched for; when the screen is
        // opened it is the whole message and is compared exactly.
        EXPECT_NE(MessageText().find(told), std::u16string::npos) << hvr4test::U8(MessageText());
        m_frontEnd->CloseMessage();
        Open();
        EXPECT_EQ(hvr4test::U8(MessageText()), hvr4test::U8(told));
        EXPECT_EQ(Screen().GetSlider(kBrightness)->GetPosition(), 50u);
        m_frontEnd->CloseMessage();
        // The defaults put brightness at 50, so 60 is a change and Close attempts the write that
        // has to fail.
        Screen().GetSlider(kBrightness)->SetPosition(60);
        Pump();
        Close();
        EXPECT_EQ(hvr4test::U8(MessageText()), hvr4test::U8(ReplaceAll(T(c.written), u"%1", shown)));
        m_frontEnd->CloseMessage();
        // A single entry under the old name shows that nothing was set aside as a "Settings-" copy
        // and that the failed write left no other file behind.
        EXPECT_EQ(fetest::FilesIn(u"Hovarin\\Settings"), std::vector<std::string>{"Settings.cfg"});
        EXPECT_EQ(std::filesystem::is_directory(NativePath()), c.folder);
        EXPECT_EQ(std::filesystem::is_fifo(NativePath()), !c.folder);
        // The front end leaves the tree before its pointer is dropped, the same order as in
        // TearDown. TearDown tests the pointer for null, so it can follow the last case, which
        // leaves it empty.
        m_frontEnd->RemoveFromParent();
        m_frontEnd.Reset();
        std::filesystem::remove_all(NativePath());
    }
}

} // namespace
