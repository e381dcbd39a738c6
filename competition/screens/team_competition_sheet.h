#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "competition/screens/team_result_rows.h"
#include "competition/screens/team_sheet.h"

// The sheet of the rounds of a team or super team competition: one block a
// team (the team line and a line per member with every round's distance,
// the member's total and place), the record panels, the next team member
// and the text export of the final result.
class CMTeamCompetitionSheet : public CMTeamSheetOf<CMTeamResultBlock>
{
public:
    explicit CMTeamCompetitionSheet(CMWindowManager* windowManager);

    // Sheet mode 0 before the round, 1 while it runs, 2 after it. The team
    // on turn (none after a round) and its member fill the next-jumper line.
    void Fill(CMTeamCompetition* run, CMTeamResult* onTurn, uint32_t member, int32_t sheetMode);
    std::u16string MakeExportText() const override;

    CMLabel* GetRoundHeader(uint32_t round) const { return m_roundHeaders[round]; }

    // The rank text of a team: its rank and "." once member 0 jumped in
    // round 1, else "-".
    static std::u16string MakeRankText(const CMTeamResult& entry);

private:
    std::array<CMLabel*, 4> m_roundHeaders = {};
};
