#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "gui/row_bands.h"

class CMCaptionButton;
class CMFlagSprite;
class CMGlobalHillRecordsScreen;
class CMHillRecordHistoryScreen;
class CMHillRecordsQueryPanel;
class CMLabel;
class CMNameBox;
class CMReplayListButton;
class CMSearchFilter;

// One record of the hill record history: position, name with flag, date,
// length and the replay button.
class CMHillRecordHistoryRow : public CMHighlightBox
{
public:
    CMHillRecordHistoryRow(CMHillRecordHistoryScreen* screen, float x, float y, uint32_t replayId,
                           int32_t rowIndex);
    ~CMHillRecordHistoryRow() override;

    void SetPositionText(const std::u16string& text);
    const std::u16string& GetPositionText() const;
    void SetPositionVisible(bool visible);
    void SetName(const std::u16string& text);
    const std::u16string& GetName() const { return m_name; }
    void SetNationCode(const std::u16string& code);
    void SetDate(const std::u16string& text);
    void SetLength(const std::u16string& text);
    void SetNormalLook();
    bool Matches(const CMSearchFilter& filter) const;

    CMLabel* GetPositionLabel() const { return m_position.Get(); }
    CMCaptionButton* GetReplayButton() const { return m_replay.Get(); }

private:
    CMCountedPtr<CMLabel> m_position;
    CMCountedPtr<CMReplayListButton> m_nameButton;
    CMCountedPtr<CMLabel> m_date;
    CMCountedPtr<CMLabel> m_length;
    CMCountedPtr<CMCaptionButton> m_replay;
    std::u16string m_name;
};

// One hill of the global table: the hill box, and once connected the holder,
// date, length and the replay button.
class CMGlobalHillRecordRow : public CMHighlightBox
{
public:
    CMGlobalHillRecordRow(CMGlobalHillRecordsScreen* screen, float x, float y, uint32_t hillId);
    ~CMGlobalHillRecordRow() override;

    void Connect(CMGlobalHillRecordsScreen* screen, uint32_t replayId, int32_t rowIndex);
    void DetachRecord();
    void SetHillName(const std::u16string& text);
    void SetHillNation(const std::u16string& code);
    void SetHillSize(const std::u16string& text);
    void SetName(const std::u16string& text);
    const std::u16string& GetName() const { return m_name; }
    void SetNationCode(const std::u16string& code);
    void SetDate(const std::u16string& text);
    void SetLength(const std::u16string& text);
    void SetNormalLook();
    bool Matches(const CMSearchFilter& filter) const;

    CMNameBox* GetHillBox() const { return m_hillBox.Get(); }
    CMReplayListButton* GetHolderButton() const { return m_holder.Get(); }
    CMLabel* GetDateLabel() const { return m_date.Get(); }
    CMLabel* GetLengthLabel() const { return m_length.Get(); }
    CMCaptionButton* GetReplayButton() const { return m_replay.Get(); }

private:
    using CMHighlightBox::Connect;

    CMCountedPtr<CMNameBox> m_hillBox;
    CMCountedPtr<CMReplayListButton> m_holder;
    CMCountedPtr<CMLabel> m_date;
    CMCountedPtr<CMLabel> m_length;
    CMCountedPtr<CMCaptionButton> m_replay;
    std::u16string m_name;
};

// One hill of a player's records: hill, flag, size, and once connected the
// date, length and the replay button.
class CMPlayerHillRecordRow : public CMHighlightBox
{
public:
    CMPlayerHillRecordRow(CMHillRecordsQueryPanel* screen, float x, float y);
    ~CMPlayerHillRecordRow() override;

    void Connect(CMHillRecordsQueryPanel* screen, uint32_t replayId);
    void SetHill(const std::u16string& text);
    using CMHighlightBox::SetSize;
    void SetSize(const std::u16string& text);
    void SetDate(const std::u16string& text);
    void SetLength(const std::u16string& text);
    void SetNation(const std::u16string& code);
    void SetNormalLook();
    bool Matches(const CMSearchFilter& filter) const;

    CMLabel* GetHillLabel() const { return m_hill.Get(); }
    CMLabel* GetDateLabel() const { return m_date.Get(); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }
    CMCaptionButton* GetReplayButton() const { return m_replay.Get(); }

private:
    using CMHighlightBox::Connect;

    CMCountedPtr<CMLabel> m_hill;
    CMCountedPtr<CMFlagSprite> m_flag;
    CMCountedPtr<CMLabel> m_size;
    CMCountedPtr<CMLabel> m_date;
    CMCountedPtr<CMLabel> m_length;
    CMCountedPtr<CMCaptionButton> m_replay;
    std::u16string m_nation;
};
