// CMSeasonState: a finished competition kept aside on disk while its files
// cannot be written, and taken up again by the next start.
#include <memory>
#include <string>

#include "competition/season_file_error.h"
#include "competition/season_state.h"
#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/md5.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "core/xml_attribute_readers.h"
#include "core/xml_file.h"
#include "jumpers/jumper_files.h"
#include "jumpers/season/season_file_support.h"
#include "platform/file_system.h"

namespace
{

constexpr const char16_t* kKeptVersion = u"HVR4-1.13.0";
constexpr const char16_t* kKeptFile = u"Unsaved Competition.xml";
// The fingerprint of a standings file that is not there.
constexpr const char16_t* kNoFile = u"none";

// The fingerprint of the file's bytes, kNoFile when it is not there; false
// when something else stands there or it cannot be read.
bool FingerprintFile(const std::u16string& path, std::u16string& print)
{
    platform::EntryInfo info;
    const platform::FileStatus status = platform::QueryEntry(path, info);
    if (status == platform::FileStatus::NotFound)
    {
        print = kNoFile;
        return true;
    }
    if (status != platform::FileStatus::Ok || info.kind != platform::EntryKind::File)
        return false;
    CMByteBuffer bytes;
    try
    {
        if (!gPlainFileReader->ReadWithin(path, bytes, jumper_files::kMaxFileSize))
            return false;
    }
    catch (const CMException&)
    {
        return false;
    }
    print = ComputeMd5Text(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return true;
}

// What a kept competition goes on from: the fingerprints of the season's
// standings (the file's or the one it is written as) and of its calendar,
// whose next event it is.
std::u16string SeasonPrint(const std::u16string& standings, const std::u16string& calendar)
{
    return standings + u" " + calendar;
}

// The fingerprint of the file the document would be written as.
std::u16string FingerprintDocument(const CMXmlElement& root)
{
    CMByteBuffer bytes;
    SaveXmlFile(*gPlainFileWriter, root, std::u16string(), &bytes);
    return ComputeMd5Text(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

const CMXmlElement* FindChild(const CMXmlElement& root, const char16_t* name)
{
    for (uint32_t i = 0; i < root.GetChildCount(); ++i)
        if (root.GetChild(i)->GetName() == name)
            return root.GetChild(i);
    return nullptr;
}

} // namespace

std::u16string CMSeasonState::GetKeptCompetitionPath()
{
    return GetDocumentsPath(kUserFolder, true) + kKeptFile;
}

bool CMSeasonState::KeepUnsavedCompetition()
{
    if (!m_unsaved)
        return false;
    if (m_unsaved->kept)
        return true;
    // What it goes on from was taken as it started: the files that keep its
    // save from being written now (a folder in the standings' place) may
    // not be read either.
    if (!m_runBase)
        return false;
    try
    {
        CMXmlElement root;
        root.SetName(u"unsaved-competition");
        root.AddAttribute(u"version", kKeptVersion);
        root.AddAttribute(u"team", BooleanToText(m_unsaved->team));
        std::unique_ptr<CMXmlElement> standings = MakeStandingsElement();
        root.AddAttribute(u"base", SeasonPrint(m_runBase->standings, m_runBase->calendar));
        root.AddAttribute(u"saved", SeasonPrint(FingerprintDocument(*standings), m_runBase->calendar));
        root.AppendChild(std::move(standings));
        root.AppendChild((m_unsaved->team ? m_teamHistory : m_individualHistory).WriteXml());
        season_files::SaveDocument(root, GetKeptCompetitionPath());
    }
    catch (const CMException&)
    {
        return false;
    }
    m_unsaved->kept = true;
    return true;
}

CMSeasonState::KeptCompetition CMSeasonState::TakeKeptCompetition()
{
    const std::u16string path = GetKeptCompetitionPath();
    if (!m_runtimeState || m_unsaved || !IsCompetitionKeptAside())
        return KeptCompetition::kNone;
    const std::unique_ptr<CMXmlElement> root = season_files::LoadDocument(*gPlainFileReader, path);
    if (root->GetName() != u"unsaved-competition")
        throw CMExceptionInvalidFile(PathForMessage(path));
    if (std::u16string_view(root->GetAttribute(u"version")) != kKeptVersion)
        throw CMExceptionInvalidVersion(PathForMessage(path));
    const bool team = ReadBooleanAttribute(*root, u"team");
    const CMXmlElement* standings = FindChild(*root, u"standings");
    const CMXmlElement* history = FindChild(*root, u"ranking-history");
    if (standings == nullptr || history == nullptr)
        throw CMExceptionInvalidFile(PathForMessage(path));

    const std::u16string runtime = GetRuntimeFolder();
    std::u16string standingsNow;
    std::u16string calendarNow;
    if (!FingerprintFile(runtime + u"Standings.xml", standingsNow) ||
        !FingerprintFile(runtime + u"Calendar.xml", calendarNow))
        return KeptCompetition::kOtherSeason;
    const std::u16string now = SeasonPrint(standingsNow, calendarNow);
    // Written already (the game ended between the standings and the removal
    // of this file): nothing to add, and nothing may be counted twice. A
    // fresh season's standings are alike in every season: the calendar
    // tells them apart.
    if (now == root->GetAttribute(u"saved"))
    {
        try
        {
            RemoveKeptCompetition();
        }
        catch (const CMException&)
        {
            // Found saved again next time.
        }
        return KeptCompetition::kSaved;
    }
    if (now != root->GetAttribute(u"base"))
        return KeptCompetition::kOtherSeason;

    // Read whole before the season changes.
    CMSeasonState read(u"", u"", u"", u"");
    read.ReadStandingsElement(*standings, path, runtime + u"Cups\\");
    read.LoadCupsFrom(runtime);
    read.RecountCompetitionsFrom(runtime);
    CMRankingHistory places(!team);
    places.ReadXml(*history);
    if (read.m_competed != m_competed + 1)
        return KeptCompetition::kOtherSeason;

    TakeStandings(read);
    (team ? m_teamHistory : m_individualHistory).Swap(places);
    m_runtimeState = false;
    m_unsaved = UnsavedCompetition{team, nullptr, true};
    FollowCompetedCount();
    return KeptCompetition::kTaken;
}

void CMSeasonState::RemoveKeptCompetition()
{
    FileDelete(GetKeptCompetitionPath());
}

void CMSeasonState::DiscardUnsavedCompetition()
{
    if (IsUnsavedCompetitionKept())
        RemoveKeptCompetition();
    m_unsaved.reset();
    LoadRuntimeState();
}

bool CMSeasonState::IsCompetitionKeptAside()
{
    return IsFile(GetKeptCompetitionPath());
}

bool CMSeasonState::HasRuntimeSeasonStarted()
{
    // Files that cannot be read may hold competitions.
    return IsCompetitionKeptAside() || FindHeldCompetitions(GetRuntimeFolder()) != HeldCompetitions::kNone;
}

void CMSeasonState::TakeRunBase()
{
    m_runBase.reset();
    const std::u16string runtime = GetRuntimeFolder();
    RunBase base;
    const auto print = [&](SeasonFile file, std::u16string& into)
    {
        const std::u16string path = runtime + GetSeasonFileName(file);
        ReadSeasonFile(file, {},
                       [&]
                       {
                           if (!FingerprintFile(path, into))
                               throw CMExceptionFileLoad(PathForMessage(path));
                       });
    };
    print(SeasonFile::kStandings, base.standings);
    print(SeasonFile::kCalendar, base.calendar);
    m_runBase = std::move(base);
}
