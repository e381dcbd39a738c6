#include "core/file_changes.h"

#include "core/exception.h"
#include "core/file_system.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "platform/file_system.h"

void CMFileChanges::Write(const std::u16string& path, std::function<void()> write)
{
    Change change;
    change.path = path;
    change.write = std::move(write);
    m_changes.push_back(std::move(change));
}

void CMFileChanges::Delete(const std::u16string& path)
{
    Change change;
    change.path = path;
    m_changes.push_back(std::move(change));
}

void CMFileChanges::Then(std::function<void()> done)
{
    m_then.push_back(std::move(done));
}

void CMFileChanges::Check(Change& change)
{
    change.existed = FileExists(change.path);
    // Nothing to delete: nothing to look at.
    if (!change.write && !change.existed)
        return;
    // A deletion is looked at as a write: the folder must take the change,
    // and a file the game may not write is not the game's to remove.
    const platform::FileStatus status = platform::CheckReplaceable(change.path);
    if (status != platform::FileStatus::Ok)
    {
        const std::u16string reason = Utf8ToWide(platform::DescribeFileFailure(status));
        if (change.write)
            throw CMExceptionFileSave(PathForMessage(change.path), reason);
        throw CMExceptionFileDelete(PathForMessage(change.path), reason);
    }
    if (change.existed)
        FileLoad(change.path, change.bytes);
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
            m_failedPath = change.path;
            throw;
        }
    }
    for (size_t i = 0; i < m_changes.size(); ++i)
    {
        const Change& change = m_changes[i];
        try
        {
            if (change.write)
                change.write();
            else
                FileDelete(change.path);
        }
        catch (const CMException&)
        {
            m_failedPath = change.path;
            // A failed atomic write leaves the old file as it was; a file
            // that was not there goes again, however far its step came.
            Undo(change.existed ? i : i + 1);
            throw;
        }
    }
    for (const std::function<void()>& done : m_then)
        done();
}

void CMFileChanges::Undo(size_t count) noexcept
{
    for (size_t i = count; i-- > 0;)
    {
        const Change& change = m_changes[i];
        try
        {
            if (change.existed)
                FileSave(change.path, change.bytes.data(), static_cast<uint32_t>(change.bytes.size()));
            else
                FileDelete(change.path);
        }
        catch (const CMException&)
        {
            // The rest is still put back.
        }
    }
}
