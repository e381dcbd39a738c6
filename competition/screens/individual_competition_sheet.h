#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "competition/screens/individual_sheet.h"
#include "jumpers/season/competition_settings.h"

class CMHill;
class CMIndividualResultRow;
class CMShadeBox;

// The sheet of the rounds (1 to kMaxRounds) of an individual competition:
// the round's start list, the round under way and its result (SheetMode),
// with the last knockout pair in a list of its own, and the text export of
// the final result.
class CMIndividualCompetitionSheet : public CMIndividualSheet
{
public:
    explicit CMIndividualCompetitionSheet(CMWindowManager* windowManager);
    ~CMIndividualCompetitionSheet() override;

    void SetCurrentEntry(CMIndividualResult* entry) { m_currentEntry = entry; }
    CMIndividualResult* GetCurrentEntry() const { return m_currentEntry; }
    // Rebuilds every row and text from the competition.
    void Fill(CMIndividualCompetition* competition, CMIndividualResult* onTurn, SheetMode sheetMode);
    std::u16string MakeExportText() const override;

    // The knockout order of the sheet's rows in round r.
    static bool CompareKnockoutOrder(uint32_t round, const CMIndividualResult* a,
                                     const CMIndividualResult* b);

    const std::vector<CMCountedPtr<CMIndividualResultRow>>& GetRows() const { return m_rows; }
    CMIndividualResultRow* GetDuelRowFirst() const { return m_duelRowFirst.Get(); }
    CMIndividualResultRow* GetDuelRowSecond() const { return m_duelRowSecond.Get(); }
    CMListView* GetDuelList() const { return m_duelList.Get(); }
    CMShadeBox* GetSeparator() const { return m_separator.Get(); }
    CMLabel* GetRoundHeader(uint32_t i) const { return m_roundHeaders[i]; }

private:
    struct RowTexts
    {
        std::u16string rank;
        std::u16string bib;
        std::array<std::u16string, CMCompetitionSettings::kMaxRounds> values;
        std::array<std::u16string, CMCompetitionSettings::kMaxRounds> marks;
        std::u16string total;
    };
    RowTexts MakeRowTexts(const CMIndividualResult& entry) const;
    // The parts of Fill, in its order: the round heads for the round count,
    // the title of the round and mode, the entries of the rows in the
    // sheet's order (the final result: the ranked entrants), the rows with
    // the round's best distances brightened and, in a knockout round, the
    // line after the pairs that have jumped, and the list of the last pair.
    void PlaceRoundHeaders(uint32_t roundCount);
    std::u16string MakeTitle(const CMHill& hill, uint32_t roundCount, bool knockout) const;
    void OrderRowEntries(bool final, bool knockout);
    void AddRows(uint32_t roundCount, bool knockout);
    void PlaceSeparator(float y, bool oddRow, bool pairBit);
    void ShowDuelList(bool shown);
    uint32_t RowColour(const CMIndividualResult& entry, bool knockout, uint32_t round) const;
    void FillDuelRow(CMCountedPtr<CMIndividualResultRow>& row, float y, CMIndividualResult* entry);

    CMIndividualResult* m_currentEntry = nullptr;
    SheetMode m_sheetMode = kSheetStartList;
    std::array<CMLabel*, CMCompetitionSettings::kMaxRounds> m_roundHeaders{};
    CMCountedPtr<CMShadeBox> m_separator;
    CMCountedPtr<CMListView> m_duelList;
    std::vector<CMCountedPtr<CMIndividualResultRow>> m_rows;
    CMCountedPtr<CMIndividualResultRow> m_duelRowFirst;
    CMCountedPtr<CMIndividualResultRow> m_duelRowSecond;
};
