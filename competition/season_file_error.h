#pragma once

#include <functional>
#include <string>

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
};

// A file of the running season that could not be read or written: which one
// (and, for a ski jumper, team or cup, its id), and how. Its message is the
// reader's or writer's own, for the log; the screens tell the player with
// DescribeSeasonError.
class CMSeasonFileError : public CMExceptionFile
{
public:
    CMSeasonFileError(SeasonFile file, std::u16string id, SeasonFileFault fault, const std::u16string& message);

    SeasonFile GetFile() const { return m_file; }
    const std::u16string& GetId() const { return m_id; }
    SeasonFileFault GetFault() const { return m_fault; }

private:
    SeasonFile m_file;
    std::u16string m_id;
    SeasonFileFault m_fault;
};

// The file name of a season file of the Runtime folder, with its folder for
// the ones named by an id ("Teams\NOR.xml").
std::u16string GetSeasonFileName(SeasonFile file, const std::u16string& id = {});

// How the file at `path` failed, as it stands now: away, a folder, no regular
// file, empty, else damaged (or, when `writing`, not writable).
SeasonFileFault FindSeasonFileFault(const std::u16string& path, bool writing);

// Runs `step`, which reads (or, when `writing`, writes) the season file; an
// error it throws becomes a CMSeasonFileError naming the file and how it
// failed. One that names a season file already passes as it is.
void ReadSeasonFile(SeasonFile file, const std::u16string& id, const std::function<void()>& step);
void WriteSeasonFile(SeasonFile file, const std::u16string& id, const std::function<void()>& step);

// Throws the CMSeasonFileError of a file that is away; for a file the
// season cannot go on without.
[[noreturn]] void ThrowSeasonFileAway(SeasonFile file, const std::u16string& id = {});
