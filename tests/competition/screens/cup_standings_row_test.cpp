/*
 * Checks a cup standings row at two back buffer sizes: its geometry, then what its cells and flag
 * hold after being filled. Each size gets a fixture and row of its own, and one row goes through
 * both nation codes, so the later checks build on the earlier calls.
 */
#include <gtest/gtest.h>

#include "competition/screens/cup_standings_row.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "tests/competition/screens/screens_test_support.h"

namespace
{

TEST(CupStandingsRowTest, WidthAndFlagFollowTheAspectFactor)
{
    // Tested before ProgramFolder is built, so an unbuilt game folder skips the test instead of
    // failing it.
    if (!std::filesystem::exists(hvr4test::GameFolder() / "Data Files" / "Keys.xml"))
        GTEST_SKIP() << "the program folder has not been built (target hvr4_game_data)";
    hvr4test::ProgramFolder folder;
    hvr4test::ProgramArchive archive(folder);
    struct Case
    {
        uint32_t width;
        uint32_t height;
        float rowWidth;
        float flagX;
    };
    // The flag sits at 410 + 40 / factor. At 1280 x 960 the factor is 1, giving 450; at 1920 x
    // 1080 it is 7/6, giving about 444.29, hence the tolerance below.
    const Case cases[] = {{1280, 960, 1164.0f, 450.0f},
                          {1920, 1080, 1168.0f, 410.0f + 40.0f / (7.0f / 6.0f)}};
    for (const Case& c : cases)
    {
        uitest::UiFixture fixture(c.width, c.height);
        CMCupStandingsRow row(fixture.GetWindowManager(), 0.0f, 50.0f, 0xCCFFFFu);
        EXPECT_NEAR(row.GetWidth(), c.rowWidth, 1e-3f) << c.width;
        EXPECT_EQ(row.GetHeight(), 25.0f);
        EXPECT_NEAR(row.GetFlag()->GetX(), c.flagX, 1e-3f) << c.width;
        row.SetText(CMCupStandingsRow::kRank, u"1.");
        row.SetText(CMCupStandingsRow::kName, u"Ola");
        row.SetNation(u"NOR");
        EXPECT_NE(row.GetFlag()->GetSprite(), nullptr);
        row.SetText(CMCupStandingsRow::kValue1, u"100");
        row.SetText(CMCupStandingsRow::kValue4, u"250");
        EXPECT_EQ(row.GetLabel(CMCupStandingsRow::kRank)->GetText(), u"1.");
        EXPECT_EQ(row.GetLabel(CMCupStandingsRow::kName)->GetColour(), 0xCCFFFFu);
        EXPECT_EQ(row.GetLabel(CMCupStandingsRow::kNation)->GetText(), u"NOR");
        EXPECT_EQ(row.GetLabel(CMCupStandingsRow::kValue1)->GetText(), u"100");
        EXPECT_EQ(row.GetLabel(CMCupStandingsRow::kValue4)->GetText(), u"250");
        EXPECT_EQ(row.GetLabel(CMCupStandingsRow::kCellCount), nullptr);
        // A code without a flag picture keeps its text and shows no flag.
        row.SetNation(u"QQQ");
        EXPECT_EQ(row.GetLabel(CMCupStandingsRow::kNation)->GetText(), u"QQQ");
        // NOR set a sprite earlier on this row, so null here proves the old flag is removed.
        EXPECT_EQ(row.GetFlag()->GetSprite(), nullptr);
    }
}

} // namespace
