// The game with a statistics server of its own (a Python fake on 127.0.0.1):
// a first run ticks "fetch at start" on the global hill records screen, which
// writes the records file; the second run's start-up dialog renews the file,
// the global table lists its record, a hill opens its history and a holder
// the player's records. The server's log holds the requests byte for byte.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/settings_store.h"
#include "tests/process/process_support.h"

namespace
{

using hvr4test::Process;
using hvr4test::ReadAll;
using hvr4test::UserFolders;

void Write(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class RecordsProcess : public hvr4test::ProgramProcess
{
};

TEST_F(RecordsProcess, FetchesTheGlobalRecordsAtStartAndBrowsesThem)
{
    UserFolders user;
    WriteDefaultSettings(user);
    const std::filesystem::path server = user.Scratch() / "server";
    const char* source = std::getenv("HVR4_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    Write(server / "records.txt", "OK\n0\n0\n0\n*\nNOR\nLindvika-HS104-NOR\tAnna\t1\tNOR\t2026-01-01\t150.5\t7\t5\n");
    // The start-up answer has one hill more, so that the table's first fill
    // (from the file) and the fill from the screen's own answer differ.
    Write(server / "startup.txt", "OK\n0\n0\n0\n*\nNOR\nLindvika-HS104-NOR\tAnna\t1\tNOR\t2026-01-01\t150.5\t7\t5\n"
                                  "Wolkenried-HS137-AUT\tBo\t1\tAUT\t2026-01-02\t120\t9\t\n");
    Write(server / "history.txt", "OK\n0\n0\n0\n*\nNOR\nLindvika-HS104-NOR\n1\tAnna\t1\tNOR\t2026-01-01\t150.5\t5\n");
    Write(server / "player.txt", "OK\n0\n0\n0\nAnna\tNOR\nLindvika-HS104-NOR\t2026-01-01\t150.5\t1\t5\n");

    Process fake("/usr/bin/python3", user, "server", {},
                 {std::string(source) + "/tests/process/fake_stats_server.py", server.string()});
    ASSERT_TRUE(fake.Started());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(server / "port") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string address = "127.0.0.1:" + ReadAll(server / "port");
    ASSERT_NE(address, "127.0.0.1:");
    std::unique_ptr<CMRegistryKey> servers = OpenSettingsFile(
        (user.Config() / "Quillaron" / "Hovarin" / "Servers" / "settings.conf").string(), true);
    ASSERT_TRUE(servers);
    ASSERT_TRUE(servers->WriteValues({platform::MakeStringSetting("Statistics Server", address),
                                      platform::MakeStringSetting("Client Identity 1", "one"),
                                      platform::MakeStringSetting("Client Identity 2", "two")}));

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

} // namespace
