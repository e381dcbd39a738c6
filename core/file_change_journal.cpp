#include "core/file_change_journal.h"

#include <cstring>

#include "core/crc32.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/shown_path.h"
#include "core/user_folders.h"
#include "platform/file_system.h"

namespace
{

constexpr char kMagic[] = "HVR4 file changes 1\n";
constexpr size_t kMagicSize = sizeof kMagic - 1;
// Far beyond the files of any change the game makes (a season's standings
// and lists); a journal that claims more is not read.
constexpr uint32_t kMaxJournalBytes = 256u * 1024 * 1024;

std::u16string UserFolder()
{
    return GetDocumentsPath(kUserFolder, true);
}

// A path below the user folder that stays there: no empty part, none that
// is "." or "..", no NUL.
bool IsInsideRelativePath(const std::u16string& relative)
{
    if (relative.empty())
        return false;
    size_t start = 0;
    while (start <= relative.size())
    {
        size_t end = relative.find_first_of(u"\\/", start);
        if (end == std::u16string::npos)
            end = relative.size();
        const std::u16string part = relative.substr(start, end - start);
        if (part.empty() || part == u"." || part == u".." || part.find(u'\0') != std::u16string::npos)
            return false;
        start = end + 1;
    }
    return true;
}

std::u16string ParentFolder(const std::u16string& path)
{
    const size_t separator = path.find_last_of(u"\\/");
    return separator == std::u16string::npos ? std::u16string(u".") : path.substr(0, separator);
}

void PutNumber(CMByteBuffer& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// Walks through the first `size` bytes of the journal; every read past them
// fails.
class JournalReader
{
public:
    JournalReader(const uint8_t* bytes, size_t size) : m_bytes(bytes), m_size(size) {}

    bool Take(size_t count, const uint8_t*& at)
    {
        if (m_size - m_position < count)
            return false;
        at = m_bytes + m_position;
        m_position += count;
        return true;
    }
    bool Number(uint32_t& value)
    {
        const uint8_t* at = nullptr;
        if (!Take(4, at))
            return false;
        value = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
        return true;
    }
    bool AtEnd() const { return m_position == m_size; }

private:
    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_position = 0;
};

// Whether the file at `path` holds exactly `bytes`, so that putting them
// back writes nothing.
bool Holds(const std::u16string& path, const CMByteBuffer& bytes)
{
    if (!IsFile(path))
        return false;
    try
    {
        CMByteBuffer now;
        FileLoad(path, now);
        return now == bytes;
    }
    catch (const CMException&)
    {
        return false;
    }
}

// A damaged journal moves out of the way, so that the next start does not
// tell it again and new changes can keep theirs; what it holds stays for
// whoever wants to look. Where it is now.
std::u16string SetAside(const std::u16string& journal)
{
    try
    {
        const std::u16string aside = MakeUniquePathWithDash(journal);
        FileRename(journal, aside);
        platform::SyncFolder(ParentFolder(journal));
        return aside;
    }
    catch (const CMException&)
    {
        return journal;
    }
}

} // namespace

std::u16string CMFileChangeJournal::GetPath()
{
    return GetDocumentsPath(kFileChangesJournal, false);
}

bool CMFileChangeJournal::CanRecord(const std::u16string& path)
{
    const std::u16string folder = UserFolder();
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           IsInsideRelativePath(path.substr(folder.size())) && path != GetPath();
}

void CMFileChangeJournal::Write(const std::vector<const Entry*>& entries, const std::vector<Found>* found)
{
    const std::u16string folder = UserFolder();
    CMByteBuffer out(kMagic, kMagic + kMagicSize);
    PutNumber(out, static_cast<uint32_t>(entries.size()));
    for (const Entry* entry : entries)
    {
        const std::u16string relative = entry->path.substr(folder.size());
        out.push_back(entry->existed ? 1 : 0);
        PutNumber(out, static_cast<uint32_t>(relative.size()));
        for (const char16_t unit : relative)
        {
            out.push_back(static_cast<uint8_t>(unit));
            out.push_back(static_cast<uint8_t>(unit >> 8));
        }
        PutNumber(out, static_cast<uint32_t>(entry->bytes.size()));
        out.insert(out.end(), entry->bytes.begin(), entry->bytes.end());
        // A journal the start would not read undoes nothing.
        if (out.size() > kMaxJournalBytes - 4)
            throw CMExceptionFileSave(PathForMessage(GetPath()), u"File too large");
    }
    if (found != nullptr)
    {
        for (const Found& place : *found)
        {
            out.push_back(static_cast<uint8_t>(place.kind));
            if (place.kind == Found::Kind::kFile)
                PutNumber(out, place.sum);
        }
    }
    PutNumber(out, ComputeCrc32(out.data(), static_cast<uint32_t>(out.size())));
    FileSave(GetPath(), out.data(), static_cast<uint32_t>(out.size()));
}

void CMFileChangeJournal::Remove()
{
    const std::u16string path = GetPath();
    FileDelete(path);
    // Once the removal is on disk, a power loss can no longer undo the
    // change; a folder that cannot be synced still holds it in the system's
    // cache.
    platform::SyncFolder(ParentFolder(path));
}

bool CMFileChangeJournal::Read(const std::u16string& path, std::vector<Entry>& entries,
                               std::vector<Found>* found)
{
    CMByteBuffer bytes;
    CMPlainFileReader reader;
    if (!reader.ReadWithin(path, bytes, kMaxJournalBytes))
        return false;
    if (bytes.size() < kMagicSize + 8 || std::memcmp(bytes.data(), kMagic, kMagicSize) != 0)
        return false;
    // The sum of everything before it: a journal cut or changed is told by it.
    const size_t body = bytes.size() - 4;
    JournalReader sum(bytes.data() + body, 4);
    uint32_t stored = 0;
    if (!sum.Number(stored) || stored != ComputeCrc32(bytes.data(), static_cast<uint32_t>(body)))
        return false;

    JournalReader in(bytes.data(), body);
    const uint8_t* at = nullptr;
    in.Take(kMagicSize, at);
    uint32_t count = 0;
    // The game journals only changes of files.
    if (!in.Number(count) || count == 0)
        return false;
    const std::u16string folder = UserFolder();
    std::vector<Entry> read;
    for (uint32_t i = 0; i < count; ++i)
    {
        Entry entry;
        uint32_t units = 0;
        uint32_t size = 0;
        if (!in.Take(1, at) || *at > 1)
            return false;
        entry.existed = *at == 1;
        if (!in.Number(units) || !in.Take(static_cast<size_t>(units) * 2, at))
            return false;
        std::u16string relative(units, u'\0');
        for (uint32_t k = 0; k < units; ++k)
            relative[k] = static_cast<char16_t>(at[2 * k] | at[2 * k + 1] << 8);
        entry.path = folder + relative;
        // Only the player's own folder is the journal's to change.
        if (!CanRecord(entry.path))
            return false;
        if (!in.Number(size) || (!entry.existed && size != 0) || !in.Take(size, at))
            return false;
        entry.bytes.assign(at, at + size);
        read.push_back(std::move(entry));
    }
    // What a start found at the files' places, when one found the undo
    // blocked.
    std::vector<Found> places;
    if (!in.AtEnd())
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            Found place;
            if (!in.Take(1, at) || *at > static_cast<uint8_t>(Found::Kind::kOther))
                return false;
            place.kind = static_cast<Found::Kind>(*at);
            if (place.kind == Found::Kind::kFile && !in.Number(place.sum))
                return false;
            places.push_back(place);
        }
        if (!in.AtEnd())
            return false;
    }
    entries = std::move(read);
    if (found != nullptr)
        *found = std::move(places);
    return true;
}

