#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "competition/screens/result_sheet.h"

class CMTeamCompetition;
class CMTeamResult;
class CMTeamTrialResultBlock;

// The sheet of the trial round of a team or super team competition: one
// block a team with each member's trial distance, points and place, and the
// text export of the trial result.
class CMTeamQualificationSheet : public CMResultSheet
{
public:
    explicit CMTeamQualificationSheet(CMWindowManager* windowManager);
    ~CMTeamQualificationSheet() override;

    void Fill(CMTeamCompetition* run, CMTeamResult* onTurn, uint32_t member, int32_t sheetMode);
    void Export() override;
    std::u16string MakeExportText() const;

    const std::vector<CMCountedPtr<CMTeamTrialResultBlock>>& GetBlocks() const { return m_blocks; }
    const std::vector<CMTeamResult*>& GetBlockEntries() const { return m_blockEntries; }

    // The trial rank and "." once member 0 jumped in the trial, else "-".
    static std::u16string MakeRankText(const CMTeamResult& entry);

private:
    std::vector<CMCountedPtr<CMTeamTrialResultBlock>> m_blocks;
    std::vector<CMTeamResult*> m_blockEntries;
    CMTeamCompetition* m_run = nullptr;
};
