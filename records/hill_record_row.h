#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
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
    CMHillRecordRow(CMOnlineHillRecordsScreen* screen, float x, float y, bool custom);
    ~CMHillRecordRow() override;

    // The argument is the row index (offline) or the replay id (online).
    void Connect(CMOnlineHillRecordsScreen* screen, int32_t argument);
    void SetPlace(const std::u16string& text);
    void SetNation(const std::u16string& code);
    using CMHighlightBox::SetSize;
    void SetSize(const std::u16string& text);
    void SetDate(const std::u16string& text);
    void SetLength(const std::u16string& text);
    void SetNormalLook();
    // Empty texts hide the replay button.
    void SetReplay(const std::u16string& replayName, const std::u16string& replayAuth);
    const std::u16string& GetReplayName() const { return m_replayName; }
    const std::u16string& GetReplayAuth() const { return m_replayAuth; }
    void SetKey(const std::u16string& key) { m_key = key; }
    const std::u16string& GetKey() const { return m_key; }
    bool Matches(const CMSearchFilter& filter) const;

    CMLabel* GetPlaceLabel() const { return m_place.Get(); }
    CMLabel* GetDateLabel() const { return m_date.Get(); }
    CMLabel* GetLengthLabel() const { return m_length.Get(); }
    CMCaptionButton* GetReplayButton() const { return m_replay.Get(); }

private:
    using CMHighlightBox::Connect;

    CMCountedPtr<CMLabel> m_place;
    CMCountedPtr<CMFlagSprite> m_flag;
    CMCountedPtr<CMLabel> m_size;
    CMCountedPtr<CMLabel> m_date;
    CMCountedPtr<CMLabel> m_length;
    CMCountedPtr<CMCaptionButton> m_replay;
    std::u16string m_replayName;
    std::u16string m_replayAuth;
    std::u16string m_key;
    std::u16string m_nation;
    bool m_custom;
};