CMFileChangeJournal::Found CMFileChangeJournal::Look(const std::u16string& path)
{
    Found place;
    if (!FileExists(path))
        return place;
    place.kind = Found::Kind::kOther;
    if (!IsFile(path))
        return place;
    try
    {
        CMByteBuffer bytes;
        FileLoad(path, bytes);
        place.kind = Found::Kind::kFile;
        place.sum = ComputeCrc32(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    catch (const CMException&)
    {
    }
    return place;
}

namespace
{

// Whether the place of a file was written or removed since `then`. What
// stands in the way of the undo (a folder, something else) only comes and
// goes; the game writes and removes files.
bool WrittenSince(const CMFileChangeJournal::Found& then, const CMFileChangeJournal::Found& now)
{
    using Kind = CMFileChangeJournal::Found::Kind;
    if (now.kind == Kind::kFile)
        return now != then;
    if (now.kind == Kind::kNothing)
        return then.kind == Kind::kFile;
    return false;
}

// An undo left for the next start notes what stands at each file's place
// now, so that the next start can tell whether the game went on over them.
// A journal that cannot be rewritten stays as it was.
void KeepForNextStart(const std::vector<CMFileChangeJournal::Entry>& entries)
{
    std::vector<const CMFileChangeJournal::Entry*> kept;
    std::vector<CMFileChangeJournal::Found> found;
    for (const CMFileChangeJournal::Entry& entry : entries)
    {
        kept.push_back(&entry);
        found.push_back(CMFileChangeJournal::Look(entry.path));
    }
    try
    {
        CMFileChangeJournal::Write(kept, &found);
    }
    catch (const CMException&)
    {
    }
}

} // namespace

CMFileChangeJournal::Recovery CMFileChangeJournal::UndoCutShortChange()
{
    Recovery result;
    const std::u16string journal = GetPath();
    // Only a file can be a journal the game wrote.
    if (!IsFile(journal))
        return result;
    std::vector<Entry> entries;
    std::vector<Found> found;
    bool read = false;
    try
    {
        read = Read(journal, entries, &found);
    }
    catch (const CMException&)
    {
    }
    if (!read)
    {
        result.outcome = Recovery::Outcome::kDamaged;
        result.path = SetAside(journal);
        return result;
    }

    // A start that found the undo blocked let the game go on over these
    // files; one that has changed since holds what the player did then,
    // which the undo would throw away.
    for (size_t i = 0; i < found.size(); ++i)
    {
        if (!WrittenSince(found[i], Look(entries[i].path)))
            continue;
        result.outcome = Recovery::Outcome::kChangedSince;
        result.path = SetAside(journal);
        for (const Entry& entry : entries)
            result.files.push_back(entry.path);
        return result;
    }

    result.outcome = Recovery::Outcome::kBlocked;
    // What the undo must do, looked at before any file is touched: an undo
    // that could not be whole waits for the next start with every file as it
    // is. A file that holds its old bytes already is left alone.
    std::vector<const Entry*> undo;
    for (const Entry& entry : entries)
    {
        if (entry.existed ? Holds(entry.path, entry.bytes) : !FileExists(entry.path))
            continue;
        if (platform::CheckReplaceable(entry.path) != platform::FileStatus::Ok)
        {
            result.path = entry.path;
            KeepForNextStart(entries);
            return result;
        }
        undo.push_back(&entry);
    }
    // Last changed, first undone, as the change's own undo goes.
    for (size_t i = undo.size(); i-- > 0;)
    {
        const Entry& entry = *undo[i];
        try
        {
            if (entry.existed)
            {
                FileSave(entry.path, entry.bytes.data(), static_cast<uint32_t>(entry.bytes.size()));
            }
            else
            {
                FileDelete(entry.path);
                platform::SyncFolder(ParentFolder(entry.path));
            }
        }
        catch (const CMException&)
        {
            // Undone again at the next start, with what went before.
            result.path = entry.path;
            KeepForNextStart(entries);
            return result;
        }
    }
    try
    {
        Remove();
    }
    catch (const CMException&)
    {
        // The files are as they were; the next start finds them so and
        // tries the removal again.
        result.path = journal;
        return result;
    }
    result.outcome = Recovery::Outcome::kUndone;
    for (const Entry& entry : entries)
        result.files.push_back(entry.path);
    return result;
}
