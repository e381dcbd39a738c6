#pragma once

#include <cstdint>
#include <string>

class CMMessageConnection;
class CMUiElement;

// What the room asks of the screens it shows for a competition (the
// qualification and the competition standings): the room picks one of them by
// the round and drives both the same way.
class CMRoomStandingsScreen
{
public:
    virtual ~CMRoomStandingsScreen() = default;

    virtual CMUiElement& GetElement() = 0;
    virtual void SetConnection(CMMessageConnection* connection) = 0;
    virtual void SetCountdown(uint32_t milliseconds) = 0;
    virtual void ShowCountdown(bool on) = 0;
    virtual void SetPhase(int32_t phase) = 0;
    virtual int32_t GetPhase() const = 0;
    virtual void SetStepNumber(int32_t step) = 0;
    // Shows the room's current competition; buttonsOn offers READY and HOLD.
    virtual void ShowStandings(bool buttonsOn, const std::u16string& loginName, const std::u16string& nation) = 0;
    virtual void MarkForRefresh() = 0;
    virtual void SetInfoMode(bool on) = 0;
    // Drops the rows (a new entry into a room).
    virtual void ClearRows() = 0;
    virtual uint32_t GetCountdown() const = 0;
};
