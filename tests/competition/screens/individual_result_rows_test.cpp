// The nation column of the result, qualification, team and standings rows at
// the sizes the sheets are drawn at: a code and its flag read as two.
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "competition/screens/cup_standings_row.h"
#include "competition/screens/individual_result_rows.h"
#include "competition/screens/team_result_rows.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "tests/competition/screens/screens_test_support.h"
#include "tests/support/narrow_text.h"
#include "tests/support/text_span.h"

namespace
{

// Puts one row of each kind on a window of every listed display size, sets three nation codes in
// turn and measures where the drawn letters end. Each size gets its own fixture and new rows,
// since positions and text widths depend on the size.
TEST(ResultRowNations, NoFlagComesNearTheLastLetterOfItsCode)
{
    // Without the built program folder the test is skipped and not failed.
    if (!std::filesystem::exists(hvr4test::GameFolder() / "Data Files" / "Keys.xml"))
        GTEST_SKIP() << "the program folder has not been built (target hvr4_game_data)";
    hvr4test::ProgramFolder folder;
    hvr4test::ProgramArchive archive(folder);
    for (const hvr4test::DisplaySize& size : hvr4test::kDisplaySizes)
    {
        uitest::UiFixture fixture(size.width, size.height);
        CMWindowManager* windowManager = fixture.GetWindowManager();
        CMCountedPtr<CMIndividualResultRow> result(
            new CMIndividualResultRow(windowManager, 0.0f, 0.0f, 0xFFFFFFu, 2));
        CMCountedPtr<CMIndividualQualificationRow> qualification(
            new CMIndividualQualificationRow(windowManager, 0.0f, 0.0f, 0xFFFFFFu));
        CMCountedPtr<CMTeamResultBlock> team(
            new CMTeamResultBlock(windowManager, 0.0f, 0.0f, 0xFFFFFFu, 4, 2));
        CMCountedPtr<CMCupStandingsRow> standings(
            new CMCupStandingsRow(windowManager, 0.0f, 0.0f, 0xFFFFFFu));
        // One table for four row classes that share no interface here: a setter, the code label
        // and the flag of each. The lambdas refer to the counted pointers above and the label and
        // flag are plain pointers, so the table must not outlive the rows.
        const struct
        {
            const char* what;
            std::function<void(const std::u16string&)> setNation;
            const CMLabel* code;
            const CMFlagSprite* flag;
        } rows[] = {
            {"result", [&](const std::u16string& c) { result->SetNation(c); },
             result->GetLabel(CMIndividualResultRow::kNation), result->GetFlag()},
            {"qualification", [&](const std::u16string& c) { qualification->SetNation(c); },
             qualification->GetLabel(CMIndividualQualificationRow::kNation), qualification->GetFlag()},
            {"team", [&](const std::u16string& c) { team->SetNation(c); },
             team->GetLabel(CMTeamBlockBase::kNation), team->GetFlag()},
            {"standings", [&](const std::u16string& c) { standings->SetNation(c); },
             standings->GetLabel(CMCupStandingsRow::kNation), standings->GetFlag()},
        };
        // "R" ends at the caret after it, "L" past it.
        for (const char16_t* code : {u"NOR", u"POL", u"SWE"})
        {
            for (const auto& row : rows)
            {
                // The same rows take one code after another, so a flag has to keep clear of each
                // new text too.
                row.setNation(code);
                // The right edge of the ink is compared, not the width of the label, because a
                // letter may be drawn past the point where its text ends. The flag may start
                // exactly at the gap but no earlier.
                EXPECT_LE(hvr4test::InkSpan(*row.code).second + hvr4test::kFlagGap, row.flag->GetX())
                    << row.what << " " << size.width << " " << hvr4test::Narrow(code);
            }
        }
    }
}

} // namespace
