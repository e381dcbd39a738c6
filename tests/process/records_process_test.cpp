// The game with a statistics server of its own (a Python fake on 127.0.0.1):
// a first run ticks "fetch at start" on the global hill records screen, which
// writes the records file; the second run's start-up dialog renews the file,
// the global table lists its record, a hill opens its history and a holder
// the player's records. The server's log holds the requests byte for byte.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/file_system.h"
#include "core/md5.h"
#include "core/text_conversion.h"
#include "jumpers/player.h"
#include "platform/settings_store.h"
#include "tests/process/process_support.h"
#include "tests/process/user_files_scope.h"

namespace
{

using hvr4test::Process;
using hvr4test::ReadAll;
using hvr4test::UserFolders;
using hvr4test::WriteAll;

class RecordsProcess : public hvr4test::ProgramProcess
{
protected:
    // The fake statistics server on FOLDER, and the game's settings naming it.
    std::unique_ptr<Process> StartServer(const UserFolders& user, const std::filesystem::path& folder)
    {
        const char* source = std::getenv("HVR4_SOURCE_DIR");
        EXPECT_NE(source, nullptr);
        auto fake = std::make_unique<Process>(
            "/usr/bin/python3", user, "server", std::map<std::string, std::string>{},
            std::vector<std::string>{std::string(source) + "/tests/process/fake_stats_server.py", folder.string()});
        EXPECT_TRUE(fake->Started());
        const auto deadline = std::chrono::steady_clock::now() + hvr4test::kProcessTimeout;
        while (!std::filesystem::exists(folder / "port") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::string address = "127.0.0.1:" + ReadAll(folder / "port");
        EXPECT_NE(address, "127.0.0.1:");
        std::unique_ptr<CMSettingsFile> servers = OpenSettingsFile(
            (user.Config() / "Quillaron" / "Hovarin" / "Servers" / "settings.conf").string(), true);
        EXPECT_TRUE(servers);
        EXPECT_TRUE(servers->WriteValues({platform::MakeStringSetting("Statistics Server", address),
                                          platform::MakeStringSetting("Client Identity 1", "one"),
                                          platform::MakeStringSetting("Client Identity 2", "two")}));
        return fake;
    }
};

TEST_F(RecordsProcess, FetchesTheGlobalRecordsAtStartAndBrowsesThem)
{
    UserFolders user;
    WriteDefaultSettings(user);
    const std::filesystem::path server = user.Scratch() / "server";
    WriteAll(server / "records.txt",
             "OK\n0\n0\n0\n*\nNOR\nLindvika-HS104-NOR\tAnna\t1\tNOR\t2026-01-01\t150.5\t7\t5\n");
    // The start-up answer has one hill more, so that the table's first fill
    // (from the file) and the fill from the screen's own answer differ.
    WriteAll(server / "startup.txt",
             "OK\n0\n0\n0\n*\nNOR\nLindvika-HS104-NOR\tAnna\t1\tNOR\t2026-01-01\t150.5\t7\t5\n"
             "Wolkenried-HS137-AUT\tBo\t1\tAUT\t2026-01-02\t120\t9\t\n");
    WriteAll(server / "history.txt",
             "OK\n0\n0\n0\n*\nNOR\nLindvika-HS104-NOR\n1\tAnna\t1\tNOR\t2026-01-01\t150.5\t5\n");
    WriteAll(server / "player.txt", "OK\n0\n0\n0\nAnna\tNOR\nLindvika-HS104-NOR\t2026-01-01\t150.5\t1\t5\n");

    const std::unique_ptr<Process> fake = StartServer(user, server);
    ASSERT_TRUE(fake->Started());

    // Hill records, global records, the check box, Escape twice, QUIT, YES.
    const std::filesystem::path first = user.Scratch() / "first.log";
    Process setup(Game(), user, "first",
                  {{"HVR4_TEST_SCREEN_LOG", first.string()},
                   {"HVR4_TEST_INPUT", "wait-log show intro; sleep 200; key 32; wait-log push 0; sleep 300; "
                                       "click 190 337; wait-log push 31; sleep 300; click 190 177; "
                                       "wait-log fill global 1; sleep 500; click 62 862; sleep 300; key 27; "
                                       "wait-log pop 36; sleep 300; key 27; wait-log pop 31; sleep 300; "
                                       "click 190 909; sleep 300; key 13"}});
    ASSERT_TRUE(setup.Started());
    EXPECT_EQ(setup.Wait(), 0);
    EXPECT_EQ(setup.Err(), "");
    std::filesystem::remove(server / "requests.log");

    // The start-up dialog fetches; the table shows Lindvika; its hill box opens
    // the history, the holder the player's records.
    const std::filesystem::path second = user.Scratch() / "second.log";
    Process game(Game(), user, "second",
                 {{"HVR4_TEST_SCREEN_LOG", second.string()},
                  {"HVR4_TEST_INPUT", "wait-log show intro; sleep 200; key 32; wait-log push 0; sleep 300; "
                                      "click 190 337; wait-log push 31; sleep 300; click 190 177; "
                                      "wait-log fill global 1; sleep 500; click 150 212; wait-log push 37; "
                                      "sleep 500; click 200 212; wait-log push 38; sleep 500; key 27; sleep 300; "
                                      "key 27; sleep 300; key 27; sleep 300; key 27; wait-log pop 31; sleep 300; "
                                      "click 190 909; sleep 300; key 13"}});
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");
    const std::string screens = ReadAll(second);
    EXPECT_NE(screens.find("exchange POST /download-hillrecords/ 200"), std::string::npos) << screens;
    EXPECT_NE(screens.find("fill history 1"), std::string::npos) << screens;
    EXPECT_NE(screens.find("fill player 1"), std::string::npos) << screens;
    EXPECT_EQ(screens.find("message"), std::string::npos) << screens;

    const std::string head = "HVR4/1.10.0\none\ntwo\n";
    const std::string expected = "POST /download-hillrecords/ HTTP/1.0\n" + head + "*\n*\n\n--\n"
                                 "POST /download-hillrecords/ HTTP/1.0\n" + head + "*\n*\noffline\n0\n0\n\n--\n"
                                 "POST /download-hillrecords/ HTTP/1.0\n" + head + "7\n*\noffline\n0\n0\n\n--\n"
                                 "POST /download-player/ HTTP/1.0\n" + head + "Anna\noffline\n0\n0\n\n--\n";
    EXPECT_EQ(ReadAll(server / "requests.log"), expected);
}

// A player with a password and automatic submission, and a record whose
// replay is in place: personal records, the player, UPLOAD and YES send the
// pre-submission and the submission, signed with the player's password (the
// fake checks each token with its own script); ONLINE lists what the server
// holds; at QUIT the exit dialog submits the automatic player's records.
TEST_F(RecordsProcess, UploadsARecordFromTheScreenAndAtExit)
{
    UserFolders user;
    WriteDefaultSettings(user);
    const std::string replay = std::string("replay bytes of Anna's jump\n") + '\0' + " with a NUL";
    std::string loginPrefix;
    std::string loginSeparator;
    {
        hvr4test::UserFilesScope files(user, ProgramFolder());
        loginPrefix = WideToUtf8(files.Keys().GetLoginPrefix());
        loginSeparator = WideToUtf8(files.Keys().GetLoginSeparator());
        DirCreate(GetDocumentsPath(u"Hovarin", false));
        DirCreate(GetDocumentsPath(u"Hovarin\\Players", false));
        DirCreate(GetDocumentsPath(u"Hovarin\\Replays", false));
        FileSave(GetDocumentsPath(u"Hovarin\\Replays", true) + u"Anna jump.rpl",
                 reinterpret_cast<const uint8_t*>(replay.data()), static_cast<uint32_t>(replay.size()));
        CMPlayer player;
        player.SetName(u"Anna");
        player.SetPassword(u"secret");
        player.SetAutoSubmit(true);
        player.SetHillRecord(u"Lindvika-HS104-NOR", u"2026-01-01", 150.5f, u"AUTH1", u"Anna jump",
                             ComputeMd5Text(replay.data(), static_cast<uint32_t>(replay.size())), true);
        player.SaveAs(GetDocumentsPath(u"Hovarin\\Players", true) + u"Anna.plr");
    }
    const std::filesystem::path server = user.Scratch() / "server";
    WriteAll(server / "password", "secret");
    WriteAll(server / "presubmit.txt", "OK\nLindvika-HS104-NOR\n");
    WriteAll(server / "submit.txt", "OK\n");
    WriteAll(server / "player.txt", "OK\n0\n0\n0\nAnna\tNOR\nLindvika-HS104-NOR\t2026-01-01\t150.5\t1\t5\n");
    const std::unique_ptr<Process> fake = StartServer(user, server);
    ASSERT_TRUE(fake->Started());

    // Hill records, personal records, Anna, UPLOAD, YES; ONLINE; Escape
    // three times, QUIT, YES.
    const std::filesystem::path log = user.Scratch() / "screens.log";
    Process game(Game(), user, "game",
                 {{"HVR4_TEST_SCREEN_LOG", log.string()},
                  {"HVR4_TEST_INPUT", "wait-log show intro; sleep 200; key 32; wait-log push 0; sleep 300; "
                                      "click 190 337; wait-log push 31; sleep 300; click 190 257; "
                                      "wait-log push 34; sleep 300; click 150 175; wait-log push 35; sleep 500; "
                                      "click 735 909; wait-log message; sleep 300; key 13; "
                                      "wait-log exchange POST /submit-hillrecords/ 200; sleep 500; "
                                      "click 450 825; wait-log fill personal online; sleep 500; key 27; "
                                      "wait-log pop 35; sleep 300; key 27; wait-log pop 34; sleep 300; key 27; "
                                      "wait-log pop 31; sleep 300; click 190 909; sleep 300; key 13"}});
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");
    const std::string screens = ReadAll(log);
    EXPECT_NE(screens.find("fill personal online 1"), std::string::npos) << screens;
    // The question and the progress box were the only boxes: no failure was
    // told.
    size_t boxes = 0;
    for (size_t at = screens.find(" message "); at != std::string::npos; at = screens.find(" message ", at + 1))
        ++boxes;
    EXPECT_EQ(boxes, 2u) << screens;

    // The log-in hash that goes with the name, from the same script.
    const char* source = std::getenv("HVR4_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    Process hashing("/usr/bin/python3", user, "hash", {},
                    {std::string(source) + "/tools/replay_token.py", "login", loginPrefix, loginSeparator, "Anna",
                     "secret"});
    ASSERT_EQ(hashing.Wait(), 0);
    const std::string loginHash = hashing.Out().substr(0, 32);

    const std::string head = "HVR4/1.10.0\nAnna\n";
    const std::string presubmit = "POST /presubmit-hillrecords/ HTTP/1.0\ntoken ok\n" + head +
                                  "Lindvika-HS104-NOR\t150.50\n\n--\n";
    const std::string submit = "POST /submit-hillrecords/ HTTP/1.0\ntoken ok\n" + head +
                               "Lindvika-HS104-NOR\t2026-01-01\t150.50\tAUTH1\t" + std::to_string(replay.size()) +
                               "\n" + replay + "\n--\n";
    const std::string expected = presubmit + submit +
                                 "POST /download-player/ HTTP/1.0\nHVR4/1.10.0\none\ntwo\nAnna\t" + loginHash +
                                 "\nonline\n0\n0\n\n--\n" +
                                 presubmit + submit;
    EXPECT_EQ(ReadAll(server / "requests.log"), expected);
}

} // namespace
