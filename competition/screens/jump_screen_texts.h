#pragma once

#include <cstdint>
#include <string>

#include "competition/competition_entry.h"
#include "core/text_conversion.h"

// The points and rank texts of the offline jump screens' panels.

// Points with one decimal.
inline std::u16string FormatJumpPoints(float points)
{
    return FloatToText(points, 1);
}

// A rank as a number; empty while there is none.
inline std::u16string FormatJumpRank(uint32_t rank)
{
    return rank == CMCompetitionEntry::kNoRank ? std::u16string() : UnsignedToText(rank);
}
