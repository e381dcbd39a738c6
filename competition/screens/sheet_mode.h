#pragma once

#include <cstdint>

// What a result sheet shows of its round; the competition controllers keep
// it and hand it to the sheets. The screen log writes the numbers.
enum SheetMode : int32_t
{
    // The round's start list, before its first jump.
    kSheetStartList = 0,
    // The round under way.
    kSheetRoundRunning = 1,
    // The round's result, after its last jump.
    kSheetRoundResult = 2,
};
