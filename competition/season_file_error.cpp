#include "competition/season_file_error.h"

#include <string_view>

#include "competition/season_state.h"
#include "core/file_system.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "platform/file_system.h"

namespace
{

// Where each season file lies in the Runtime folder: its file name, or for
// the ones named by an id the folder that holds them ("Teams\NOR.xml").
struct SeasonFileName
{
    SeasonFile file;
    std::u16string_view name;
    bool inFolder;
};

constexpr SeasonFileName kSeasonFileNames[] = {
    {SeasonFile::kCalendar, u"Calendar.xml", false},
    {SeasonFile::kSettings, u"Settings.xml", false},
    {SeasonFile::kPlayerMap, u"Player Map.xml", false},
    {SeasonFile::kIndividualStartList, u"Individual Start List.xml", false},
    {SeasonFile::kTeamStartList, u"Team Start List.xml", false},
    {SeasonFile::kSuperTeamStartList, u"Super Team Start List.xml", false},
    {SeasonFile::kStandings, u"Standings.xml", false},
    {SeasonFile::kIndividualResults, u"Individual Results.xml", false},
    {SeasonFile::kTeamResults, u"Team Results.xml", false},
    {SeasonFile::kSkiJumper, u"Ski Jumpers", true},
    {SeasonFile::kTeam, u"Teams", true},
    {SeasonFile::kSuperTeam, u"Super Teams", true},
    {SeasonFile::kCup, u"Cups", true},
};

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
        {
            SeasonFile other = file;
            std::u16string otherId;
            if (!FindSeasonFileNamed(message, other, otherId))
                throw;
            throw CMSeasonFileError(other, otherId, FindSeasonFileFault(PathOf(other, otherId), writing), message,
                                    writing);
        }
        // Looked at right after the failure: what stands there tells how.
        throw CMSeasonFileError(file, id, FindSeasonFileFault(PathOf(file, id), writing), message, writing);
    }
}

} // namespace

CMSeasonFileError::CMSeasonFileError(SeasonFile file, std::u16string id, SeasonFileFault fault,
                                     const std::u16string& message, bool writing)
    : CMExceptionFile(message), m_file(file), m_id(std::move(id)), m_fault(fault), m_writing(writing)
{
}

std::u16string GetSeasonFileName(SeasonFile file, const std::u16string& id)
{
    for (const SeasonFileName& entry : kSeasonFileNames)
    {
        if (entry.file == file)
            return entry.inFolder ? std::u16string(entry.name) + u"\\" + id + u".xml"
                                  : std::u16string(entry.name);
    }
    return std::u16string();
}

std::u16string GetSeasonFolderName(SeasonFile file)
{
    for (const SeasonFileName& entry : kSeasonFileNames)
    {
        if (entry.file == file && entry.inFolder)
            return std::u16string(entry.name);
    }
    return std::u16string();
}

bool FindSeasonFile(const std::u16string& name, SeasonFile& file, std::u16string& id)
{
    static const std::u16string_view kExtension = u".xml";
    for (const SeasonFileName& entry : kSeasonFileNames)
    {
        if (!entry.inFolder)
        {
            if (name != entry.name)
                continue;
            file = entry.file;
            id.clear();
            return true;
        }
        const std::u16string_view folder = entry.name;
        if (name.size() <= folder.size() || name.compare(0, folder.size(), folder) != 0 ||
            (name[folder.size()] != u'\\' && name[folder.size()] != u'/'))
            continue;
        // The id is the file's name; a path cut short for a message keeps
        // what is left of it.
        id = name.substr(folder.size() + 1);
        if (id.size() > kExtension.size() &&
            id.compare(id.size() - kExtension.size(), kExtension.size(), kExtension) == 0)
            id.resize(id.size() - kExtension.size());
        file = entry.file;
        return true;
    }
    return false;
}

bool FindSeasonFileNamed(const std::u16string& message, SeasonFile& file, std::u16string& id)
{
    const std::u16string runtime = PathForMessage(CMSeasonState::GetRuntimeFolder());
    const size_t at = message.find(runtime);
    if (runtime.empty() || at == std::u16string::npos)
        return false;
    const size_t start = at + runtime.size();
    const size_t end = message.find(u'\n', start);
    return FindSeasonFile(message.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start),
                          file, id);
}

SeasonFileFault FindSeasonFileFault(const std::u16string& path, bool writing)
{
    // Behind a folder that does not open, a file seems away: it may be there.
    platform::EntryInfo info;
    if (platform::QueryEntry(path, info) == platform::FileStatus::AccessDenied)
        return SeasonFileFault::kNoAccess;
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

std::u16string FindUnreadableFolder(const std::u16string& path)
{
    // Each entry on the way is looked at from its folder: the first that
    // cannot be looked at lies in the folder that does not open.
    static const std::u16string kSeparators = u"\\/";
    for (size_t at = path.find_first_of(kSeparators, 1); at != std::u16string::npos;
         at = path.find_first_of(kSeparators, at + 1))
    {
        const size_t next = path.find_first_of(kSeparators, at + 1);
        if (next == at + 1)
            continue;
        platform::EntryInfo info;
        if (platform::QueryEntry(path.substr(0, next), info) == platform::FileStatus::AccessDenied)
            return path.substr(0, at);
    }
    return std::u16string();
}

void ReadSeasonFile(SeasonFile file, const std::u16string& id, const std::function<void()>& step)
{
    RunNamingTheFile(file, id, false, step);
}

void WriteSeasonFile(SeasonFile file, const std::u16string& id, const std::function<void()>& step)
{
    RunNamingTheFile(file, id, true, step);
}

void CheckSeasonFileWritable(SeasonFile file, const std::u16string& id)
{
    const std::u16string path = PathOf(file, id);
    const platform::FileStatus status = platform::CheckReplaceable(path);
    if (status == platform::FileStatus::Ok)
        return;
    throw CMSeasonFileError(
        file, id, FindSeasonFileFault(path, true),
        CMExceptionFileSave(PathForMessage(path), Utf8ToWide(platform::DescribeFileFailure(status))).GetMessage(),
        true);
}

void ThrowSeasonFileAway(SeasonFile file, const std::u16string& id)
{
    throw CMSeasonFileError(file, id, SeasonFileFault::kAway, CMExceptionFileNotFound(PathForMessage(PathOf(file, id))).GetMessage());
}

void WriteSeasonCopy(const std::function<void()>& write)
{
    try
    {
        write();
    }
    catch (const CMSeasonCopyError&)
    {
        throw;
    }
    catch (const CMException& error)
    {
        // Asked at once: the next failed call would tell its own reason.
        throw CMSeasonCopyError(platform::LastFailureWasNoRoom(), error.GetMessage());
    }
}
