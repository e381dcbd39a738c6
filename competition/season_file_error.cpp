#include "competition/season_file_error.h"

#include "competition/season_state.h"
#include "core/file_system.h"
#include "core/shown_path.h"

namespace
{

std::u16string PathOf(SeasonFile file, const std::u16string& id)
{
    return CMSeasonState::GetRuntimeFolder() + GetSeasonFileName(file, id);
}

void RunNamingTheFile(SeasonFile file, const std::u16string& id, bool writing, const std::function<void()>& step)
{
    try
    {
        step();
    }
    catch (const CMSeasonFileError&)
    {
        throw;
    }
    catch (const CMException& error)
    {
        // A step may read other files of the season (the standings read the
        // cups they name): an error that names another of them passes as it
        // is, told by the file it names.
        const std::u16string& message = error.GetMessage();
        if (message.find(PathForMessage(CMSeasonState::GetRuntimeFolder())) != std::u16string::npos &&
            message.find(PathForMessage(PathOf(file, id))) == std::u16string::npos)
            throw;
        // Looked at right after the failure: what stands there tells how.
        throw CMSeasonFileError(file, id, FindSeasonFileFault(PathOf(file, id), writing), message);
    }
}

} // namespace

CMSeasonFileError::CMSeasonFileError(SeasonFile file, std::u16string id, SeasonFileFault fault,
                                     const std::u16string& message)
    : CMExceptionFile(message), m_file(file), m_id(std::move(id)), m_fault(fault)
{
}

std::u16string GetSeasonFileName(SeasonFile file, const std::u16string& id)
{
    switch (file)
    {
    case SeasonFile::kCalendar:
        return u"Calendar.xml";
    case SeasonFile::kSettings:
        return u"Settings.xml";
    case SeasonFile::kPlayerMap:
        return u"Player Map.xml";
    case SeasonFile::kIndividualStartList:
        return u"Individual Start List.xml";
    case SeasonFile::kTeamStartList:
        return u"Team Start List.xml";
    case SeasonFile::kSuperTeamStartList:
        return u"Super Team Start List.xml";
    case SeasonFile::kStandings:
        return u"Standings.xml";
    case SeasonFile::kIndividualResults:
        return u"Individual Results.xml";
    case SeasonFile::kTeamResults:
        return u"Team Results.xml";
    case SeasonFile::kSkiJumper:
        return u"Ski Jumpers\\" + id + u".xml";
    case SeasonFile::kTeam:
        return u"Teams\\" + id + u".xml";
    case SeasonFile::kSuperTeam:
        return u"Super Teams\\" + id + u".xml";
    case SeasonFile::kCup:
        return u"Cups\\" + id + u".xml";
    }
    return std::u16string();
}

SeasonFileFault FindSeasonFileFault(const std::u16string& path, bool writing)
{
    if (IsDirectory(path))
        return SeasonFileFault::kFolder;
    if (FileExists(path) && !IsFile(path))
        return SeasonFileFault::kNotAFile;
    if (writing)
        return SeasonFileFault::kUnwritable;
    if (!FileExists(path))
        return SeasonFileFault::kAway;
    uint64_t size = 0;
    if (GetFileSize(path, size) && size == 0)
        return SeasonFileFault::kEmpty;
    return SeasonFileFault::kDamaged;
}

void ReadSeasonFile(SeasonFile file, const std::u16string& id, const std::function<void()>& step)
{
    RunNamingTheFile(file, id, false, step);
}

void WriteSeasonFile(SeasonFile file, const std::u16string& id, const std::function<void()>& step)
{
    RunNamingTheFile(file, id, true, step);
}

void ThrowSeasonFileAway(SeasonFile file, const std::u16string& id)
{
    throw CMSeasonFileError(file, id, SeasonFileFault::kAway, u"File not found:\n" + PathOf(file, id));
}
