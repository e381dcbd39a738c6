#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "gui/row_bands.h"

class CMFlagSprite;
class CMLabel;

// The cells a jumper's row has on the qualification and on the competition
// standings of a room: bib, name, the dot of a player whose chat is off,
// nation with flag, rating, points and status. Made and filled in one place
// so that both standings keep these columns alike; the rows add their own
// cells and put every cell into the row in their own order.
class CMOnlineJumperRow : public CMHighlightBox
{
public:
    ~CMOnlineJumperRow() override;

    void SetBib(const std::u16string& text);
    void SetName(const std::u16string& text);
    const std::u16string& GetName() const;
    void SetNation(const std::u16string& code);
    void SetRating(const std::u16string& text);
    void SetPoints(const std::u16string& text);
    void SetStatus(const std::u16string& text);
    void SetChatOn(bool on);

    CMLabel* GetPointsLabel() const { return m_points.Get(); }
    CMLabel* GetStatusLabel() const { return m_status.Get(); }

protected:
    // Bib and name in the rows' full size, the name at `nameX`; nation,
    // rating, points (at `pointsX`) and status in `size`. The cells are made,
    // not yet added.
    CMOnlineJumperRow(CMWindowManager* windowManager, float x, float y, uint32_t colour, float nameX,
                      float pointsX, float size);

    CMCountedPtr<CMLabel> m_bib;
    CMCountedPtr<CMLabel> m_name;
    CMCountedPtr<CMLabel> m_dot;
    CMCountedPtr<CMLabel> m_nation;
    CMCountedPtr<CMFlagSprite> m_flag;
    CMCountedPtr<CMLabel> m_rating;
    CMCountedPtr<CMLabel> m_points;
    CMCountedPtr<CMLabel> m_status;
};
