/*
 * Checks CMPlayer, a profile holding settings, cameras, hill records and jump statistics, in
 * memory and through its protected file. The Player tests pin the rules of the setters: which
 * camera numbers count, when a record is replaced, how jumps are summed and which custom hills are
 * pruned. The PlayerFile tests send a filled profile through SaveAs, Load and Save, using Fill and
 * ExpectFilled as a pair. They also feed in older, malformed and damaged files. A load that throws
 * must leave the profile and its file path as they were, so that a later Save still goes to the
 * right place.
 */
#include "jumpers/player.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/shown_path.h"
#include "platform/file_system.h"
#include "tests/jumpers/jumper_test_support.h"

namespace
{

using jumpertest::ExpectThrowWithMessage;
using jumpertest::ReadOnDisk;
using jumpertest::U16;
using jumpertest::U8;
using jumpertest::WriteOnDisk;

TEST(Player, Defaults)
{
    CMPlayer player;
    EXPECT_EQ(player.GetCamera(), 1u);
    EXPECT_EQ(player.GetMouseSensitivity(), 3.0f);
    EXPECT_FALSE(player.GetAutoSubmit());
    EXPECT_TRUE(player.GetFilePath().empty());
    // Zoom starts at 1 and the angles at 0, except that camera 2 starts with a beta of 0.25.
    for (uint32_t camera = 0; camera < CMPlayer::kCameraCount; ++camera)
    {
        EXPECT_EQ(player.GetCameraBeta(camera), camera == 2 ? 0.25f : 0.0f) << camera;
        EXPECT_EQ(player.GetCameraZoom(camera), 1.0f);
        EXPECT_EQ(player.GetCameraAlpha(camera), 0.0f);
        EXPECT_FALSE(player.GetCameraFreeLook(camera));
    }

    // SetDefaults keeps name, password and statistics, drops the records.
    player.SetName(u"Anna");
    player.SetPassword(u"pw");
    // From here each setting is moved off its default, so the checks after SetDefaults cannot pass
    // by accident.
    player.SetCamera(5);
    player.SetCameraBeta(2, 1.0f);
    player.SetMouseSensitivity(1.5f);
    player.SetAutoSubmit(true);
    player.SetHillRecord(u"Lahti-HS130-FIN", u"2024-01-01", 120.0f, u"a", u"r", u"ra", false);
    player.AddJumpStatistics(u"Lahti-HS130-FIN", true, 120.0f, 55.0f, false);
    player.SetDefaults();
    EXPECT_EQ(player.GetName(), u"Anna");
    EXPECT_EQ(player.GetPassword(), u"pw");
    EXPECT_EQ(player.GetCamera(), 1u);
    EXPECT_EQ(player.GetCameraBeta(2), 0.25f);
    EXPECT_EQ(player.GetMouseSensitivity(), 3.0f);
    EXPECT_FALSE(player.GetAutoSubmit());
    // Records and statistics are kept apart: the same hill loses its record here but still has its
    // statistics.
    EXPECT_EQ(player.FindHillRecord(u"Lahti-HS130-FIN"), nullptr);
    EXPECT_NE(player.FindStatistics(u"Lahti-HS130-FIN"), nullptr);
}

TEST(Player, CamerasAboveElevenChangeNothing)
{
    CMPlayer player;
    // Camera 11 is the last of the twelve. Setting 12 is ignored rather than clamped or reset, so
    // 11 stays current.
    player.SetCamera(11);
    player.SetCamera(12);
    EXPECT_EQ(player.GetCamera(), 11u);
    // Covers the first number past the end, a larger one and the largest 32-bit value. The setters
    // must drop the write, and the getters must answer with a neutral value, 1 for zoom and 0 or
    // false otherwise, instead of indexing out of range.
    for (uint32_t camera : {12u, 100u, 0xFFFFFFFFu})
    {
        player.SetCameraZoom(camera, 5.0f);
        player.SetCameraAlpha(camera, 5.0f);
        player.SetCameraBeta(camera, 5.0f);
        player.SetCameraDistance(camera, 5.0f);
        player.SetCameraPosition(camera, 1.0f, 2.0f, 3.0f);
        player.SetCameraFreeLook(camera, true);
        player.SetCameraAlpha2(camera, 5.0f);
        player.SetCameraBeta2(camera, 5.0f);
        EXPECT_EQ(player.GetCameraZoom(camera), 1.0f);
        EXPECT_EQ(player.GetCameraAlpha(camera), 0.0f);
        EXPECT_EQ(player.GetCameraBeta(camera), 0.0f);
        EXPECT_EQ(player.GetCameraDistance(camera), 0.0f);
        EXPECT_EQ(player.GetCameraPosition(camera).x, 0.0f);
        EXPECT_FALSE(player.GetCameraFreeLook(camera));
        EXPECT_EQ(player.GetCameraAlpha2(camera), 0.0f);
        EXPECT_EQ(player.GetCameraBeta2(camera), 0.0f);
    }
    // The highest valid camera must still accept values, which guards against a bound that is one
    // too low.
    player.SetCameraZoom(11, 2.0f);
    player.SetCameraPosition(11, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(player.GetCameraZoom(11), 2.0f);
    EXPECT_EQ(player.GetCameraPosition(11).z, 3.0f);
}

TEST(Player, KeepsTheLongerRecordUnlessForced)
{
    // One call of SetHillRecord: the length offered, whether it is forced, the expected return
    // value and the length on record afterwards.
    struct Step
    {
        float length;
        bool force;
        bool stored;
        float kept;
    };
    // A record must be strictly longer to replace the old one, so 119.5 and a second 120.0 are
    // refused after 120.0, while 120.5 is taken. The forced 100.0 then replaces it although it is
    // shorter.
    const Step steps[] = {{120.0f, false, true, 120.0f},
                          {119.5f, false, false, 120.0f},
                          {120.0f, false, false, 120.0f},
                          {120.5f, false, true, 120.5f},
                          {100.0f, true, true, 100.0f}};
    CMPlayer player;
    int i = 0;
    for (const Step& s : steps)
    {
        // Every step gets its own date, 2024-01-01 to 2024-01-05, so a stored record can be told
        // from the one before it even where lengths are close.
        const std::u16string date = u"2024-01-0" + U16(std::to_string(++i));
        EXPECT_EQ(
            player.SetHillRecord(u"Oslo-HS134-NOR", date, s.length, u"auth", u"replay", u"md5", s.force),
            s.stored)
            << i;
        const CMPersonalHillRecord* record = player.FindHillRecord(u"Oslo-HS134-NOR");
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetLength(), s.kept) << i;
        if (s.stored)
            EXPECT_EQ(record->GetDate(), date);
    }
    player.RemoveHillRecord(u"Oslo-HS134-NOR");
    // Removing a hill without a record does nothing and does not throw.
    player.RemoveHillRecord(u"none");
    EXPECT_TRUE(player.GetHillRecords().empty());
}

TEST(Player, CountsJumpsFromTheJuryGate)
{
    CMPlayer player;
    // Sums are whole numbers: length in hundredths and style in half points, both rounded. 123.456
    // gives 12345.6 and so 12346; 54.3 doubled is 108.6 and so 109.
    player.AddJumpStatistics(u"h", true, 123.456f, 54.3f, false);
    const CMHillStatistics* statistics = player.FindStatistics(u"h");
    ASSERT_NE(statistics, nullptr);
    EXPECT_EQ(statistics->GetJumps(), 1u);
    EXPECT_EQ(statistics->GetCountedJumps(), 1u);
    EXPECT_EQ(statistics->GetLengthSum(), 12346u);
    EXPECT_EQ(statistics->GetStyleSum(), 109u);
    EXPECT_EQ(statistics->GetFalls(), 0u);

    // A jump that is not from the jury gate raises the jump count alone. Its length, style and
    // even its fall are left out of the sums.
    player.AddJumpStatistics(u"h", false, 123.456f, 54.3f, true);
    EXPECT_EQ(statistics->GetJumps(), 2u);
    EXPECT_EQ(statistics->GetCountedJumps(), 1u);
    EXPECT_EQ(statistics->GetLengthSum(), 12346u);
    EXPECT_EQ(statistics->GetFalls(), 0u);

    // Rounding goes both ways here: 80.004 gives 8000.4 and so 8000, while 30.25 doubled is 60.5
    // and goes up to 61. The fall counts this time because the jump is from the jury gate.
    player.AddJumpStatistics(u"h", true, 80.004f, 30.25f, true);
    EXPECT_EQ(statistics->GetFalls(), 1u);
    EXPECT_EQ(statistics->GetLengthSum(), 12346u + 8000u);
    EXPECT_EQ(statistics->GetStyleSum(), 109u + 61u);

    // Nonsense values add nothing rather than wrap.
    player.AddJumpStatistics(u"g", true, -5.0f, -1.0f, false);
    EXPECT_EQ(player.FindStatistics(u"g")->GetLengthSum(), 0u);
    EXPECT_EQ(player.FindStatistics(u"g")->GetStyleSum(), 0u);
    player.ClearStatistics();
    EXPECT_EQ(player.FindStatistics(u"h"), nullptr);
}

TEST(Player, DropsEntriesOfCustomHillsThatAreGone)
{
    CMPlayer player;
    // An id ending in an asterisk marks a custom hill. The first hill has none, so it must survive
    // although it is not in the set of present hills.
    for (const char16_t* hill : {u"Lahti-HS130-FIN", u"GONE*", u"HERE*"})
    {
        player.SetHillRecord(hill, u"d", 100.0f, u"a", u"r", u"m", false);
        player.AddJumpStatistics(hill, true, 100.0f, 50.0f, false);
    }
    const CMPlayer::HillIdSet present = {u"HERE*"};
    EXPECT_TRUE(player.HasMissingCustomHillRecords(present));
    EXPECT_TRUE(player.HasMissingCustomHillStatistics(present));
    EXPECT_FALSE(player.HasMissingCustomHillRecords({u"HERE*", u"GONE*"}));
    // Statistics and records are pruned by separate calls, so the record of the missing hill is
    // still there until the second call below.
    player.RemoveMissingCustomHillStatistics(present);
    EXPECT_EQ(player.FindStatistics(u"GONE*"), nullptr);
    EXPECT_NE(player.FindStatistics(u"HERE*"), nullptr);
    EXPECT_NE(player.FindStatistics(u"Lahti-HS130-FIN"), nullptr);
    EXPECT_NE(player.FindHillRecord(u"GONE*"), nullptr);
    player.RemoveMissingCustomHillRecords(present);
    EXPECT_EQ(player.FindHillRecord(u"GONE*"), nullptr);
    EXPECT_NE(player.FindHillRecord(u"Lahti-HS130-FIN"), nullptr);
    EXPECT_FALSE(player.HasMissingCustomHillRecords(present));
    EXPECT_FALSE(player.HasMissingCustomHillStatistics(present));
}

// Fixture for profile files. Fill and ExpectFilled must be changed together, since the second
// checks values set by the first. WritePlayer makes protected files from raw XML, so a test can
// choose the version and leave attributes out.
class PlayerFile : public jumpertest::JumperFilesTest
{
protected:
    static std::u16string Path(const std::u16string& name = u"Anna")
    {
        return UserPath(u"Players\\" + name + u".plr");
    }

