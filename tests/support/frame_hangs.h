#pragma once

#include <string>
#include <vector>

// The hang check of the process tests, over the "long frame" lines that the
// game's test input writes to the screen log. A wall-clock frame alone cannot
// tell a hung game from a slow machine: a sanitized game on a machine loaded
// several times over its processors held one start-up frame for 23 s that
// takes a fraction of a second alone. So a frame is judged by how long it held
// the game apart from the time the machine kept the game's thread waiting for
// a processor: a game that stops drawing (blocked, or working on and on) holds
// its frame however idle the machine is.
namespace hvr4test
{

struct LongFrame
{
    long long wall = 0;
    long long ran = 0;
    long long waited = 0;
    // Whether the line told ran and waited (the system may not).
    bool figures = false;

    // What the frame would have taken had the machine given the game's
    // thread a processor whenever it was ready.
    long long Held() const { return wall - waited; }
    // What of the frame the game's thread neither ran nor waited for a
    // processor: it waited on something (a lock, a peer, the main thread).
    // Work takes longer on a slower or busier machine; a wait holds a game
    // on any machine. 0 where the system does not tell.
    long long Blocked() const { return figures && wall > ran + waited ? wall - ran - waited : 0; }
};

// Every long frame of the log, in its order.
std::vector<LongFrame> ReadLongFrames(const std::string& log);
// The frame that held the game longest (all 0 without long frames).
LongFrame LongestHeldFrame(const std::string& log);
// The frame in which the game waited longest (all 0 without long frames):
// the verdict of tests that must hold on a machine of any speed and load,
// where the frames' time itself belongs to the benchmarks.
LongFrame LongestBlockedFrame(const std::string& log);
// "23196 ms, of which 18000 ms waiting for a processor (ran 4100 ms)".
std::string DescribeFrame(const LongFrame& frame);

} // namespace hvr4test
