#pragma once

#include <cstdint>
#include <string>

#include "competition/screens/team_result_rows.h"
#include "competition/screens/team_sheet.h"

// The sheet of the trial round of a team or super team competition: one
// block a team with each member's trial distance, points and place, and the
// text export of the trial result.
class CMTeamQualificationSheet : public CMTeamSheetOf<CMTeamTrialResultBlock>
{
public:
    explicit CMTeamQualificationSheet(CMWindowManager* windowManager);

    void Fill(CMTeamCompetition* competition, CMTeamResult* onTurn, uint32_t member,
              SheetMode sheetMode) override;
    std::u16string MakeExportText() const override;

    // The trial rank and "." once member 0 jumped in the trial, else "-".
    static std::u16string MakeRankText(const CMTeamResult& entry);
};
