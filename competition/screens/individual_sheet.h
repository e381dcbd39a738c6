#pragma once

#include <string>
#include <vector>

#include "competition/screens/result_sheet.h"

class CMIndividualCompetition;
class CMIndividualResult;

// What the sheets of an individual competition share: the competition they
// show, the entries of their rows in the sheet's order, and the text report
// named after the sheet's final title.
class CMIndividualSheet : public CMResultSheet
{
public:
    ~CMIndividualSheet() override;

    void Export() override;
    // The text report of the sheet as Export writes it, for the current fill.
    virtual std::u16string MakeExportText() const = 0;

    const std::vector<CMIndividualResult*>& GetRowEntries() const { return m_rowEntries; }

protected:
    CMIndividualSheet(CMWindowManager* windowManager, const char16_t* finalTitleKey);

    // The report's first line and its title line, the title's line end left
    // to the caller.
    std::u16string MakeExportTitle() const;

    CMIndividualCompetition* m_competition = nullptr;
    std::vector<CMIndividualResult*> m_rowEntries;

private:
    const char16_t* m_finalTitleKey;
};