    // A profile with a record and statistics of two hills and changed cameras.
    static void Fill(CMPlayer& player)
    {
        // Quotes, an ampersand, a non-ASCII letter and angle brackets in the name and password
        // prove that escaping works in both directions.
        player.SetName(u"Anna \"A\" & J\u00f6rg");
        player.SetPassword(u"s3cret <pw>");
        player.SetMouseSensitivity(2.25f);
        player.SetCamera(7);
        player.SetAutoSubmit(true);
        // The numbers used here have at most two decimals and are exact in binary, so they survive
        // the two-decimal text of the file and can be compared for equality.
        player.SetCameraZoom(3, 1.5f);
        player.SetCameraPosition(4, 1.25f, -2.5f, 3.75f);
        player.SetCameraFreeLook(5, true);
        player.SetCameraAlpha2(11, 0.75f);
        player.SetHillRecord(u"Zakopane-HS140-POL", u"2024-02-03", 141.5f, u"AUTH1", u"replay one", u"ABCDEF",
                             false);
        player.SetHillRecord(u"ABC*", u"2024-02-04", 99.25f, u"AUTH2", u"replay two", u"012345", false);
        player.AddJumpStatistics(u"Zakopane-HS140-POL", true, 141.5f, 56.5f, false);
        player.AddJumpStatistics(u"ABC*", false, 80.0f, 40.0f, true);
    }

