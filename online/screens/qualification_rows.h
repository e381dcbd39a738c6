#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/counted_ptr.h"
#include "online/screens/online_jumper_row.h"

class CMLabel;
class CMResultRowButton;

// A jumper's row of the qualification standings of either room. The jump
// cell (distance, fall marks, record markers) asks for the jump's replay when
// clicked; the team cup shows the team the jumper was put into, the
// individual cup whether the jumper is (pre-)qualified.
class CMOnlineQualificationRow : public CMOnlineJumperRow
{
public:
    using CMReplayHandler = std::function<void(CMOnlineQualificationRow&)>;
    // The cup whose room shows the row: its cells after the jump cell.
    enum Cup : uint32_t
    {
        kTeamCup,
        kIndividualCup
    };

    CMOnlineQualificationRow(CMWindowManager* windowManager, float x, float y, uint32_t colour, Cup cup,
                             CMReplayHandler onReplay);
    ~CMOnlineQualificationRow() override;

    // Shows the jump cell exactly when the text is not empty.
    void SetDistance(const std::u16string& text);
    void SetMark(const std::u16string& text);
    void SetRecordMarks(uint32_t worldMask, uint32_t nationalMask, uint32_t personalMask, uint32_t orderRow);
    void SetTeam(const std::u16string& nation, const std::u16string& numeral);
    // Every cell but the dot and the flag, the jump cell included.
    void SetColour(uint32_t colour);
    void SetJumpColour(uint32_t colour);
    // False when this row's replay was asked for already; else dims the jump
    // cell and gives true.
    bool MarkReplayRequested();

    CMResultRowButton* GetJumpCell() const { return m_jump.Get(); }

private:
    void OnJumpClicked(int32_t unused);

    CMCountedPtr<CMResultRowButton> m_jump;
    CMReplayHandler m_onReplay;
};
