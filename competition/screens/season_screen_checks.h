#pragma once

#include <cstdint>
#include <string>

#include "competition/season_state.h"
#include "core/exception.h"

class CMCalendar;

// Loads `file` of the Runtime folder; a missing file leaves `loadable` as it
// is, other errors pass on.
template <typename Loadable> void LoadOrEmpty(Loadable& loadable, const std::u16string& file)
{
    try
    {
        loadable.Load(CMSeasonState::GetRuntimeFolder() + file);
    }
    catch (const CMExceptionFileNotFound&)
    {
    }
}

// The season's calendar from "Hovarin\Runtime\Calendar.xml"; a missing file
// is an empty calendar, other errors pass on.
void LoadRuntimeCalendar(CMCalendar& calendar);

// Whether the calendar entry at `index` can be held with the entrants on
// file in the Runtime folder: empty when it can, "-" when there is no such
// entry, else the language key of what is missing ("WC006", "NOQCOMP",
// "TC009" ...). Unreadable files and ids that are no file names throw.
std::u16string CheckNextCompetitionEntrants(uint32_t index);