    // Returns void because ASSERT_NE needs that. A failed assertion leaves this helper but not the
    // calling test. The beta of camera 2 was not touched by Fill, so it shows that a default also
    // comes through, and the style sum of 113 is 56.5 in half points.
    static void ExpectFilled(const CMPlayer& player)
    {
        EXPECT_EQ(player.GetName(), u"Anna \"A\" & J\u00f6rg");
        EXPECT_EQ(player.GetPassword(), u"s3cret <pw>");
        EXPECT_EQ(player.GetMouseSensitivity(), 2.25f);
        EXPECT_EQ(player.GetCamera(), 7u);
        EXPECT_TRUE(player.GetAutoSubmit());
        EXPECT_EQ(player.GetCameraZoom(3), 1.5f);
        EXPECT_EQ(player.GetCameraPosition(4).y, -2.5f);
        EXPECT_TRUE(player.GetCameraFreeLook(5));
        EXPECT_EQ(player.GetCameraAlpha2(11), 0.75f);
        EXPECT_EQ(player.GetCameraBeta(2), 0.25f);
        ASSERT_NE(player.FindHillRecord(u"ABC*"), nullptr);
        EXPECT_EQ(player.FindHillRecord(u"ABC*")->GetReplayName(), u"replay two");
        EXPECT_EQ(player.FindHillRecord(u"Zakopane-HS140-POL")->GetLength(), 141.5f);
        ASSERT_NE(player.FindStatistics(u"ABC*"), nullptr);
        EXPECT_EQ(player.FindStatistics(u"ABC*")->GetJumps(), 1u);
        EXPECT_EQ(player.FindStatistics(u"Zakopane-HS140-POL")->GetStyleSum(), 113u);
    }

