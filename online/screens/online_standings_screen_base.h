#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "online/rooms/standings_phase.h"
#include "online/screens/room_screen_frame.h"

class CMHillInfoPanel;
class CMOnlineCompetitionBase;
class CMOnlineCupBase;
class CMOnlineRecordList;
class CMTextButton;
struct CMStandingsExport;

// What the qualification and the competition standings of a room share: the
// room drives both alike (it picks one by the round), both show INFO and STATS
// over the hill's panel (their events), the hill's online records below the
// list, EXPORT once the results are final and ask for a jump's replay
// (kReplayRequestedEvent, at once). Kept in one class so that the two screens keep one layout of
// these parts and one way of asking the server.
class CMOnlineStandingsScreenBase : public CMRoomScreenFrame
{
public:
    enum Event : uint32_t
    {
        kHillInfoEvent = 15,
        kStandingsEvent,
        kReplayRequestedEvent
    };

    ~CMOnlineStandingsScreenBase() override;

    // Shows the competition (the room's current one; null for none) from
    // its hill on; buttonsOn offers READY and HOLD.
    virtual void Show(CMOnlineCompetitionBase* competition, bool buttonsOn, const std::u16string& localName,
                      const std::u16string& localNation) = 0;
    // Drops the rows (a new entry into a room).
    virtual void ClearRows() = 0;
    void SetPhase(StandingsPhase phase) { m_phase = phase; }
    StandingsPhase GetPhase() const { return m_phase; }
    void SetInfoMode(bool on);
    void ShowForRoom(bool buttonsOn) override;

    void ExportStats(int32_t unused) { OnExport(unused); }
    bool IsExported() const { return m_exported; }
    CMTextButton* GetInfoButton() const { return m_info.Get(); }
    CMTextButton* GetStatsButton() const { return m_stats.Get(); }
    CMHillInfoPanel* GetHillInfoPanel() const { return m_hillInfo.Get(); }
    CMOnlineRecordList* GetRecordList() const { return m_records.Get(); }

protected:
    // The texts' keys of the column headers that both screens put at the
    // same places (place, name, nation, rating, the two scores, status);
    // only their texts differ.
    using HeaderKeys = std::array<const char16_t*, 7>;
    // A column header: its text's key, its x and whether it is right-aligned.
    struct Header
    {
        const char16_t* key;
        float x;
        bool right;
    };
    // `own` is the screen's own column, between the scores and the status.
    CMOnlineStandingsScreenBase(CMWindowManager* windowManager, const HeaderKeys& keys, const Header& own);

    // The screen's part of a showing; `clearRows` drops the rows of an
    // earlier showing.
    void ShowCompetition(CMOnlineCompetitionBase* competition, bool buttonsOn,
                         const std::u16string& localName, const std::u16string& localNation, bool clearRows);
    void OnExport(int32_t unused) override;
    // The hill's records of the local player, its nation and the world.
    void FillRecords(const std::u16string& hillId);
    void RequestReplay(const std::u16string& name, uint32_t round);
    // The shown competition's cup; null without a competition.
    const CMOnlineCupBase* GetCupBase() const;
    // The variant's parts.
    virtual std::u16string TitleSuffix() const { return std::u16string(); }
    virtual void SetStandingsPartsVisible(bool /*visible*/) {}
    virtual CMStandingsExport MakeExport() const = 0;

    CMOnlineCompetitionBase* m_competition = nullptr;
    StandingsPhase m_phase = kPhaseStartList;
    bool m_infoMode = false;

private:
    void OnInfo(int32_t unused);
    void OnStats(int32_t unused);

    CMCountedPtr<CMTextButton> m_info;
    CMCountedPtr<CMTextButton> m_stats;
    CMCountedPtr<CMHillInfoPanel> m_hillInfo;
    CMCountedPtr<CMOnlineRecordList> m_records;
    bool m_exported = false;
    std::u16string m_localName;
    std::u16string m_localNation;
};
