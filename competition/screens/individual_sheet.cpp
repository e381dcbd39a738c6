/*
 * Gives the sheets of an individual competition their export: a title for the report and a file
 * name from the same pieces, with the text itself taken from the subclass's MakeExportText.
 */
#include "competition/screens/individual_sheet.h"

#include "competition/individual_competition.h"
#include "core/date.h"
#include "gui/buttons.h"
#include "hill/hill.h"

CMIndividualSheet::CMIndividualSheet(CMWindowManager* windowManager, const char16_t* finalTitleKey)
    : CMResultSheet(windowManager), m_finalTitleKey(finalTitleKey)
{
}

CMIndividualSheet::~CMIndividualSheet() = default;

std::u16string CMIndividualSheet::MakeExportTitle() const
{
    // The competition must be set before this is called.
    return Text(u"CS-IND") + u" " + GetTodayText() + u"\r\n" + HillDisplayName(*m_competition->GetHill()) +
           u" " + Text(m_finalTitleKey);
}

void CMIndividualSheet::Export()
{
    // An emphasised button marks a report already written, so another click writes nothing.
    if (m_competition == nullptr || GetExportButton()->IsEmphasised())
        return;
    const std::u16string baseName = Text(u"CS-IND") + u" " + GetTodayText() + u" " +
                                    HillDisplayName(*m_competition->GetHill()) + u" " + Text(m_finalTitleKey);
    // Emphasised only once written: a failed write leaves EXPORT to try again.
    if (WriteExport(baseName, MakeExportText()))
        GetExportButton()->SetEmphasis(true);
}
