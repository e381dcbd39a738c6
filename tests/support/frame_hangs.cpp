/*
 * Turns the log's text into LongFrame records with one regular expression, then picks the worst by
 * held or by blocked time. Both searches parse the whole log again and start from an all-zero
 * frame.
 */
#include "tests/support/frame_hangs.h"

#include <regex>

namespace hvr4test
{

std::vector<LongFrame> ReadLongFrames(const std::string& log)
{
    // Group 2 is the whole optional bracket, so its match tells whether groups 3 and 4 hold
    // numbers. Without it Held is the full wall time and Blocked is 0.
    static const std::regex line("long frame ([0-9]+) ms( \\(ran ([0-9]+) ms, waited for a processor ([0-9]+) ms\\))?");
    std::vector<LongFrame> frames;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
    {
        LongFrame frame;
        frame.wall = std::stoll((*it)[1].str());
        frame.figures = (*it)[2].matched;
        if (frame.figures)
        {
            frame.ran = std::stoll((*it)[3].str());
            frame.waited = std::stoll((*it)[4].str());
        }
        frames.push_back(frame);
    }
    return frames;
}

LongFrame LongestHeldFrame(const std::string& log)
{
    LongFrame longest;
    for (const LongFrame& frame : ReadLongFrames(log))
    {
        if (frame.Held() > longest.Held())
            longest = frame;
    }
    return longest;
}

LongFrame LongestBlockedFrame(const std::string& log)
{
    LongFrame longest;
    for (const LongFrame& frame : ReadLongFrames(log))
    {
        // A wall of 23196 ms with 4100 run and 18000 waited gives 1096 blocked. The first of equal
        // frames wins.
        if (frame.Blocked() > longest.Blocked())
            longest = frame;
    }
    return longest;
}

std::string DescribeFrame(const LongFrame& frame)
{
    std::string text = std::to_string(frame.wall) + " ms";
    if (frame.figures)
        text += ", of which " + std::to_string(frame.waited) + " ms waiting for a processor (ran " +
                std::to_string(frame.ran) + " ms)";
    return text;
}

} // namespace hvr4test
