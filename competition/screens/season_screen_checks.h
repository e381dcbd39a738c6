#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "competition/season_file_error.h"
#include "competition/season_state.h"
#include "core/exception.h"

class CMCalendar;
class CMLanguageTable;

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
// "TC009" ...). Start-list entries whose file is away ("WC006M", "TC006M",
// "TC006BM") go into `away`, each once in start-list order, when it is
// given; for teams with members the start cannot load ("TC009",
// "TC009B") each such team goes there as "<id> (<members>)", an empty place
// named by the text of "TC009E" when `texts` are given. Unreadable files and
// ids that are no file names throw.
std::u16string CheckNextCompetitionEntrants(uint32_t index, std::vector<std::u16string>* away = nullptr,
                                            const CMLanguageTable* texts = nullptr);

// Reads the season's player map as the next competition will: a map that
// cannot be read, or is away, throws its CMSeasonFileError.
void CheckSeasonPlayerMap();

// What the player reads of a key CheckNextCompetitionEntrants gave: its text,
// with the entries it names in place of "%1" (the first few, then how many
// more).
std::u16string DescribeEntrantsProblem(const CMLanguageTable& texts, const std::u16string& key,
                                       const std::vector<std::u16string>& entries);

// What the player reads of an error met on the running season's files. A
// message naming a file of the Runtime folder, which the player never chose
// and cannot reach, becomes what that file is to him (the ski jumper, team
// or cup by its id, the calendar, the standings ...) with a way on that
// keeps the season; any other message stays as it is.
std::u16string DescribeSeasonError(const CMLanguageTable& texts, const std::u16string& message);

// What the player reads of an error met on the running season's files: a
// CMSeasonFileError is told by the file it names and how it failed (away,
// empty, a folder, no file, damaged, not writable), with a way on that
// works for that file; other errors as the message overload tells them.
std::u16string DescribeSeasonError(const CMLanguageTable& texts, const CMException& error);
// Whether a saved season is there to load: the ways on the messages offer
// name loading one only then.
bool HasSavedSeason();

// What the player reads of a save of the running season that was refused
// (below the text of "SAVEFAIL", which names the save): the season's file as
// he knows it, how it failed and a way on; a full disk, or a folder of saves
// the game may not write, as that; then that the saved seasons stay as they
// were. Never the copy the save was building.
std::u16string DescribeRefusedSave(const CMLanguageTable& texts, const CMException& error);

// What the player reads of a load of the save `folder` (a child of "Hovarin\
// Save Game") that was refused: the save by its name and the file of it as
// he knows it, how it failed, where it lies, and that the running season is
// unchanged. A save whose files do not agree on what it has held is told by
// the competitions' numbers; what the load would remove of the player's in
// the running season's folder by the season's file it stands for (or its
// place), with the way on.
std::u16string DescribeRefusedLoad(const CMLanguageTable& texts, const CMException& error,
                                   const std::u16string& folder);

// The question before the save `folder` (a child of "Hovarin\Save Game") is
// loaded over the running season: that the save replaces it, what of it is
// lost (the competitions played since that save, or what its files that
// cannot be read may hold; a competition kept aside) and that the save
// stays. Empty when the load loses nothing (CMSeasonState::
// FindCompetitionsLostByLoad), and for a save the load refuses
// (CMSeasonState::CheckLoad): neither is asked about.
std::u16string DescribeLoadQuestion(const CMLanguageTable& texts, const std::u16string& folder);

// The question before New season replaces the season in Runtime: that it
// ends that season with what it holds (the competitions it has held, or
// those its files that cannot be read may hold), the results kept aside
// from a finished competition of it, and, where there are saved seasons
// (`saves`), that they stay. Empty when that season has held nothing and
// nothing is kept aside: New season then asks nothing.
std::u16string DescribeNewSeasonQuestion(const CMLanguageTable& texts, bool saves);

// What the player reads of a new season that could not start: that the
// running season stays as it was, and the file that stood in the way as he
// knows it, with what to do (DescribeSeasonError).
std::u16string DescribeRefusedNewSeason(const CMLanguageTable& texts, const CMException& error);

// The text of a season file as the player knows it ("the standings", "team
// Norway (NOR)").
std::u16string DescribeSeasonFile(const CMLanguageTable& texts, SeasonFile file, const std::u16string& id);

// The text of the box that holds a finished competition whose files could not
// be written: whether it is kept aside on disk (`kept`) or only while the
// game runs, and why it is not saved yet.
std::u16string DescribeUnsavedCompetition(const CMLanguageTable& texts, const CMException& error, bool kept);

// What a set-up screen tells of a running season's file it could not read
// and leaves as it is: DescribeSeasonError, then the text of `screenKey`
// (what the screen does with it meanwhile), or for a folder or anything
// else that is no file in its place only that nothing of it can be changed
// there meanwhile (the way on says the rest).
std::u16string DescribeUnreadSeasonFile(const CMLanguageTable& texts, const CMException& error,
                                        const char16_t* screenKey);
