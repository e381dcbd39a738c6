// The main game object on the program folder's archive: what it loads, the
// top-level flow from the start-up download through the intro and the menus
// to the exit upload, its frame-error hook, and what the first main menu
// tells of the user's files.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/language_table.h"
#include "core/resource_pack.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/scene/model_cache.h"
#include "engine/sprites/cursor.h"
#include "frontend/front_end.h"
#include "frontend/intro_screen.h"
#include "frontend/main_menu.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "jumpers/player.h"
#include "practice/practice_settings_screen.h"
#include "programs/app/game.h"
#include "records/hill_record_submit_dialog.h"
#include "records/hill_records_download_dialog.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/frontend/screens_fixture.h"
#include "tests/support/spoiled_file.h"

namespace
{

class GameTest : public fetest::ScreenFixture
{
protected:
    void SetUp() override
    {
        fetest::ScreenFixture::SetUp();
        if (!IsSkipped())
            MakeGame();
    }

    void MakeGame()
    {
        try
        {
            m_game = std::make_unique<CMGame>(WindowManager());
        }
        catch (const CMException& error)
        {
            FAIL() << std::string(error.GetMessage().begin(), error.GetMessage().end());
        }
        m_screen->root->AddChild(m_game.get());
    }
    void TearDown() override
    {
        if (m_game != nullptr)
            m_game->RemoveFromParent();
        m_game.reset();
        fetest::ScreenFixture::TearDown();
    }

    // The one screen shown below the game object.
    CMUiElement* Shown() const
    {
        return m_game->GetChildren().size() == 1 ? m_game->GetChildren().front() : nullptr;
    }

