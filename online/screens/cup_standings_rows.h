#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "gui/row_bands.h"

class CMFlagSprite;
class CMLabel;

// A jumper's row of the individual cup standings; at a smaller size it is a
// member row under a team of the team cup standings, where the placing
// columns stay empty.
class CMOnlineIndividualCupStandingsRow : public CMHighlightBox
{
public:
    CMOnlineIndividualCupStandingsRow(CMWindowManager* windowManager, float x, float y, uint32_t colour,
                                      float size = 24.0f);
    ~CMOnlineIndividualCupStandingsRow() override;

    void SetPlace(const std::u16string& text);
    void SetName(const std::u16string& text);
    void SetNation(const std::u16string& code);
    void SetRating(const std::u16string& text);
    void SetRatingChange(const std::u16string& text);
    void SetPlacings(const std::u16string& first, const std::u16string& second, const std::u16string& third);
    void SetCompetitions(const std::u16string& text);
    void SetPoints(const std::u16string& text);
    void SetStatus(const std::u16string& text);
    void SetColour(uint32_t colour);
    void SetChatOn(bool on);

    CMLabel* GetPlaceLabel() const { return m_place.Get(); }
    CMLabel* GetNameLabel() const { return m_name.Get(); }
    CMLabel* GetPointsLabel() const { return m_points.Get(); }
    CMLabel* GetStatusLabel() const { return m_status.Get(); }

private:
    CMCountedPtr<CMLabel> m_place;
    CMCountedPtr<CMLabel> m_name;
    CMCountedPtr<CMLabel> m_nation;
    CMCountedPtr<CMFlagSprite> m_flag;
    CMCountedPtr<CMLabel> m_rating;
    CMCountedPtr<CMLabel> m_change;
    CMCountedPtr<CMLabel> m_first;
    CMCountedPtr<CMLabel> m_second;
    CMCountedPtr<CMLabel> m_third;
    CMCountedPtr<CMLabel> m_competitions;
    CMCountedPtr<CMLabel> m_points;
    CMCountedPtr<CMLabel> m_status;
    CMCountedPtr<CMLabel> m_marker;
};

class CMOnlineTeamCupStandingsMemberRow : public CMOnlineIndividualCupStandingsRow
{
public:
    CMOnlineTeamCupStandingsMemberRow(CMWindowManager* windowManager, float x, float y, uint32_t colour)
        : CMOnlineIndividualCupStandingsRow(windowManager, x, y, colour, 22.0f)
    {
    }
};

// A team's row of the team cup standings with its four member rows, which
// the screen puts into the list itself.
class CMOnlineTeamCupStandingsRow : public CMHighlightBox
{
public:
    CMOnlineTeamCupStandingsRow(CMWindowManager* windowManager, float x, float y, uint32_t colour);
    ~CMOnlineTeamCupStandingsRow() override;

    void SetPlace(const std::u16string& text);
    void SetName(const std::u16string& text);
    void SetNation(const std::u16string& code);
    void SetPlacings(const std::u16string& first, const std::u16string& second, const std::u16string& third);
    void SetCompetitions(const std::u16string& text);
    void SetPoints(const std::u16string& text);
    void SetColour(uint32_t colour);
    CMOnlineTeamCupStandingsMemberRow* GetMemberRow(uint32_t index) const { return m_members[index].Get(); }

    CMLabel* GetPlaceLabel() const { return m_place.Get(); }
    CMLabel* GetNameLabel() const { return m_name.Get(); }
    CMLabel* GetPointsLabel() const { return m_points.Get(); }

private:
    CMCountedPtr<CMLabel> m_place;
    CMCountedPtr<CMLabel> m_name;
    CMCountedPtr<CMLabel> m_nation;
    CMCountedPtr<CMFlagSprite> m_flag;
    CMCountedPtr<CMLabel> m_first;
    CMCountedPtr<CMLabel> m_second;
    CMCountedPtr<CMLabel> m_third;
    CMCountedPtr<CMLabel> m_competitions;
    CMCountedPtr<CMLabel> m_points;
    std::array<CMCountedPtr<CMOnlineTeamCupStandingsMemberRow>, 4> m_members;
};
