#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "competition/screens/result_sheet.h"

class CMSkiJumper;
class CMTeamCompetition;
class CMTeamResult;
class CMTeamResultBlock;

// The sheet of the rounds of a team or super team competition: one block a
// team (the team line and a line per member with every round's distance,
// the member's total and place), the record panels, the next team member
// and the text export of the final result.
class CMTeamCompetitionSheet : public CMResultSheet
{
public:
    explicit CMTeamCompetitionSheet(CMWindowManager* windowManager);
    ~CMTeamCompetitionSheet() override;

    // Sheet mode 0 before the round, 1 while it runs, 2 after it. The team
    // on turn (none after a round) and its member fill the next-jumper line.
    void Fill(CMTeamCompetition* run, CMTeamResult* onTurn, uint32_t member, int32_t sheetMode);
    void Export() override;
    // The text report of the final result as Export writes it.
    std::u16string MakeExportText() const;

    const std::vector<CMCountedPtr<CMTeamResultBlock>>& GetBlocks() const { return m_blocks; }
    const std::vector<CMTeamResult*>& GetBlockEntries() const { return m_blockEntries; }
    CMLabel* GetRoundHeader(uint32_t round) const { return m_roundHeaders[round]; }

    // The rank text of a team: its rank and "." once member 0 jumped in
    // round 1, else "-".
    static std::u16string MakeRankText(const CMTeamResult& entry);
    // Start number, "-", member number from 1.
    static std::u16string MakeMemberNumber(uint32_t startNumber, uint32_t member);

private:
    std::u16string ReportName() const;

    std::array<CMLabel*, 4> m_roundHeaders = {};
    std::vector<CMCountedPtr<CMTeamResultBlock>> m_blocks;
    std::vector<CMTeamResult*> m_blockEntries;
    CMTeamCompetition* m_run = nullptr;
};

// The hill's display name as the sheets and their reports show it.
std::u16string MakeSheetHillName(const CMCompetitionRun& run);
// A member's name as the team sheets and their reports show it: empty
// without a jumper.
std::u16string MakeSheetJumperName(const CMSkiJumper* jumper);
// "CS-TEAM" for a team competition, "CS-SUPER" for a super team.
const char16_t* GetTeamReportKey(const CMTeamCompetition& run);
