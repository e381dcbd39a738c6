// The game program's Online entry against a fake lobby on 127.0.0.1 that
// signs with the build's lobby key: a player with a password, Login, the
// snapshot's rows, a chat line typed and echoed, "/msg", Back; a second run
// starts from the saved choices and meets a refused port with OG007.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/program_keys.h"
#include "core/user_file_codec.h"
#include "core/xml_element.h"
#include "core/xml_file.h"
#include "jumpers/player.h"
#include "tests/jumpers/figure_test_support.h"
#include "tests/process/process_support.h"
#include "tests/process/user_files_scope.h"
#include "tests/support/environment_override.h"
#include "tests/support/fake_lobby.h"
#include "tests/support/loopback_peer.h"

namespace
{

using hvr4test::FakeLobby;
using hvr4test::FakeLobbyOptions;
using hvr4test::Process;
using hvr4test::ReadAll;
using hvr4test::UserFolders;

const std::string kPrime = "ffffffffffffffffc90fdaa22168c234c4c6628b80dc1cd129024e088a67cc74020bbea63b139b22514a08798e34"
                           "04ddef9519b3cd3a431b302b0a6df25f14374fe1356d6d51c245e485b576625e7ec6f44c42e9a637ed6b0bff5c"
                           "b6f406b7edee386bfb5a899fa5ae9f24117c4b1fe649286651ece65381ffffffffffffffff";

class OnlineProcess : public hvr4test::ProgramProcess
{
protected:
    // The player "Ann" with a password and the online settings choosing her,
    // written with the program's keys where the game will look.
    void WritePlayerAndChoice(const UserFolders& user)
    {
        hvr4test::UserFilesScope files(user, ProgramFolder());
        DirCreate(GetDocumentsPath(u"Hovarin", false));
        DirCreate(GetDocumentsPath(u"Hovarin\\Players", false));
        DirCreate(GetDocumentsPath(u"Hovarin\\Online Game", false));
        CMPlayer player;
        player.SetName(u"Ann");
        player.SetPassword(u"pw");
        player.SaveAs(GetDocumentsPath(u"Hovarin\\Players", true) + u"Ann.plr");
        CMXmlElement root;
        root.SetName(u"onlinegame-settings");
        root.AddAttribute(u"version", u"HVR4-1.11.0");
        CMXmlElement* chosen = root.CreateChild();
        chosen->SetName(u"player");
        chosen->AddAttribute(u"value", u"Ann");
        SaveXmlFile(files.Writer(), root, GetDocumentsPath(u"Hovarin\\Online Game", true) + u"Settings.cfg");
    }

    void SetLobbyAddress(const UserFolders& user, uint16_t port)
    {
        const std::filesystem::path folder = user.Config() / "Quillaron" / "Hovarin" / "Servers";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "settings.conf") << "\"Lobby Server\"=sz:\"127.0.0.1:" << port << "\"\n";
    }

    // Into the online menu from the skipped intro, then Login.
    static std::string ToLogin()
    {
        return "wait-log show intro; sleep 200; key 32; wait-log push 0; sleep 300; click 190 217; "
               "wait-log push 17; sleep 300; click 190 217; ";
    }
    // Back from the menu and QUIT with YES.
    static std::string Leave() { return "key 27; wait-log pop 17; sleep 300; click 190 909; sleep 300; key 13"; }
};

TEST_F(OnlineProcess, LoginChatAndBackThenTheSavedChoicesMeetARefusedPort)
{
    const std::string build = hvr4test::BuildDir();
    FakeLobbyOptions options;
    if (!FakeLobby::ReadPemKey(build + "/keys/lobby.pem", options.modulus, options.privateExponent))
        GTEST_SKIP() << "the build's lobby key is missing";
    options.prime = kPrime;
    options.loginName = "Ann";
    options.snapshot = "Hello all\n1\nsrv\n127.0.0.1\n7781\nThe Server\n0\nWORLD\nfalse\n0\n3000\nrun\n3\nq\n1\n40\n0\n"
                       "2\nAnn\nFIN\n1500\ntrue\nBob\nUSA\n1000\ntrue\n0\n";
    FakeLobby fake(options);
    UserFolders user;
    WriteDefaultSettings(user);
    WritePlayerAndChoice(user);
    SetLobbyAddress(user, fake.Port());
    const std::filesystem::path log = user.Scratch() / "screens.log";
    Process game(Game(), user, "online",
                 {{"HVR4_TEST_SCREEN_LOG", log.string()},
                  {"HVR4_TEST_INPUT", ToLogin() + "wait-log lobby 1 servers 2 people 0 friends; sleep 300; "
                                      "text hello; key 13; wait-log chat <Ann>hello; text /msg Bob psst; key 13; "
                                      "sleep 500; key 27; wait-log pop 18; sleep 300; " + Leave()}});
    ASSERT_TRUE(game.Started());
    std::string said;
    ASSERT_TRUE(fake.WaitForMessage("SAY PUBLIC", &said, std::chrono::seconds(90))) << ReadAll(log);
    EXPECT_EQ(said, "SAY PUBLIC\nhello\n");
    fake.Send("SAY PUBLIC\nAnn\nhello");
    ASSERT_TRUE(fake.WaitForMessage("SAY PRIVATE", &said, std::chrono::seconds(90))) << ReadAll(log);
    EXPECT_EQ(said, "SAY PRIVATE\nBob\npsst");
    EXPECT_EQ(game.Wait(), 0) << ReadAll(log);
    EXPECT_EQ(game.Err(), "");
    const std::string screens = ReadAll(log);
    for (const char* step : {"push 17", "box OG006", "push 18", "lobby 1 servers 2 people 0 friends",
                             "chat Welcome", "chat <Ann>hello", "pop 18", "pop 17"})
        EXPECT_NE(screens.find(step), std::string::npos) << step << " in\n" << screens;
    EXPECT_TRUE(fake.WaitForClosed());

    // The second run chooses Ann from the saved settings; nobody listens.
    hvr4test::RefusingPort refusing;
    SetLobbyAddress(user, refusing.Port());
    const std::filesystem::path second = user.Scratch() / "second.log";
    Process again(Game(), user, "online-again",
                  {{"HVR4_TEST_SCREEN_LOG", second.string()},
                   {"HVR4_TEST_INPUT", ToLogin() + "wait-log box OG007; sleep 300; key 13; sleep 300; " + Leave()}});
    ASSERT_TRUE(again.Started());
    EXPECT_EQ(again.Wait(), 0) << ReadAll(second);
    EXPECT_NE(ReadAll(second).find("box OG007"), std::string::npos) << ReadAll(second);
}

} // namespace