    // The default version is the one that SaveAs writes, so the tests pass another only to reach
    // the rules for older files.
    void WritePlayer(const std::string& attributes, const std::string& children,
                     const std::string& version = "HVR4-1.7.0", const std::u16string& path = Path())
    {
        WriteProtected(path,
                       "<player version=\"" + version + "\" " + attributes + ">" + children + "</player>");
    }

    // The root attributes a valid profile needs besides the version, which WritePlayer adds.
    static constexpr char kRoot[] =
        "name=\"Bo\" password=\"x\" mouse=\"2.5\" camera=\"3\" autosubmit=\"true\"";
};

TEST_F(PlayerFile, ComesBackWhole)
{
    CMPlayer player;
    Fill(player);
    // SaveAs also makes this path the profile's own file, and Load does the same for the second
    // profile. The Save further down takes no path and relies on that.
    player.SaveAs(Path());
    EXPECT_EQ(player.GetFilePath(), Path());
    CMPlayer back;
    back.Load(Path());
    EXPECT_EQ(back.GetFilePath(), Path());
    ExpectFilled(back);

    // Save writes to the profile's own file.
    back.SetMouseSensitivity(4.0f);
    back.Save();
    // Read by a fresh profile, so the value must come from the file and not from memory.
    EXPECT_EQ(LoadPlayerFile(Path())->GetMouseSensitivity(), 4.0f);
}

TEST_F(PlayerFile, WritesTheFileLayout)
{
    CMPlayer player;
    player.SetName(u"Bo & \"Co\"");
    player.SetPassword(u"pw");
    // 130.125 is an exact tie at two decimals and must be written as 130.13; rounding half to even
    // would give 130.12. The length sum meets the same tie, 13012.5, and becomes 13013.
    player.SetHillRecord(u"Oslo-HS134-NOR", u"2024-03-01", 130.125f, u"A1", u"Oslo HS134 - Bo", u"00FF",
                         false);
    // Added second but expected first in the file, because records are written in order of hill
    // id.
    player.SetHillRecord(u"ABC*", u"2024-03-02", 98.0f, u"A2", u"r2", u"11EE", false);
    player.AddJumpStatistics(u"Oslo-HS134-NOR", true, 130.125f, 55.5f, true);
    player.SetCameraZoom(0, 0.5f);
    player.SetCameraFreeLook(1, true);
    player.SaveAs(Path(u"Bo"));

    // All twelve cameras are written, including the untouched ones, so the expected text is built
    // in a loop with the three exceptions: the zoom of camera 0, the free look of camera 1 and the
    // default beta of camera 2.
    std::string cameras;
    for (int camera = 0; camera < 12; ++camera)
        cameras += "\t<camerazoom camera=\"" + std::to_string(camera) + "\" zoom=\"" +
                   (camera == 0 ? "0.50" : "1.00") + "\" alpha=\"0.00\" beta=\"" +
                   (camera == 2 ? "0.25" : "0.00") +
                   "\" distance=\"0.00\" x=\"0.00\" y=\"0.00\" z=\"0.00\" freelook=\"" +
                   (camera == 1 ? "true" : "false") + "\" alpha2=\"0.00\" beta2=\"0.00\"/>\n";
    // Records come first, then statistics, then cameras. The content ends with a zero byte, which
    // is appended as a one-character string because a zero inside a literal would cut the text
    // short.
    const std::string expected =
        "\xEF\xBB\xBF"
        "<player version=\"HVR4-1.7.0\" name=\"Bo &amp; &quot;Co&quot;\" password=\"pw\" mouse=\"3.00\" "
        "camera=\"1\" autosubmit=\"false\">\n"
        "\t<hillrecord hill=\"ABC*\" date=\"2024-03-02\" length=\"98.00\" auth=\"A2\" replayname=\"r2\" "
        "replayauth=\"11EE\"/>\n"
        "\t<hillrecord hill=\"Oslo-HS134-NOR\" date=\"2024-03-01\" length=\"130.13\" auth=\"A1\" "
        "replayname=\"Oslo HS134 - Bo\" replayauth=\"00FF\"/>\n"
        "\t<statistics hill=\"Oslo-HS134-NOR\" jumps=\"1\" avg-jumps=\"1\" falls=\"1\" length=\"13013\" "
        "style=\"111\"/>\n" +
        cameras + "</player>\n" + std::string(1, '\0');
    EXPECT_EQ(ReadProtected(Path(u"Bo")), expected);
}

TEST_F(PlayerFile, IsPrivateAndHidesThePassword)
{
    CMPlayer player;
    player.SetName(u"Anna");
    player.SetPassword(u"VerySecretPassword");
    // An older copy readable by everyone is replaced by a private one.
    WriteOnDisk(Path(), "old");
    // Starts with read rights for group and others, so the test fails if the save keeps the rights
    // of the file it replaces.
    std::filesystem::permissions(jumpertest::OnDisk(Path()), std::filesystem::perms(0644));
    player.SaveAs(Path());
    const auto perms = std::filesystem::status(jumpertest::OnDisk(Path())).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Searches the raw bytes on disk, not the unprotected text, where the password does appear.
    EXPECT_EQ(ReadOnDisk(Path()).find("VerySecret"), std::string::npos);

    // No file exists under this name yet, so this covers creation, while the save above covered
    // replacement.
    player.SaveAs(Path(u"New"));
    EXPECT_EQ(std::filesystem::status(jumpertest::OnDisk(Path(u"New"))).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(PlayerFile, ReadsOlderVersionsAndOddElements)
{
    // Beta files keep their settings and cameras; records and statistics of
    // that time are not read.
    WritePlayer(
        kRoot,
        "<hillrecord hill=\"h\" date=\"d\" length=\"1\" auth=\"a\" replayname=\"r\" replayauth=\"m\"/>"
        "<statistics hill=\"h\" jumps=\"1\" avg-jumps=\"1\" falls=\"0\" length=\"1\" style=\"1\"/>"
        "<camerazoom camera=\"4\" zoom=\"2.5\" freelook=\"TRUE\"/>",
        "HVR4-Beta-2");
    CMPlayer player;
    player.Load(Path());
    EXPECT_EQ(player.GetName(), u"Bo");
    EXPECT_EQ(player.GetPassword(), u"x");
    EXPECT_EQ(player.GetCamera(), 3u);
    EXPECT_EQ(player.GetMouseSensitivity(), 2.5f);
    EXPECT_TRUE(player.GetAutoSubmit());
    EXPECT_EQ(player.GetCameraZoom(4), 2.5f);
    EXPECT_TRUE(player.GetCameraFreeLook(4));
    EXPECT_TRUE(player.GetHillRecords().empty());
    EXPECT_TRUE(player.GetStatistics().empty());

    // A camera "12" is skipped; missing values read 0; of two records of one
    // hill the longer stays (the first of equal ones); of two statistics the
    // first.
    WritePlayer(
        kRoot,
        "<camerazoom camera=\"12\" zoom=\"9\"/><camerazoom camera=\"0\" zoom=\"2\" beta=\"0.5\"/>"
        "<hillrecord hill=\"h\" date=\"1\" length=\"100\" auth=\"a\" replayname=\"r\" replayauth=\"m\"/>"
        "<hillrecord hill=\"h\" date=\"2\" length=\"101.5\" auth=\"a\" replayname=\"r\" replayauth=\"m\"/>"
        "<hillrecord hill=\"h\" date=\"3\" length=\"101.5\" auth=\"a\" replayname=\"r\" replayauth=\"m\"/>"
        "<statistics hill=\"s\" jumps=\"4\" avg-jumps=\"3\" falls=\"2\" length=\"100\" style=\"7\"/>"
        "<statistics hill=\"s\" jumps=\"9\" avg-jumps=\"9\" falls=\"9\" length=\"9\" style=\"9\"/>"
        "<other/>",
        "HVR4-1.0.0");
    player.Load(Path());
    EXPECT_EQ(player.GetCameraZoom(0), 2.0f);
    EXPECT_EQ(player.GetCameraBeta(0), 0.5f);
    EXPECT_EQ(player.GetCameraAlpha(0), 0.0f);
    EXPECT_EQ(player.GetCameraZoom(4), 2.5f); // kept from before: not in this file
    // Loading follows the rule of SetHillRecord: 101.5 beats 100, and the second 101.5 is not
    // longer, so date 2 stays.
    EXPECT_EQ(player.FindHillRecord(u"h")->GetDate(), u"2");
    const CMHillStatistics* statistics = player.FindStatistics(u"s");
    EXPECT_EQ(statistics->GetJumps(), 4u);
    EXPECT_EQ(statistics->GetCountedJumps(), 3u);
    EXPECT_EQ(statistics->GetFalls(), 2u);
    // Sums are read back as the stored whole numbers, without scaling them by 100 or 2 again.
    EXPECT_EQ(statistics->GetLengthSum(), 100u);
    EXPECT_EQ(statistics->GetStyleSum(), 7u);

    // A current camera that names none of the twelve reads as camera 1.
    WritePlayer("name=\"Bo\" password=\"x\" mouse=\"2.5\" camera=\"15\" autosubmit=\"false\"", "");
    player.Load(Path());
    EXPECT_EQ(player.GetCamera(), 1u);
}

TEST_F(PlayerFile, AFailedLoadChangesNothing)
{
    CMPlayer saved;
    Fill(saved);
    saved.SaveAs(Path(u"Good"));

    struct Case
    {
        std::string version;
        std::string root;
        std::string attributes;
        std::string children;
        std::string message; // empty: only the kind is checked
    };
    const std::string good = kRoot;
    // The cases fail at different depths: the wrong root, a newer version, a missing autosubmit
    // attribute, a jump count that is not a number and a camera element with nothing but its
    // number. The last ones fail after the root attributes were read, when a careless load would
    // already have changed the profile.
    const Case cases[] = {
        {"HVR4-1.7.0", "person", good, "", "Invalid file: "},
        {"HVR4-1.8.0", "player", good, "", "Invalid version: "},
        {"HVR4-1.7.0", "player", "name=\"Bo\" password=\"x\" mouse=\"2.5\" camera=\"3\"", "", ""},
        {"HVR4-1.7.0", "player", good,
         "<statistics hill=\"s\" jumps=\"x\" avg-jumps=\"1\" falls=\"0\" "
         "length=\"1\" style=\"1\"/>",
         ""},
        {"HVR4-1.7.0", "player", good, "<camerazoom camera=\"1\"/>", ""},
    };
    for (const Case& c : cases)
    {
        WriteProtected(Path(u"Bad"), "<" + c.root + " version=\"" + c.version + "\" " + c.attributes + ">" +
                                         c.children + "</" + c.root + ">");
        CMPlayer player;
        // The good profile is loaded first, so there is something to lose. Its name and settings
        // differ from those in the bad file, which makes a partly applied load visible.
        player.Load(Path(u"Good"));
        try
        {
            player.Load(Path(u"Bad"));
            // Reached only when no exception came, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << "loaded " << c.children;
        }
        catch (const CMException& error)
        {
            if (!c.message.empty())
                EXPECT_EQ(U8(error.GetMessage()), c.message + U8(PathForMessage(Path(u"Bad"))));
        }
        // If the path had moved to the bad file, the next Save would write there.
        EXPECT_EQ(player.GetFilePath(), Path(u"Good"));
        ExpectFilled(player);
    }

    // A later Save writes the good profile back where it came from.
    CMPlayer player;
    player.Load(Path(u"Good"));
    // A missing file must leave the path alone too, so the Save below still goes to the good file.
    EXPECT_THROW(player.Load(Path(u"Missing")), CMExceptionFileNotFound);
    player.Save();
    CMPlayer back;
    back.Load(Path(u"Good"));
    ExpectFilled(back);
}

TEST_F(PlayerFile, DamagedFilesAreRefusedCleanly)
{
    CMPlayer saved;
    Fill(saved);
    saved.SaveAs(Path());
    const std::string image = ReadOnDisk(Path());

    std::string flipped = image;
    // Changes a single bit, leaving the size as it was, so the damage cannot be found by length
    // alone. The index needs an image of more than 300 bytes.
    flipped[300] = static_cast<char>(flipped[300] ^ 0x10);
    // Two truncated files, an empty one and the one with the changed bit. All must give the same
    // exception and message.
    const std::string variants[] = {image.substr(0, image.size() / 2), image.substr(0, 100), "", flipped};
    for (const std::string& bytes : variants)
    {
        WriteOnDisk(Path(u"Damaged"), bytes);
        CMPlayer player;
        ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { player.Load(Path(u"Damaged")); },
                                                       u"Invalid file: " + PathForMessage(Path(u"Damaged")));
        // The profile was new, so an empty path and name show that nothing was taken from the
        // damaged file.
        EXPECT_TRUE(player.GetFilePath().empty());
        EXPECT_TRUE(player.GetName().empty());
    }
    // Moved elsewhere it no longer opens either: the file is bound to its place.
    WriteOnDisk(Path(u"Moved"), image);
    CMPlayer player;
    EXPECT_THROW(player.Load(Path(u"Moved")), CMExceptionInvalidFile);
}

TEST_F(PlayerFile, ASaveThatFailsHalfWayKeepsTheOldFile)
{
    CMPlayer player;
    Fill(player);
    player.SaveAs(Path());
    const std::string before = ReadOnDisk(Path());

    // These changes exist in memory alone. If they turned up in the file, the failed save would
    // have replaced it.
    player.SetName(u"Changed");
    player.SetMouseSensitivity(9.0f);
    // Must come right before Save, because it acts on the next write. Half the size of the old
    // file makes that write break off in the middle.
    platform::FailNextWriteForTesting(before.size() / 2);
    EXPECT_THROW(player.Save(), CMExceptionFileSave);
    // Compares the bytes first, then loads the file, so it must be both unchanged and still
    // readable.
    EXPECT_EQ(ReadOnDisk(Path()), before);
    CMPlayer back;
    back.Load(Path());
    ExpectFilled(back);
    // No temporary file is left beside it.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(jumpertest::OnDisk(UserPath(u"Players"))))
        entries += entry.is_regular_file() ? 1 : 0;
    // The one file is the profile itself; a leftover temporary file would make it two.
    EXPECT_EQ(entries, 1);
}

} // namespace
