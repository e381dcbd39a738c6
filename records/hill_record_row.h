#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "gui/label_cells.h"
#include "gui/row_bands.h"

class CMCaptionButton;
class CMFlagSprite;
class CMLabel;
class CMOnlineHillRecordsScreen;
class CMSearchFilter;

// One hill of a player's personal records table: place, flag,
// size, and once connected the date, length and the replay button.
class CMHillRecordRow : public CMHighlightBox
{
public:
    enum Cell : uint32_t
    {
        kPlace,
        kSize,
        kDate,
        kLength,
        kCellCount
    };

    CMHillRecordRow(CMOnlineHillRecordsScreen* screen, float x, float y, bool custom);
    ~CMHillRecordRow() override;

    // The argument is the row index (offline) or the replay id (online).
    void Connect(CMOnlineHillRecordsScreen* screen, int32_t argument);
    // A custom hill's place is followed by "*".
    void SetPlace(const std::u16string& text);
    void SetNation(const std::u16string& code);
    // Size, date and length.
    void SetText(Cell cell, const std::u16string& text) { m_cells.SetText(cell, text); }
    void SetNormalLook();
    // Empty texts hide the replay button.
    void SetReplay(const std::u16string& replayName, const std::u16string& replayAuth);
    const std::u16string& GetReplayName() const { return m_replayName; }
    const std::u16string& GetReplayAuth() const { return m_replayAuth; }
    void SetKey(const std::u16string& key) { m_key = key; }
    const std::u16string& GetKey() const { return m_key; }
    bool Matches(const CMSearchFilter& filter) const;

    CMLabel* GetLabel(Cell cell) const { return m_cells.Get(cell); }
    CMCaptionButton* GetReplayButton() const { return m_replay.Get(); }

private:
    using CMHighlightBox::Connect;

    CMLabelCells m_cells{kCellCount};
    CMCountedPtr<CMFlagSprite> m_flag;
    CMCountedPtr<CMCaptionButton> m_replay;
    std::u16string m_replayName;
    std::u16string m_replayAuth;
    std::u16string m_key;
    std::u16string m_nation;
    bool m_custom;
};
