#pragma once

#include <cstdint>
#include <string>

class CMCalendar;

// The season's calendar from "Hovarin\Runtime\Calendar.xml"; a missing file
// is an empty calendar, other errors pass on.
void LoadRuntimeCalendar(CMCalendar& calendar);

// Whether the calendar entry at `index` can be held with the entrants on
// file in the Runtime folder: empty when it can, "-" when there is no such
// entry, else the language key of what is missing ("WC006", "NOQCOMP",
// "TC009" ...). Unreadable files and ids that are no file names throw.
std::u16string CheckNextCompetitionEntrants(uint32_t index);
