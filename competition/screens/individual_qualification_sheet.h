#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "competition/screens/individual_sheet.h"

class CMIndividualQualificationRow;

// The sheet of the qualification round of an individual competition: one
// distance, points and a status column (qualified, prequalified), and the
// text export of its result.
class CMIndividualQualificationSheet : public CMIndividualSheet
{
public:
    explicit CMIndividualQualificationSheet(CMWindowManager* windowManager);
    ~CMIndividualQualificationSheet() override;

    void Fill(CMIndividualCompetition* competition, CMSkiJumper* onTurn, SheetMode sheetMode);
    std::u16string MakeExportText() const override;

    const std::vector<CMCountedPtr<CMIndividualQualificationRow>>& GetRows() const { return m_rows; }

private:
    struct RowTexts
    {
        std::u16string rank;
        std::u16string distance;
        std::u16string marks;
        std::u16string points;
        std::u16string status;
    };
    RowTexts MakeRowTexts(const CMIndividualResult& entry) const;

    std::vector<CMCountedPtr<CMIndividualQualificationRow>> m_rows;
};
