#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/counted_ptr.h"
#include "gui/row_bands.h"

class CMFlagSprite;
class CMLabel;
class CMResultRowButton;

// A jumper's row of the qualification standings. The jump cell (distance,
// fall marks, record markers) asks for the jump's replay when clicked; the
// team cup shows the team the jumper was put into, the individual cup whether
// the jumper is (pre-)qualified.
class CMOnlineTeamQualificationRow : public CMHighlightBox
{
public:
    using CMReplayHandler = std::function<void(CMOnlineTeamQualificationRow&)>;

    CMOnlineTeamQualificationRow(CMWindowManager* windowManager, float x, float y, uint32_t colour,
                                 CMReplayHandler onReplay);
    ~CMOnlineTeamQualificationRow() override;

    void SetPlace(const std::u16string& text);
    void SetBib(const std::u16string& text);
    void SetName(const std::u16string& text);
    const std::u16string& GetName() const;
    void SetNation(const std::u16string& code);
    void SetRating(const std::u16string& text);
    // Shows the jump cell exactly when the text is not empty.
    void SetDistance(const std::u16string& text);
    void SetMark(const std::u16string& text);
    void SetRecordMarks(uint32_t worldMask, uint32_t nationalMask, uint32_t personalMask, uint32_t orderRow);
    void SetPoints(const std::u16string& text);
    void SetTeam(const std::u16string& nation, const std::u16string& numeral);
    void SetQualification(const std::u16string& text);
    void SetStatus(const std::u16string& text);
    void SetChatOn(bool on);
    // Every cell but the dot and the flag, the jump cell included.
    void SetColour(uint32_t colour);
    void SetJumpColour(uint32_t colour);
    // False when this row's replay was asked for already; else dims the jump
    // cell and gives true.
    bool MarkReplayRequested();

    CMLabel* GetPlaceLabel() const { return m_place.Get(); }
    CMLabel* GetStatusLabel() const { return m_status.Get(); }
    CMLabel* GetPointsLabel() const { return m_points.Get(); }
    CMLabel* GetExtraLabel() const { return m_extra.Get(); }
    CMResultRowButton* GetJumpCell() const { return m_jump.Get(); }

protected:
    // The individual row: one qualification cell in place of the team cells.
    CMOnlineTeamQualificationRow(CMWindowManager* windowManager, float x, float y, uint32_t colour,
                                 CMReplayHandler onReplay, bool individual);

private:
    void OnJumpClicked(int32_t unused);

    CMCountedPtr<CMLabel> m_place;
    CMCountedPtr<CMLabel> m_bib;
    CMCountedPtr<CMLabel> m_name;
    CMCountedPtr<CMLabel> m_dot;
    CMCountedPtr<CMLabel> m_nation;
    CMCountedPtr<CMFlagSprite> m_flag;
    CMCountedPtr<CMLabel> m_rating;
    CMCountedPtr<CMResultRowButton> m_jump;
    CMCountedPtr<CMLabel> m_points;
    // Team nation (team row) or the qualification cell (individual row).
    CMCountedPtr<CMLabel> m_extra;
    CMCountedPtr<CMLabel> m_numeral;
    CMCountedPtr<CMLabel> m_status;
    CMReplayHandler m_onReplay;
};

class CMOnlineIndividualQualificationRow : public CMOnlineTeamQualificationRow
{
public:
    CMOnlineIndividualQualificationRow(CMWindowManager* windowManager, float x, float y, uint32_t colour,
                                       CMReplayHandler onReplay)
        : CMOnlineTeamQualificationRow(windowManager, x, y, colour, std::move(onReplay), true)
    {
    }
};
