#include "competition/season_file_error.h"

#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "platform/file_system.h"

namespace
{

std::u16string Prefix(CMExceptionSeasonFile::Fault fault)
{
    switch (fault)
    {
    case CMExceptionSeasonFile::Fault::Missing:
        return u"File not found:\n";
    case CMExceptionSeasonFile::Fault::Folder:
        return u"A folder stands in the file's place:\n";
    case CMExceptionSeasonFile::Fault::NotAFile:
        return u"Not a file:\n";
    case CMExceptionSeasonFile::Fault::Unwritable:
    case CMExceptionSeasonFile::Fault::Unreadable:
        break;
    }
    return u"Could not save the file:\n";
}

} // namespace

CMExceptionSeasonFile::CMExceptionSeasonFile(const std::u16string& path, Fault fault, const std::u16string& reason)
    : CMExceptionFile(WithReasonLine(Prefix(fault) + PathForMessage(path), reason)), m_path(path), m_fault(fault)
{
}

CMExceptionSeasonFile::CMExceptionSeasonFile(const std::u16string& path, const std::u16string& message)
    : CMExceptionFile(message), m_path(path), m_fault(Fault::Unreadable)
{
}

void CheckSeasonFileWritable(const std::u16string& path)
{
    const platform::FileStatus status = platform::CheckReplaceable(path);
    if (status == platform::FileStatus::Ok)
        return;
    const std::u16string reason = Utf8ToWide(platform::DescribeFileFailure(status));
    platform::EntryInfo info;
    if (platform::QueryEntry(path, info) == platform::FileStatus::Ok)
    {
        if (info.kind == platform::EntryKind::Folder)
            throw CMExceptionSeasonFile(path, CMExceptionSeasonFile::Fault::Folder);
        if (info.kind != platform::EntryKind::File)
            throw CMExceptionSeasonFile(path, CMExceptionSeasonFile::Fault::NotAFile);
    }
    throw CMExceptionSeasonFile(path, CMExceptionSeasonFile::Fault::Unwritable, reason);
}

void SaveSeasonFile(const std::u16string& path, const std::function<void()>& write)
{
    try
    {
        write();
    }
    catch (const CMExceptionSeasonFile&)
    {
        throw;
    }
    catch (const CMExceptionFile& error)
    {
        CheckSeasonFileWritable(path);
        // The reason is the line below the path, where the writer gave one.
        const std::u16string& message = error.GetMessage();
        const std::u16string shown = PathForMessage(path);
        const size_t at = message.find(shown);
        std::u16string reason;
        if (at != std::u16string::npos && at + shown.size() < message.size() &&
            message[at + shown.size()] == u'\n')
            reason = message.substr(at + shown.size() + 1);
        throw CMExceptionSeasonFile(path, CMExceptionSeasonFile::Fault::Unwritable, reason);
    }
}