    std::unique_ptr<CMGame> m_game;
};

TEST_F(GameTest, EveryNameTheGameAndTheMenusLoadIsInTheArchive)
{
    std::vector<std::u16string> names = {u"Textures\\lightmap.png",
                                         u"Textures\\lightmap-soft.png",
                                         u"Fonts\\default.xml",
                                         u"Fonts\\hill.xml",
                                         u"3DModels\\skijumper-body.xml",
                                         u"3DModels\\skijumper-classic.xml",
                                         u"3DModels\\skijumper-modern.xml",
                                         u"3DModels\\skijumper-face.xml",
                                         u"3DModels\\skijumper-helmet.xml",
                                         u"3DModels\\skijumper-shadow.xml",
                                         u"3DModels\\lski.xml",
                                         u"3DModels\\rski.xml",
                                         u"3DModels\\ski-shadow.xml",
                                         u"3DModels\\sj-skeleton.xml",
                                         u"Sprites\\quillaron.png",
                                         u"Sprites\\hvr.png",
                                         u"Sprites\\hvr-logo.png",
                                         u"Sprites\\menubg.jpg",
                                         u"Sprites\\statsbg.jpg",
                                         u"Sprites\\loadingbg.jpg",
                                         u"Sounds\\intro.ogg",
                                         u"Sprites\\common-v2.png"};
    for (const char16_t* season : {u"", u"winter-"})
        for (const char16_t* part : {u"body-", u"top-", u"bottom-"})
            for (int n = 1; n <= 36; ++n)
            {
                const std::string number = std::to_string(n);
                names.push_back(std::u16string(u"Textures\\spectator-") + season + part +
                                std::u16string(number.begin(), number.end()) + u".png");
            }
    const std::vector<std::u16string> entries = m_data->GetFolder().GetPack().GetEntryNames();
    for (const std::u16string& name : names)
        EXPECT_NE(std::find(entries.begin(), entries.end(), name), entries.end())
            << std::string(name.begin(), name.end());
}

TEST_F(GameTest, ItHoldsTheSharedModelsAndRunsDownloadIntroMenusAndExitUpload)
{
    CMModelCache& models = *m_screen->device->GetModelCache();
    for (const char16_t* name : {u"%skijumper-classic", u"%skijumper-modern", u"%skijumper-head"})
    {
        CMResourceRef<CMModel> model(models.CreateModel(name));
        EXPECT_TRUE(model->IsFinished());
    }
    EXPECT_EQ(m_game->GetWidth(), 1280.0f);

    m_game->ShowStartupDownload();
    EXPECT_EQ(Shown(), m_game->GetStartupDownload());
    // The download reports in the frame after it started.
    Frame();
    ASSERT_NE(m_game->GetIntro(), nullptr);
    EXPECT_EQ(Shown(), m_game->GetIntro());
    EXPECT_FALSE(m_screen->device->GetCursor()->IsVisible());

    // A key skips the intro; it fades out and the main menu follows.
    Frame(100);
    m_game->GetIntro()->OnKeyDown(32, 1, 0, 0);
    for (int i = 0; i < 20 && m_game->GetIntro() != nullptr; ++i)
        Frame(100);
    EXPECT_EQ(m_game->GetIntro(), nullptr);
    CMFrontEnd* frontEnd = m_game->GetFrontEnd();
    EXPECT_EQ(Shown(), frontEnd);
    EXPECT_EQ(frontEnd->GetCurrentScreen(), frontEnd->GetMainMenu());
    EXPECT_TRUE(m_screen->device->GetCursor()->IsVisible());

    // QUIT, YES: the menus fade out, the exit upload runs and the game asks
    // the window manager to end.
    auto* menu = static_cast<CMMainMenu*>(frontEnd->GetMainMenu());
    menu->OnQuitAnswer(0);
    for (int i = 0; i < 20 && Shown() == frontEnd; ++i)
        Frame(100);
    EXPECT_EQ(frontEnd->GetDepth(), 0u);
    // Without a statistics server the exit upload sends nothing and is done
    // at once, in the frame that showed it.
    EXPECT_TRUE(WindowManager()->IsQuitRequested());
    EXPECT_TRUE(m_game->GetChildren().empty());
}

// What the start-up download and the intro do not need is made while the
// intro is on screen, from its second frame on, and is all there when the
// menus come.
TEST_F(GameTest, TheLaterScreensAreMadeWhileTheIntroIsShown)
{
    const auto laterMade = [this]
    {
        return std::vector<bool>{m_game->GetFrontEnd()->GetMainMenu() != nullptr,
                                 m_game->GetFrontEnd()->GetScreen(ScreenId::GlobalHillRecords) != nullptr,
                                 m_game->GetSeason() != nullptr,
                                 m_game->GetPractice() != nullptr,
                                 m_game->GetReplayMode() != nullptr,
                                 m_game->GetExitUpload() != nullptr,
                                 m_game->GetOnlineRoom() != nullptr,
                                 m_game->GetOnlineTeamRoom() != nullptr};
    };
    const std::vector<bool> none(8, false);
    const std::vector<bool> all(8, true);
    EXPECT_NE(m_game->GetFrontEnd(), nullptr);
    EXPECT_NE(m_game->GetIntro(), nullptr);
    EXPECT_NE(m_game->GetStartupDownload(), nullptr);
    EXPECT_EQ(laterMade(), none);

    m_game->ShowStartupDownload();
    Frame();
    ASSERT_EQ(Shown(), m_game->GetIntro());
    EXPECT_EQ(laterMade(), none) << "the intro's first frame";
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(Shown(), m_game->GetIntro());
    EXPECT_EQ(laterMade(), all);
}

TEST_F(GameTest, TheMenusFindEverythingMadeHoweverSoonTheIntroEnds)
{
    m_game->ShowStartupDownload();
    Frame();
    ASSERT_EQ(Shown(), m_game->GetIntro());
    // Skipped and ended at once: the menus need everything in one frame.
    m_game->GetIntro()->OnKeyDown(32, 1, 0, 0);
    Frame(5000);
    Frame();
    ASSERT_EQ(Shown(), m_game->GetFrontEnd());
    EXPECT_NE(m_game->GetSeason(), nullptr);
    EXPECT_NE(m_game->GetPractice(), nullptr);
    EXPECT_NE(m_game->GetReplayMode(), nullptr);
    EXPECT_NE(m_game->GetExitUpload(), nullptr);
    EXPECT_NE(m_game->GetOnlineRoom(), nullptr);
}

// An error while the later objects are made passes out of the frame, as it
// passed out of the constructor, and ends the game with its message.
TEST_F(GameTest, AnErrorOfALaterStepPassesOutOfTheFrame)
{
    m_game->ShowStartupDownload();
    Frame();
    ASSERT_EQ(Shown(), m_game->GetIntro());
    // The intro's first frame, which dresses its figure.
    Frame();
    // Without the archive the first spectator texture cannot be loaded.
    CMResourcePack* archive = gResourcePack;
    gResourcePack = nullptr;
    std::u16string message;
    try
    {
        Frame();
    }
    catch (const CMException& error)
    {
        message = error.GetMessage();
    }
    gResourcePack = archive;
    EXPECT_EQ(message, CMExceptionNullPointer().GetMessage());
}

TEST_F(GameTest, TheFrameErrorHookThrowsItsText)
{
    ::unsetenv("HVR4_TEST_FRAME_ERROR");
    EXPECT_NO_THROW(m_game->Update());
    ::setenv("HVR4_TEST_FRAME_ERROR", "Frame failed.", 1);
    try
    {
        m_game->Update();
        ADD_FAILURE() << "no error";
    }
    catch (const CMException& error)
    {
        EXPECT_EQ(error.GetMessage(), u"Frame failed.");
    }
    ::unsetenv("HVR4_TEST_FRAME_ERROR");
}

// The game made by each test, over the user folder it set up first.
class GameStartTest : public GameTest
{
protected:
    void SetUp() override { fetest::ScreenFixture::SetUp(); }

