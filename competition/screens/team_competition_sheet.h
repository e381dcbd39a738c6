#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "competition/screens/team_result_rows.h"
#include "competition/screens/team_sheet.h"
#include "jumpers/season/competition_settings.h"

// The sheet of the rounds of a team or super team competition: one block a
// team (the team line and a line per member with every round's distance,
// the member's total and place), the record panels, the next team member
// and the text export of the final result.
class CMTeamCompetitionSheet : public CMTeamSheetOf<CMTeamResultBlock>
{
public:
    explicit CMTeamCompetitionSheet(CMWindowManager* windowManager);

    CMLabel* GetRoundHeader(uint32_t round) const { return m_roundHeaders[round]; }

    void Fill(CMTeamCompetition* competition, CMTeamResult* onTurn, uint32_t member,
              SheetMode sheetMode) override;
    std::u16string MakeExportText() const override;

    // The rank text of a team: its rank and "." once member 0 jumped in
    // round 1, else "-".
    static std::u16string MakeRankText(const CMTeamResult& entry);

private:
    std::array<CMLabel*, CMCompetitionSettings::kMaxRounds> m_roundHeaders = {};
};
