/*
 * Declares the rows of three record tables, all highlight boxes that hold their parts through
 * counted pointers. A screen creates a row, fills it through the setters and asks Matches whether
 * a search text keeps it. Global and player rows start with the hill's parts alone and take in the
 * record's parts on Connect, whereas a history row is wired in its constructor. Setters may be
 * called before Connect, because the parts exist from construction on.
 */
#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "gui/label_cells.h"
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
    // kDate and the cells after it are added to the row as a group, so a cell put behind kDate
    // joins that group.
    enum Cell : uint32_t
    {
        kPosition,
        kDate,
        kLength,
        kCellCount
    };

    // `replayId` goes to the replay button and `rowIndex` to the name button as their click
    // arguments.
    CMHillRecordHistoryRow(CMHillRecordHistoryScreen* screen, float x, float y, uint32_t replayId,
                           int32_t rowIndex);
    ~CMHillRecordHistoryRow() override;

    void SetText(Cell cell, const std::u16string& text) { m_cells.SetText(cell, text); }
    // Gives the stored text even when the position label is hidden.
    const std::u16string& GetText(Cell cell) const { return m_cells.GetText(cell); }
    // Used to show a position once for several rows that share it.
    void SetPositionVisible(bool visible);
    void SetName(const std::u16string& text);
    const std::u16string& GetName() const { return m_name; }
    void SetNationCode(const std::u16string& code);
    void SetNormalLook();
    bool Matches(const CMSearchFilter& filter) const;

    CMLabel* GetLabel(Cell cell) const { return m_cells.Get(cell); }
    CMCaptionButton* GetReplayButton() const { return m_replay.Get(); }

private:
    CMLabelCells m_cells{kCellCount};
    CMCountedPtr<CMReplayListButton> m_nameButton;
    CMCountedPtr<CMCaptionButton> m_replay;
    // The name as shown, including any suffix the screen has joined to it.
    std::u16string m_name;
};

// One hill of the global table: the hill box, and once connected the holder,
// date, length and the replay button.
class CMGlobalHillRecordRow : public CMHighlightBox
{
public:
    // Covers the record's cells only; the hill's name, nation and size live in the hill box and
    // have their own setters.
    enum Cell : uint32_t
    {
        kDate,
        kLength,
        kCellCount
    };

    // `hillId` is the argument with which a click on the hill box requests that hill's records.
    CMGlobalHillRecordRow(CMGlobalHillRecordsScreen* screen, float x, float y, uint32_t hillId);
    ~CMGlobalHillRecordRow() override;

    // Call this for a hill that has a record. `rowIndex` must match the row's place in the
    // screen's list.
    void Connect(CMGlobalHillRecordsScreen* screen, uint32_t replayId, int32_t rowIndex);
    // Takes the record's parts out again but keeps them and their texts; it does nothing on a row
    // that is not connected.
    void DetachRecord();
    void SetHillName(const std::u16string& text);
    void SetHillNation(const std::u16string& code);
    void SetHillSize(const std::u16string& text);
    void SetName(const std::u16string& text);
    const std::u16string& GetName() const { return m_name; }
    void SetNationCode(const std::u16string& code);
    void SetText(Cell cell, const std::u16string& text) { m_cells.SetText(cell, text); }
    void SetNormalLook();
    bool Matches(const CMSearchFilter& filter) const;

    CMNameBox* GetHillBox() const { return m_hillBox.Get(); }
    CMReplayListButton* GetHolderButton() const { return m_holder.Get(); }
    CMLabel* GetLabel(Cell cell) const { return m_cells.Get(cell); }
    CMCaptionButton* GetReplayButton() const { return m_replay.Get(); }

private:
    using CMHighlightBox::Connect;

    CMCountedPtr<CMNameBox> m_hillBox;
    // Exists from construction on, but is a child of the row only while connected.
    CMCountedPtr<CMReplayListButton> m_holder;
    CMLabelCells m_cells{kCellCount};
    CMCountedPtr<CMCaptionButton> m_replay;
    // The record holder's name, not the hill's, which the hill box keeps.
    std::u16string m_name;
};

// One hill of a player's records: hill, flag, size, and once connected the
// date, length and the replay button.
class CMPlayerHillRecordRow : public CMHighlightBox
{
public:
    // The order counts: kHill and kSize are added by the constructor, while the cells from kDate
    // on wait for Connect.
    enum Cell : uint32_t
    {
        kHill,
        kSize,
        kDate,
        kLength,
        kCellCount
    };

    CMPlayerHillRecordRow(CMHillRecordsQueryPanel* screen, float x, float y);
    ~CMPlayerHillRecordRow() override;

    // `replayId` is what the replay button's click passes to the panel's RequestReplay.
    void Connect(CMHillRecordsQueryPanel* screen, uint32_t replayId);
    void SetText(Cell cell, const std::u16string& text) { m_cells.SetText(cell, text); }
    void SetNation(const std::u16string& code);
    void SetNormalLook();
    bool Matches(const CMSearchFilter& filter) const;

    CMLabel* GetLabel(Cell cell) const { return m_cells.Get(cell); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }
    CMCaptionButton* GetReplayButton() const { return m_replay.Get(); }

private:
    using CMHighlightBox::Connect;

    CMLabelCells m_cells{kCellCount};
    CMCountedPtr<CMFlagSprite> m_flag;
    CMCountedPtr<CMCaptionButton> m_replay;
    // The code last given to SetNation, kept so that Matches can search it.
    std::u16string m_nation;
};