    // From the start-up download past the skipped intro to the first main
    // menu; the text of the box shown there, or empty.
    std::u16string RunToTheFirstMainMenu()
    {
        m_game->ShowStartupDownload();
        Frame();
        m_game->GetIntro()->OnKeyDown(32, 1, 0, 0);
        Frame(5000);
        for (int i = 0; i < 3; ++i)
            Frame();
        CMFrontEnd* frontEnd = m_game->GetFrontEnd();
        EXPECT_EQ(Shown(), frontEnd);
        EXPECT_EQ(frontEnd->GetCurrentScreen(), frontEnd->GetMainMenu());
        CMInfoBox* box = frontEnd->GetMessageBox();
        return box != nullptr && box->GetParent() != nullptr ? box->GetMessage()->GetText()
                                                             : std::u16string();
    }
};

// The practice settings' player, whose file the start reads, cannot be read
// while another player's can: the first main menu says so with the file as
// the player knows it and the ways on, and the game goes on (practice with
// that player is refused alike); a folder, which is no player of the list,
// leaves the other player chosen.
TEST_F(GameStartTest, TheFirstMainMenuTellsTheCurrentPlayerWhoseFileCannotBeRead)
{
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    const std::string documents = fetest::UserData::Native(u"").string();
    const std::filesystem::path current = fetest::UserData::Native(u"Hovarin\\Players\\Player.plr");
    const struct
    {
        hvr4test::Spoil spoil;
        const char16_t* key;
        const char16_t* chosen;
    } cases[] = {{hvr4test::Spoil::kCutInHalf, u"PLRDBAD", u"Player"},
                 {hvr4test::Spoil::kPipe, u"PLRDNOFILE", u"Player"},
                 {hvr4test::Spoil::kNoAccess, u"PLRDNOACCESS", u"Player"},
                 {hvr4test::Spoil::kFolder, nullptr, u"Anna"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.spoil)));
        hvr4test::UnspoilAccess(current);
        std::filesystem::remove_all(current);
        for (const char16_t* name : {u"Anna", u"Player"})
        {
            CMPlayer player;
            player.SetName(name);
            player.SaveAs(fetest::PlayerPath(name));
        }
        fetest::WriteUserXml(CMPracticeSettingsScreen::GetSettingsPath(),
                             "<practice-settings version=\"HVR4-1.12.0\"><player value=\"Player\"/>"
                             "</practice-settings>");
        ASSERT_TRUE(hvr4test::SpoilFile(current, c.spoil));
        const std::string before = hvr4test::Snapshot(current);

        MakeGame();
        const std::u16string told = RunToTheFirstMainMenu();
        const std::u16string expected =
            c.key != nullptr ? ReplaceAll(texts.GetText(c.key), u"%1", u"\"Hovarin/Players/Player.plr\"")
                             : u"";
        EXPECT_EQ(hvr4test::U8(told), hvr4test::U8(expected));
        EXPECT_EQ(hvr4test::U8(told).find(documents), std::string::npos);
        auto* settings = static_cast<CMPracticeSettingsScreen*>(
            m_game->GetFrontEnd()->GetScreen(ScreenId::PracticeSettings));
        EXPECT_EQ(hvr4test::U8(settings->GetPlayer()), hvr4test::U8(c.chosen));
        if (c.key != nullptr)
        {
            // Practice with that player stops before it starts, told alike.
            m_game->GetFrontEnd()->CloseMessage();
            m_game->OnStartPractice(0);
            Frame();
            EXPECT_EQ(Shown(), m_game->GetFrontEnd());
            CMInfoBox* box = m_game->GetFrontEnd()->GetMessageBox();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(hvr4test::U8(box->GetMessage()->GetText()), hvr4test::U8(expected));
        }
        EXPECT_EQ(hvr4test::Snapshot(current), before);

        m_game->RemoveFromParent();
        m_game.reset();
    }
    hvr4test::UnspoilAccess(current);
}

} // namespace
