// The game with a statistics and hills server of its own (a Python fake on
// 127.0.0.1): the custom hills screen lists the server's two hills, CH001 and
// YES install both, HILLS007 and YES store the CPU table and "AI.cfg", and a
// click on a new hill chooses it for practice. The server's log holds the
// requests byte for byte.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/file_reader.h"
#include "hill/hill_identity.h"
#include "platform/settings_store.h"
#include "tests/process/process_support.h"
#include "tests/support/codec_test_keys.h"

namespace
{

using hvr4test::Process;
using hvr4test::ReadAll;
using hvr4test::UserFolders;
using hvr4test::WriteAll;

std::string IdentityOf(const std::string& bytes)
{
    CMHillIdentity identity(hvr4test::kTestExponent, hvr4test::kTestModulus);
    CMByteBuffer buffer(bytes.begin(), bytes.end());
    identity.Compute(buffer);
    return std::string(identity.GetId().begin(), identity.GetId().end());
}

class CustomHillsProcess : public hvr4test::ProgramProcess
{
};

TEST_F(CustomHillsProcess, InstallsHillsAndCpuTablesFromItsServers)
{
    UserFolders user;
    WriteDefaultSettings(user);
    const std::filesystem::path server = user.Scratch() / "server";
    const char* source = std::getenv("HVR4_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string alpha = ReadAll(std::string(source) + "/tests/hill/fixtures/minimal.xml");
    const std::string bravo = alpha + "<!-- Bravo -->\n";
    const std::string idA = IdentityOf(alpha);
    const std::string idB = IdentityOf(bravo);
    WriteAll(server / "hills.txt", "OK\nAlpha\t" + idA + "\t1\t1\tFirst\nBravo\t" + idB + "\t1\t0\t\n");
    WriteAll(server / "files" / idA, alpha);
    WriteAll(server / "files" / idB, bravo);
    WriteAll(server / "cpu.txt", "OK\nserver\n5\n" + idA + "\n");
    // A table of the format, signed for the place the game stores it with the
    // key the build made for custom tables.
    WriteAll(user.Scratch() / "table.img", "HVR4-1.9.0\n" + std::string(24200, '\x40'));
    const std::string build = hvr4test::BuildDir();
    const std::string sign = "'" + build + "/tools/hvr4-data' sign --key '" + build +
                             "/keys/custom-cpu-tables.pem' --name 'Custom Hills AI\\" + idA + ".cpu' '" +
                             (user.Scratch() / "table.img").string() + "' '" +
                             (server / "ai" / (idA + ".cpu")).string() + "'";
    std::filesystem::create_directories(server / "ai");
    ASSERT_EQ(std::system(sign.c_str()), 0) << sign;

    Process fake("/usr/bin/python3", user, "server", {},
                 {std::string(source) + "/tests/process/fake_stats_server.py", server.string()});
    ASSERT_TRUE(fake.Started());
    const auto deadline = std::chrono::steady_clock::now() + hvr4test::kProcessTimeout;
    while (!std::filesystem::exists(server / "port") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string address = "127.0.0.1:" + ReadAll(server / "port");
    ASSERT_NE(address, "127.0.0.1:");

    std::unique_ptr<CMSettingsFile> servers = OpenSettingsFile(
        (user.Config() / "Quillaron" / "Hovarin" / "Servers" / "settings.conf").string(), true);
    ASSERT_TRUE(servers);
    ASSERT_TRUE(servers->WriteValues({platform::MakeStringSetting("Statistics Server", address),
                                      platform::MakeStringSetting("Hills Server", address),
                                      platform::MakeStringSetting("Client Identity 1", "one"),
                                      platform::MakeStringSetting("Client Identity 2", "two"),
                                      platform::MakeStringSetting("CPU Request", "tables")}));

    const std::filesystem::path log = user.Scratch() / "screens.log";
    // Custom hills; CH001 and Enter (YES); HILLS007 and Enter; a click on the
    // first installed hill starts practice, Escape and YES leave it; Escape
    // back to the main menu; QUIT and YES.
    Process game(Game(), user, "game",
                 {{"HVR4_TEST_SCREEN_LOG", log.string()},
                  {"HVR4_TEST_INPUT", "wait-log show intro; sleep 200; key 32; wait-log push 0; sleep 300; "
                                      "click 190 457; wait-log hill list 2; sleep 300; click 735 909; sleep 500; "
                                      "key 13; wait-log hills installed; sleep 300; click 190 859; sleep 500; "
                                      "key 13; wait-log cpu tables stored; sleep 1000; click 200 212; "
                                      "wait-log show practice; sleep 500; key 27; sleep 300; key 13; "
                                      "wait-log return to front end; sleep 300; key 27; wait-log pop 26; sleep 300; "
                                      "click 190 909; sleep 300; key 13"}});
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");
    const std::string screens = ReadAll(log);
    EXPECT_NE(screens.find("practice Alpha"), std::string::npos) << screens;
    EXPECT_EQ(screens.find("custom hills message"), std::string::npos) << screens;

    const std::filesystem::path hovarin = user.Documents() / "Hovarin";
    EXPECT_EQ(ReadAll(hovarin / "Custom Hills" / "Alpha.xml"), alpha);
    EXPECT_EQ(ReadAll(hovarin / "Custom Hills" / "Bravo.xml"), bravo);
    EXPECT_TRUE(std::filesystem::exists(hovarin / "Custom Hills AI" / (idA + ".cpu")));
    EXPECT_TRUE(std::filesystem::exists(hovarin / "Settings" / "AI.cfg"));

    const std::string requests = ReadAll(server / "requests.log");
    const std::string expected = "POST /download-hills/ HTTP/1.0\nHVR4/1.10.0\none\ntwo\n\n--\n"
                                 "GET /" + idA + " HTTP/1.0\n\n--\n"
                                 "GET /" + idB + " HTTP/1.0\n\n--\n"
                                 "POST /download-cpu-ai/ HTTP/1.0\nHVR4/1.10.0\none\ntwo\ntables\n0\n" +
                                 idA + "\n" + idB + "\n\n--\n"
                                 "GET /ai/" + idA + ".cpu HTTP/1.0\n\n--\n";
    EXPECT_EQ(requests, expected);
}

} // namespace
