#pragma once

#include <cstdint>
#include <string>

// A menu screen that can show a replay's information and play it (the
// replay information screen): the record screens hand it a downloaded replay
// or a local replay file when a screen offers it.
class CMReplayInfoTarget
{
public:
    virtual ~CMReplayInfoTarget() = default;
    // Reads the replay; a replay that cannot be read throws a CMException and
    // leaves the screen as it was.
    virtual void OpenReplayBuffer(const uint8_t* bytes, uint32_t length) = 0;
    virtual void OpenReplayFile(const std::u16string& path) = 0;
};
