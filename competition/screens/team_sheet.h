#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "competition/screens/result_sheet.h"
#include "gui/grid_viewport.h"

class CMCompetitionEntry;
class CMExportRankColumn;
class CMSkiJumper;
class CMTeam;
class CMTeamBlockBase;
class CMTeamCompetition;
class CMTeamSheetLine;
class CMTeamResult;

// The hill's display name as the sheets and their reports show it.
std::u16string MakeSheetHillName(const CMCompetitionRun& competition);
// A member's name as the team sheets and their reports show it: empty
// without a jumper.
std::u16string MakeSheetJumperName(const CMSkiJumper* jumper);
// "CS-TEAM" for a team competition, "CS-SUPER" for a super team.
const char16_t* GetTeamReportKey(const CMTeamCompetition& competition);

// What the sheets of a team or super team competition share: the columns
// left of the results (rank, bib, name, nation), one block a team with a line
// a member below it, the next team member, and the text report named and
// titled after the final sheet's title.
class CMTeamSheet : public CMResultSheet
{
public:
    ~CMTeamSheet() override;

    // The sheet of the round in its mode. The team on turn (none after a
    // round) and its member fill the next-jumper line.
    virtual void Fill(CMTeamCompetition* competition, CMTeamResult* onTurn, uint32_t member,
                      SheetMode sheetMode) = 0;
    void Export() override;
    // The text report of the sheet as Export writes it.
    virtual std::u16string MakeExportText() const = 0;

    const std::vector<CMTeamResult*>& GetBlockEntries() const { return m_blockEntries; }

    // Start number, "-", member number from 1.
    static std::u16string MakeMemberNumber(uint32_t startNumber, uint32_t member);

protected:
    // Adds the headers of the four left columns (rank, bib, team and nation)
    // and sets the list's height. The report's title and file name end in
    // the final title's text.
    CMTeamSheet(CMWindowManager* windowManager, const char16_t* finalTitleKey);

    using EntryOrder = bool (*)(const CMCompetitionEntry*, const CMCompetitionEntry*);

    // Empties the list and takes the competition and its entries in the sheet's order.
    void StartBlocks(CMTeamCompetition* competition, std::vector<CMTeamResult*> entries, EntryOrder order);
    // The top of block k of the list.
    float GetBlockY(size_t k) const;
    // Fills a block's team line and adds it to the list; the rank shows only
    // where it differs from the block before's (or is "-"), the total only
    // when given.
    void AddTeamLine(CMTeamBlockBase& block, const CMTeamResult& entry, const std::u16string& rank,
                     uint32_t startNumber, const std::u16string& total);
    // Colours a member's line for the controller of the jumper, fills its
    // number and name, and adds it to the list. Returns the colour.
    uint32_t AddMemberLine(CMTeamSheetLine& line, const CMTeam& team, uint32_t member, uint32_t startNumber);
    // Sizes the scroll bar for the blocks and fills the record panels and the
    // next-jumper line for the team on turn (none after a round) and its
    // member.
    void FinishBlocks(const CMTeamResult* onTurn, uint32_t member, bool commaCountry);

    // The report's two title lines and blank line.
    std::u16string MakeExportTitle() const;
    // The report's rank, bib, team and nation columns, the last nationWidth
    // wide, each followed by a space.
    static std::u16string MakeExportColumns(const std::u16string& rank, const std::u16string& number,
                                            const std::u16string& team, const std::u16string& nation,
                                            uint32_t nationWidth);
    // The team line's columns left of the points column, the middle left
    // empty.
    std::u16string MakeExportTeamColumns(CMExportRankColumn& ranks, const std::u16string& rank,
                                         uint32_t startNumber, const CMTeam& team, uint32_t nationWidth,
                                         uint32_t gapWidth) const;
    // A member line's columns left of its results.
    static std::u16string MakeExportMemberColumns(uint32_t startNumber, const CMTeam& team, uint32_t member,
                                                  uint32_t nationWidth);
    // The entries in the order given.
    static std::vector<CMTeamResult*> SortedEntries(std::vector<CMTeamResult*> entries, EntryOrder order);

    CMTeamCompetition* GetCompetition() const { return m_competition; }

private:
    const char16_t* m_finalTitleKey;
    std::vector<CMTeamResult*> m_blockEntries;
    std::u16string m_lastRank;
    CMTeamCompetition* m_competition = nullptr;
};

// A team sheet with its blocks of one kind.
template <typename Block> class CMTeamSheetOf : public CMTeamSheet
{
public:
    // The list lets go of the blocks before they go.
    ~CMTeamSheetOf() override { GetResultList()->RemoveAllChildren(); }

    const std::vector<CMCountedPtr<Block>>& GetBlocks() const { return m_blocks; }

protected:
    using CMTeamSheet::CMTeamSheet;

    void StartBlocks(CMTeamCompetition* competition, std::vector<CMTeamResult*> entries, EntryOrder order)
    {
        CMTeamSheet::StartBlocks(competition, std::move(entries), order);
        m_blocks.clear();
    }
    Block& KeepBlock(Block* block)
    {
        m_blocks.push_back(CMCountedPtr<Block>(block));
        return *block;
    }

private:
    std::vector<CMCountedPtr<Block>> m_blocks;
};
