#include "core/file_changes.h"

#include <cstdlib>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "platform/file_system.h"
#include "platform/process.h"

namespace
{

// For tests of a crash in the middle of a change: with
// HVR4_TEST_KILL_AFTER_CHANGE_STEP=n the process is killed, as kill -9 would
// kill it, right after step n of a commit (0: its journal is written, k: its
// k-th file is changed). -1 without it.
long KillStepForTests()
{
    const char* step = std::getenv("HVR4_TEST_KILL_AFTER_CHANGE_STEP");
    return step != nullptr ? std::strtol(step, nullptr, 10) : -1;
}

void StepDone(long killStep, size_t step)
{
    if (killStep >= 0 && static_cast<size_t>(killStep) == step)
        platform::KillProcessNow();
}

// A deletion is on disk once its folder is synced; until then a power loss
// could bring the file back after the journal is gone.
void SyncParentFolder(const std::u16string& path)
{
    const size_t separator = path.find_last_of(u"\\/");
    if (separator != std::u16string::npos)
        platform::SyncFolder(path.substr(0, separator));
}

} // namespace

void CMFileChanges::Write(const std::u16string& path, std::function<void()> write)
{
    Change change;
    change.before.path = path;
    change.write = std::move(write);
    m_changes.push_back(std::move(change));
}

void CMFileChanges::Delete(const std::u16string& path)
{
    Change change;
    change.before.path = path;
    m_changes.push_back(std::move(change));
}

void CMFileChanges::Then(std::function<void()> done)
{
    m_then.push_back(std::move(done));
}

void CMFileChanges::Check(Change& change)
{
    const std::u16string& path = change.before.path;
    change.before.existed = FileExists(path);
    // Nothing to delete: nothing to look at.
    if (!change.write && !change.before.existed)
        return;
    // A deletion is looked at as a write: the folder must take the change,
    // and a file the game may not write is not the game's to remove.
    const platform::FileStatus status = platform::CheckReplaceable(path);
    if (status != platform::FileStatus::Ok)
    {
        const std::u16string reason = Utf8ToWide(platform::DescribeFileFailure(status));
        if (change.write)
            throw CMExceptionFileSave(PathForMessage(path), reason);
        throw CMExceptionFileDelete(PathForMessage(path), reason);
    }
    if (change.before.existed)
        FileLoad(path, change.before.bytes);
}

bool CMFileChanges::NeedsJournal() const
{
    if (m_changes.size() < 2)
        return false;
    for (const Change& change : m_changes)
        if (!CMFileChangeJournal::CanRecord(change.before.path))
            return false;
    return true;
}

void CMFileChanges::WriteJournal()
{
    try
    {
        // An earlier change whose undo waits for the next start would undo
        // this one's files with it.
        if (FileExists(CMFileChangeJournal::GetPath()))
            throw CMExceptionFileSave(PathForMessage(m_changes.front().before.path),
                                      u"An earlier change waits to be undone");
        std::vector<const CMFileChangeJournal::Entry*> entries;
        for (const Change& change : m_changes)
            entries.push_back(&change.before);
        CMFileChangeJournal::Write(entries);
    }
    catch (const CMException&)
    {
        // Nothing is changed; the change cannot be made safe, so it is not
        // made, and told as its first file's.
        m_failedPath = m_changes.front().before.path;
        throw;
    }
}

void CMFileChanges::Commit()
{
    m_failedPath.clear();
    for (Change& change : m_changes)
    {
        try
        {
            Check(change);
        }
        catch (const CMException&)
        {
            m_failedPath = change.before.path;
            throw;
        }
    }
    const long killStep = KillStepForTests();
    const bool journaled = NeedsJournal();
    if (journaled)
        WriteJournal();
    StepDone(killStep, 0);
    for (size_t i = 0; i < m_changes.size(); ++i)
    {
        const Change& change = m_changes[i];
        try
        {
            if (change.write)
            {
                change.write();
            }
            else
            {
                FileDelete(change.before.path);
                if (journaled)
                    SyncParentFolder(change.before.path);
            }
        }
        catch (const CMException&)
        {
            m_failedPath = change.before.path;
            // A failed atomic write leaves the old file as it was; a file
            // that was not there goes again, however far its step came.
            const bool back = Undo(change.before.existed ? i : i + 1);
            // A file that could not be put back is left to the next start,
            // which finds the journal.
            if (journaled && back)
            {
                try
                {
                    CMFileChangeJournal::Remove();
                }
                catch (const CMException&)
                {
                }
            }
            throw;
        }
        StepDone(killStep, i + 1);
    }
    if (journaled)
    {
        try
        {
            CMFileChangeJournal::Remove();
        }
        catch (const CMException&)
        {
            // A journal left would undo the change at the next start: the
            // change is undone now, so that the files and the journal agree.
            m_failedPath = m_changes.front().before.path;
            Undo(m_changes.size());
            throw;
        }
    }
    for (const std::function<void()>& done : m_then)
        done();
}

bool CMFileChanges::Undo(size_t count) noexcept
{
    bool back = true;
    for (size_t i = count; i-- > 0;)
    {
        const CMFileChangeJournal::Entry& before = m_changes[i].before;
        try
        {
            if (before.existed)
            {
                FileSave(before.path, before.bytes.data(), static_cast<uint32_t>(before.bytes.size()));
            }
            else
            {
                FileDelete(before.path);
                SyncParentFolder(before.path);
            }
        }
        catch (const CMException&)
        {
            // The rest is still put back.
            back = false;
        }
    }
    return back;
}
