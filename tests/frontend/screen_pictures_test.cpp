// Pictures of the editing screens, rendered for real and compared with
// reviewed references: settings, a player's statistics, the player editor
// and the ski jumper editor with its preview.
#include "frontend/player_screens.h"
#include "frontend/ski_jumper_edit_screen.h"
#include "frontend/statistics_screens.h"
#include "jumpers/player.h"
#include "jumpers/ski_jumper.h"
#include "tests/frontend/screens_fixture.h"
#include "tests/support/reference_image.h"

namespace
{

// The tests each build a front end, prepare the data behind one screen, push that screen and pass
// a picture name to Check. Check runs some frames, draws the scene and compares the pixels with
// the stored image of that name, within the tolerance below. The data is in place before the push,
// so the screen opens with it.
constexpr uint32_t kPictureTolerance = 4;

class ScreenPictures : public fetest::FrontEndScreens
{
protected:
    void Check(const std::string& name)
    {
        // The frames let handlers queued by the push, and those that they queue in turn, finish
        // before the picture is drawn.
        Pump();
        EXPECT_TRUE(hvr4test::MatchesReferenceImage("tests/frontend/references", name,
                                                    m_screen->Draw(0xFF000000u), m_width, m_height,
                                                    kPictureTolerance));
    }
};

TEST_F(ScreenPictures, Settings)
{
    MakeFrontEnd();
    m_frontEnd->PushScreen(ScreenId::Settings);
    Check("settings");
}

TEST_F(ScreenPictures, PlayerStatistics)
{
    MakeFrontEnd();
    const std::u16string hill = m_frontEnd->GetHillFiles()->GetName(0);
    CMPlayer player;
    player.SetName(u"Jo");
    player.AddJumpStatistics(hill, true, 117.5f, 45.0f, true);
    player.AddJumpStatistics(hill, true, 117.5f, 45.0f, false);
    player.SetHillRecord(hill, u"2026-01-02", 131.25f, u"", u"", u"", true);
    const std::u16string path = fetest::UserData::User(u"Hovarin\\Players\\Jo.plr");
    // The statistics screen is given a path and not the object, so the player has to be on disk
    // first.
    player.SaveAs(path);
    m_frontEnd->GetPlayerStatisticsScreen()->SetPlayer(path);
    m_frontEnd->PushScreen(ScreenId::PlayerStatistics);
    Check("player-statistics");
}

TEST_F(ScreenPictures, PlayerEditor)
{
    MakeFrontEnd();
    m_frontEnd->GetPlayerEditScreen()->SetPlayer(u"Player");
    m_frontEnd->PushScreen(ScreenId::PlayerEdit);
    Check("player-editor");
}

TEST_F(ScreenPictures, SkiJumperEditorWithItsPreview)
{
    MakeFrontEnd();
    CMSkiJumper jumper;
    jumper.SetYearOfBirth(1994);
    jumper.Save(fetest::UserData::User(u"Hovarin\\Ski Jumpers\\Anna Berg-NOR.xml"));
    // The file was saved after the front end was made, so the list is rescanned before the editor
    // is asked for the jumper by name.
    m_frontEnd->GetSkiJumperFiles()->Rescan();
    m_frontEnd->GetSkiJumperEditScreen()->Edit(u"Anna Berg-NOR");
    m_frontEnd->PushScreen(ScreenId::SkiJumperEdit);
    Check("ski-jumper-editor");
}

} // namespace
