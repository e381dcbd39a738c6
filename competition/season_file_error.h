#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "core/exception.h"

// The files of the running season (the Runtime folder), as the player knows
// them.
enum class SeasonFile
{
    kCalendar,
    kSettings,
    kPlayerMap,
    kIndividualStartList,
    kTeamStartList,
    kSuperTeamStartList,
    kStandings,
    kIndividualResults,
    kTeamResults,
    kSkiJumper,
    kTeam,
    kSuperTeam,
    kCup,
};

// How a season file failed.
enum class SeasonFileFault
{
    kAway,
    kEmpty,
    kFolder,
    // A pipe, a device: no regular file.
    kNotAFile,
    kDamaged,
    kUnwritable,
    // A folder on its way may not be opened (its permissions): the file may
    // be there or not.
    kNoAccess,
};

// A file of the running season that could not be read or written: which one
// (and, for a ski jumper, team or cup, its id), how, and whether it failed
// (or would fail) a write. Its message is the reader's or writer's own, for
// the log; the screens tell the player with DescribeSeasonError.
class CMSeasonFileError : public CMExceptionFile
{
public:
    CMSeasonFileError(SeasonFile file, std::u16string id, SeasonFileFault fault, const std::u16string& message,
                      bool writing = false);

    SeasonFile GetFile() const { return m_file; }
    const std::u16string& GetId() const { return m_id; }
    SeasonFileFault GetFault() const { return m_fault; }
    bool IsWrite() const { return m_writing; }

private:
    SeasonFile m_file;
    std::u16string m_id;
    SeasonFileFault m_fault;
    bool m_writing;
};

// The file name of a season file of the Runtime folder, with its folder for
// the ones named by an id ("Teams\NOR.xml").
std::u16string GetSeasonFileName(SeasonFile file, const std::u16string& id = {});

// The folder of a season's folder that holds the files of `file` ("Teams"),
// empty for a file of the season's top.
std::u16string GetSeasonFolderName(SeasonFile file);

// The season file that the name `name` of the Runtime folder stands for
// ("Standings.xml", "Cups\Four Hills.xml"; "/" between folders as well),
// with its id; false for a name that is none of them.
bool FindSeasonFile(const std::u16string& name, SeasonFile& file, std::u16string& id);

// The season file that a message names, as every reader and writer names
// the file it failed on (PathForMessage of its path, at the end of a line),
// with its id; false when it names none of the Runtime folder's.
bool FindSeasonFileNamed(const std::u16string& message, SeasonFile& file, std::u16string& id);

// How the file at `path` failed, as it stands now: behind a folder the game
// may not open, away, a folder, no regular file, empty, else damaged (or,
// when `writing`, not writable).
SeasonFileFault FindSeasonFileFault(const std::u16string& path, bool writing);

// The folder on the way to `path` that the game may not open, so that it
// cannot tell what lies below (the first from the top); empty when every
// folder on the way opens.
std::u16string FindUnreadableFolder(const std::u16string& path);

// Runs `step`, which reads (or, when `writing`, writes) the season file; an
// error it throws becomes a CMSeasonFileError naming the file and how it
// failed. One that names a season file already passes as it is.
void ReadSeasonFile(SeasonFile file, const std::u16string& id, const std::function<void()>& step);
void WriteSeasonFile(SeasonFile file, const std::u16string& id, const std::function<void()>& step);

// Whether the season's atomic save could write the file, without writing
// anything: nothing there or a file that may be written, in a folder that
// takes new files. Otherwise throws the CMSeasonFileError of a write with
// what stands in the way (a folder, no regular file, else not writable, the
// system's reason in its message). Checked before the work the file keeps.
void CheckSeasonFileWritable(SeasonFile file, const std::u16string& id = {});

// Throws the CMSeasonFileError of a file that is away; for a file the
// season cannot go on without.
[[noreturn]] void ThrowSeasonFileAway(SeasonFile file, const std::u16string& id = {});

// A player's own file ("Hovarin\Players") that the next competition cannot
// read: the player a ski jumper of its start list jumps for. Its message is
// the reader's own, for the log; the screens tell the file as the player
// knows it (DescribeSeasonError).
class CMUnreadPlayerError : public CMExceptionFile
{
public:
    // `path`: the player's file; `jumper`: the id of the ski jumper who
    // jumps for him.
    CMUnreadPlayerError(std::u16string path, std::u16string jumper, const std::u16string& message)
        : CMExceptionFile(message), m_path(std::move(path)), m_jumper(std::move(jumper))
    {
    }

    const std::u16string& GetPath() const { return m_path; }
    const std::u16string& GetJumper() const { return m_jumper; }

private:
    std::u16string m_path;
    std::u16string m_jumper;
};

// A season whose files do not agree on what it has held: its standings
// count more competitions held than its calendar has, or than its results
// hold places of (every held competition ranked somebody, and its places
// are in the results of its kind). Its message names the standings, for
// the log; the screens tell it by the competitions' numbers.
class CMSeasonCountError : public CMExceptionFile
{
public:
    // `competed`: the standings' count of held competitions; `competition`:
    // the first of them (counted from 1) that the calendar does not have
    // (when it is beyond `calendarCount`) or whose places the results lack;
    // `type` and `hill` are that competition's (CMCompetitionSettings type,
    // the hill's display name).
    CMSeasonCountError(uint32_t competed, uint32_t competition, uint32_t calendarCount, uint32_t type,
                       std::u16string hill, const std::u16string& message)
        : CMExceptionFile(message), m_competed(competed), m_competition(competition),
          m_calendarCount(calendarCount), m_type(type), m_hill(std::move(hill))
    {
    }

    uint32_t GetCompetedCount() const { return m_competed; }
    uint32_t GetCompetition() const { return m_competition; }
    uint32_t GetCalendarCount() const { return m_calendarCount; }
    bool IsBeyondCalendar() const { return m_competition > m_calendarCount; }
    uint32_t GetCompetitionType() const { return m_type; }
    const std::u16string& GetHillName() const { return m_hill; }

private:
    uint32_t m_competed;
    uint32_t m_competition;
    uint32_t m_calendarCount;
    uint32_t m_type;
    std::u16string m_hill;
};

// An entry of the Runtime folder that a load, which replaces the folder
// whole, would remove with the running season and that is none of the
// season's own files (the player's file or folder there), or a folder of it
// the game may not list (`unlisted`), so that it cannot tell what the load
// would remove. Its message is for the log.
class CMRuntimeEntryError : public CMExceptionFile
{
public:
    CMRuntimeEntryError(std::u16string path, bool unlisted, const std::u16string& message)
        : CMExceptionFile(message), m_path(std::move(path)), m_unlisted(unlisted)
    {
    }

    const std::u16string& GetPath() const { return m_path; }
    bool IsUnlisted() const { return m_unlisted; }

private:
    std::u16string m_path;
    bool m_unlisted;
};

// A copy of a season (a save, or a save loaded beside the running season)
// that could not be written: the disk is full, or the game may not write
// there. Its message is the writer's own, for the log.
class CMSeasonCopyError : public CMExceptionFile
{
public:
    CMSeasonCopyError(bool noRoom, const std::u16string& message) : CMExceptionFile(message), m_noRoom(noRoom) {}
    bool IsNoRoom() const { return m_noRoom; }

private:
    bool m_noRoom;
};

// Runs `write`, a write into a copy of a season; what it throws becomes a
// CMSeasonCopyError telling whether the disk was full.
void WriteSeasonCopy(const std::function<void()>& write);
