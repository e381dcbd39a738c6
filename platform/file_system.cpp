/*
 * Translates UTF-16 paths with backslashes into the byte paths of Linux and runs file and folder
 * operations on them, answering with a FileStatus instead of errno. An operation first passes its
 * path through ToSystemPath, and ListFolder brings names back through FromSystemPath, so that a
 * listed name can be handed in again. Saves and copies meet in ReplaceAtomically, which fills a
 * temporary file beside the target and renames it into place. StatusFromErrno remembers the last
 * error number per thread, which LastFailureWasNoRoom and DescribeFileFailure read afterwards, so
 * these are to be asked right after the failure.
 */
#include "platform/file_system.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/trailing_slash.h"

namespace platform
{
namespace
{

// Bytes that a listed name may hold but a program path cannot express travel
// as single code units in this range (see ToSystemPath).
constexpr char16_t kEscapeBase = 0xDC00;

// Both directions of the path translation use this test, so they agree on what an escape is: byte
// 0x3F ("?") travels as 0xDC3F, while 0xDC41 is no escape because "A" can be written plainly.
bool IsEscapedByte(unsigned char byte)
{
    return byte >= 0x80 || byte == '\\' || byte == '?' || byte == '*';
}

// U+20AC, for example, takes the three-byte branch and becomes E2 82 AC. Surrogates are not
// checked here; ToSystemPath joins or replaces them before the call.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80)
        out.push_back(static_cast<char>(cp));
    else if (cp < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Length of the well-formed UTF-8 sequence at `i` and its code point, or 0.
size_t DecodeUtf8(const std::string& text, size_t i, char32_t& cp)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    size_t length;
    char32_t minimum;
    if (lead < 0x80)
    {
        cp = lead;
        return 1;
    }
    // C0 and C1 are left out because they could only begin overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        cp = lead & 0x1F;
        minimum = 0x80;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        cp = lead & 0x0F;
        minimum = 0x800;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        cp = lead & 0x07;
        minimum = 0x10000;
    }
    else
        return 0;
    // Checked before the loop below, which would otherwise read past the end of a name cut off
    // inside a sequence.
    if (i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k)
    {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms such as E0 80 80 and encoded surrogates are refused. ED B0 80 would decode to
    // U+DC00 and be mistaken for an escaped byte on the way back; refused here, its three bytes
    // are escaped one by one instead.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

// The system's error number of this thread's last failed file call, kept for
// the reason a message gives (DescribeFileFailure).
thread_local int tLastErrorNumber = 0;

// The number is stored before it is reduced to a status, because several numbers share one status:
// a full disk ends as Other and can be told apart by the stored number alone. A success leaves the
// older number in place.
FileStatus StatusFromErrno(int error)
{
    if (error != 0)
        tLastErrorNumber = error;
    switch (error)
    {
    case 0:
        return FileStatus::Ok;
    case ENOENT:
    case ENOTDIR:
        return FileStatus::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return FileStatus::AccessDenied;
    case EEXIST:
        return FileStatus::Exists;
    case ENOTEMPTY:
        return FileStatus::NotEmpty;
    case EXDEV:
        return FileStatus::CrossDevice;
    default:
        return FileStatus::Other;
    }
}

// Must come directly after the failed call, since a further system call may overwrite errno.
FileStatus LastError()
{
    return StatusFromErrno(errno);
}

EntryKind KindFromMode(mode_t mode)
{
    if (S_ISREG(mode))
        return EntryKind::File;
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    if (S_ISLNK(mode))
        return EntryKind::Link;
    return EntryKind::Other;
}

// "a/b" gives "a", "b" gives "." and "/b" gives "/", so the result can be opened as a folder in
// each case.
std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int CloseRetrying(int fd)
{
    // Linux releases the descriptor even when close reports EINTR.
    int result = ::close(fd);
    // Counted as closed: a second close could hit a descriptor that another thread has been given
    // under the same number in the meantime.
    if (result != 0 && errno == EINTR)
        return 0;
    return result;
}

// A new or renamed entry is part of the folder's data, so syncing the file alone does not bring
// its name to the disk.
FileStatus SyncSystemFolder(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return LastError();
    int result = ::fsync(fd);
    // Saved now because the close below may change errno.
    int error = errno;
    CloseRetrying(fd);
    // Some file systems cannot sync a folder; there is nothing more to do then.
    if (result != 0 && error != EINVAL && error != EROFS && error != ENOTSUP)
        return StatusFromErrno(error);
    return FileStatus::Ok;
}

std::string RandomSuffix()
{
    uint64_t value = 0;
    // Non-blocking, so that a save does not stall while the system's random source is not ready
    // yet; the fallback below then supplies the value.
    if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value))
    {
        static std::atomic<uint64_t> counter{0};
        // The process number separates two programs saving at the same moment, and the counter
        // separates two calls within one clock tick.
        value = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                (static_cast<uint64_t>(::getpid()) << 32) ^ (++counter * 0x9E3779B97F4A7C15ull);
    }
    static const char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    // Filled from the right, four bits a digit: 0x1F becomes fourteen zeros followed by "1f".
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[i] = digits[value & 0xF];
    return text;
}

// On false, errno still holds the reason of the failed write, which callers fetch with LastError.
bool WriteAll(int fd, const uint8_t* bytes, size_t size)
{
    while (size > 0)
    {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take fewer bytes than asked for without being an error; the loop goes on
        // with the rest.
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The temporary file of an atomic save of `name`: "." + name + "." + 16
// random hexadecimal digits + ".tmp".
constexpr size_t kRandomDigits = 16;
const char kTemporaryExtension[] = ".tmp";

std::string TemporaryName(const std::string& name)
{
    return "." + name + "." + RandomSuffix() + kTemporaryExtension;
}

// Fills the temporary file; returns Ok or the failure.
class Filler
{
public:
    virtual ~Filler() = default;
    // Writes the content only. Syncing, closing and removing the file after a failure stay with
    // ReplaceAtomically.
    virtual FileStatus Fill(int fd) = 0;
};

// The byte count after which the next WriteFileAtomically fails; negative
// when no fault is armed.
std::atomic<int64_t> gWriteFaultAfter{-1};

// As a full disk would: part of the data is in, then the write fails for
// want of room.
FileStatus FailAsAFullDisk(int fd, const uint8_t* bytes, size_t size)
{
    WriteAll(fd, bytes, size);
    return StatusFromErrno(ENOSPC);
}

// Holds the caller's pointer without copying, so the bytes must stay valid until the save has
// returned.
class BytesFiller : public Filler
{
public:
    BytesFiller(const uint8_t* bytes, size_t size) : m_bytes(bytes), m_size(size) {}
    FileStatus Fill(int fd) override
    {
        // The exchange reads and disarms the fault in one step, so that a single save fails and
        // the next one works again.
        const int64_t faultAfter = gWriteFaultAfter.exchange(-1);
        if (faultAfter >= 0)
            return FailAsAFullDisk(fd, m_bytes, std::min(m_size, static_cast<size_t>(faultAfter)));
        return WriteAll(fd, m_bytes, m_size) ? FileStatus::Ok : LastError();
    }

private:
    const uint8_t* m_bytes;
    size_t m_size;
};

// Copies in blocks from where the source's read position stands; the source must be open and
// outlive the filler.
class FileFiller : public Filler
{
public:
    explicit FileFiller(File& source) : m_source(source) {}
    FileStatus Fill(int fd) override
    {
        std::vector<uint8_t> buffer(1 << 16);
        for (;;)
        {
            size_t got = 0;
            FileStatus status = m_source.Read(buffer.data(), buffer.size(), got);
            // A read error of the source becomes the result of the save, so the half-filled
            // temporary file is dropped and the target stays.
            if (status != FileStatus::Ok)
                return status;
            // File::Read fills the whole buffer unless the file ends, so zero bytes can only mean
            // the end.
            if (got == 0)
                return FileStatus::Ok;
            const int64_t faultAfter = gWriteFaultAfter.exchange(-1);
            // Capped at the block in hand: with 100000 armed and a first block of 65536 bytes, the
            // fault comes after 65536.
            if (faultAfter >= 0)
                return FailAsAFullDisk(fd, buffer.data(), std::min(got, static_cast<size_t>(faultAfter)));
            if (!WriteAll(fd, buffer.data(), got))
                return LastError();
        }
    }

private:
    File& m_source;
};

// Whether `target` may be replaced by a new file: nothing there, or a file
// the user may write. A folder is AccessDenied, anything else that is no
// file Other, and so is a link that leads nowhere (its folder is away): the
// link stays, never replaced by a plain file. `targetStatus` and `exists`
// tell what stands there.
FileStatus CheckTarget(const std::string& target, struct stat& targetStatus, bool& exists)
{
    // stat follows links, so a link to a regular file counts as that file, and its permissions are
    // the ones handed back.
    exists = ::stat(target.c_str(), &targetStatus) == 0;
    if (!exists)
    {
        struct stat linkStatus;
        if (::lstat(target.c_str(), &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode))
        {
            tLastErrorNumber = ENOENT;
            return FileStatus::NotFound;
        }
        return FileStatus::Ok;
    }
    if (S_ISDIR(targetStatus.st_mode))
    {
        // No system call has failed here, so the number is set by hand for DescribeFileFailure to
        // find.
        tLastErrorNumber = EISDIR;
        return FileStatus::AccessDenied;
    }
    if (!S_ISREG(targetStatus.st_mode))
        return FileStatus::Other;
    // A file the user may not write stays as it is, as an in-place write would.
    if (::access(target.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        return LastError();
    return FileStatus::Ok;
}

// Replaces `target` by a file that `filler` writes, never leaving a partly
// written target behind.
FileStatus ReplaceAtomically(std::string target, Filler& filler, bool ownerOnly = false)
{
    // Neither names a file. This also keeps the name taken by NameOf below from being empty.
    if (target.empty() || target.back() == '/')
        return FileStatus::NotFound;

    struct stat targetStatus;
    bool targetExists = false;
    if (const FileStatus status = CheckTarget(target, targetStatus, targetExists); status != FileStatus::Ok)
        return status;
    if (targetExists)
    {
        // Writing through a link replaces the file it points to, not the link.
        struct stat linkStatus;
        if (::lstat(target.c_str(), &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode))
        {
            char* resolved = ::realpath(target.c_str(), nullptr);
            if (resolved == nullptr)
                return LastError();
            // From here on the target is the real file, so the temporary file is made in that
            // file's folder. A rename works only within one file system, and the link may lead to
            // another.
            target = resolved;
            std::free(resolved);
        }
    }

    const std::string folder = FolderOf(target);
    std::string name = NameOf(target);
    constexpr size_t kNameMax = 255;
    // This is 1 + 1 + 16 + 5 - 1 = 22, the last term being the zero that sizeof counts in ".tmp".
    // Names longer than 233 bytes are cut for the temporary file only; the target keeps its full
    // name.
    constexpr size_t kTempExtra = 1 + 1 + kRandomDigits + sizeof kTemporaryExtension - 1;
    if (name.size() + kTempExtra > kNameMax)
        name.resize(kNameMax - kTempExtra);

    std::string temp;
    int fd = -1;
    // Only a name that is already taken leads to another try with new random digits; other errors
    // end the save at once.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt)
    {
        temp = (folder == "/" ? std::string("/") : folder + "/") + TemporaryName(name);
        // O_EXCL makes sure that no existing file is opened. A private file is created with 0600
        // rather than narrowed later, so that there is no moment in which others could open it.
        // The 0666 of other files is reduced by the user's umask.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            return LastError();
    }
    if (fd < 0)
        return FileStatus::Other;

    // Keep the old file's permissions, unless the file must stay private
    // whatever rights an older copy had.
    if (ownerOnly)
        (void)::fchmod(fd, 0600);
    else if (targetExists)
        (void)::fchmod(fd, targetStatus.st_mode & 07777);

    // The order matters: the content must be on the disk before the rename gives it the target's
    // name, otherwise a crash could leave that name on an empty or partial file.
    FileStatus status = filler.Fill(fd);
    if (status == FileStatus::Ok && ::fsync(fd) != 0)
        status = LastError();
    // Closed after a failure too, but the first error is kept. A close can itself report a write
    // that failed late, and then the rename must not happen.
    if (CloseRetrying(fd) != 0 && status == FileStatus::Ok)
        status = LastError();
    if (status == FileStatus::Ok && ::rename(temp.c_str(), target.c_str()) != 0)
        status = LastError();
    if (status != FileStatus::Ok)
    {
        ::unlink(temp.c_str());
        // A failed write is not the caller's missing file.
        return status == FileStatus::NotFound ? FileStatus::Other : status;
    }
    // The target has been replaced by now: a failure from here means that the new name may not
    // survive a crash, not that the old content is still there.
    return SyncSystemFolder(folder);
}

} // namespace

// False for a path holding "?", "*" or a zero unit, which no system path can stand for; systemPath
// is then left as it was.
bool ToSystemPath(const std::u16string& path, std::string& systemPath)
{
    std::string out;
    out.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i)
    {
        // The surrogate pair is tested before the escape range, because the second half of a pair
        // can lie in that range too. An escape therefore only counts when no high surrogate stands
        // before it. Halves that are neither become U+FFFD.
        char16_t unit = path[i];
        if (unit == u'\\' || unit == u'/')
            out.push_back('/');
        else if (unit == u'?' || unit == u'*' || unit == 0)
            return false;
        else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < path.size() && path[i + 1] >= 0xDC00 &&
                 path[i + 1] <= 0xDFFF)
        {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendUtf8(out,
                       0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (path[i + 1] - 0xDC00));
            ++i;
        }
        else if (unit >= kEscapeBase && unit <= kEscapeBase + 0xFF &&
                 IsEscapedByte(static_cast<unsigned char>(unit - kEscapeBase)))
            out.push_back(static_cast<char>(unit - kEscapeBase));
        else if (unit >= 0xD800 && unit <= 0xDFFF)
            AppendUtf8(out, 0xFFFD);
        else
            AppendUtf8(out, unit);
    }
    systemPath = std::move(out);
    return true;
}

// Works for names that are not UTF-8 as well, so a listing does not lose a file over its name.
// ToSystemPath turns the result back into the same bytes.
std::u16string FromSystemPath(const std::string& systemPath)
{
    std::u16string out;
    out.reserve(systemPath.size());
    for (size_t i = 0; i < systemPath.size();)
    {
        unsigned char byte = static_cast<unsigned char>(systemPath[i]);
        char32_t cp = 0;
        size_t length = DecodeUtf8(systemPath, i, cp);
        if (byte == '/')
            out.push_back(u'\\');
        else if (length == 0 || (length == 1 && IsEscapedByte(byte)))
        {
            // One byte is escaped at a time: FF becomes 0xDCFF, and decoding starts afresh at the
            // next byte. A backslash in a name becomes 0xDC5C, since a plain one would come back
            // as a folder separator.
            out.push_back(static_cast<char16_t>(kEscapeBase + byte));
            length = 1;
        }
        else if (cp >= 0x10000)
        {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
        else
            out.push_back(static_cast<char16_t>(cp));
        i += length == 0 ? 1 : length;
    }
    return out;
}

namespace
{

// Runs a POSIX call (0 on success) on a path's system form: NotFound for a
// path without one, the call's errno as a status when it fails.
template <typename Call> FileStatus OnSystemPath(const std::u16string& path, Call call)
{
    std::string system;
    if (!ToSystemPath(path, system))
        return FileStatus::NotFound;
    // The call must leave errno as it was at its failure, because LastError reads it right after.
    return call(system) == 0 ? FileStatus::Ok : LastError();
}

// The kind and size of an entry from its status (stat or lstat).
template <typename Stat> FileStatus DescribeEntry(const std::u16string& path, EntryInfo& info, Stat stat)
{
    struct stat status;
    const FileStatus result =
        OnSystemPath(path, [&](const std::string& system) { return stat(system, status); });
    if (result != FileStatus::Ok)
        return result;
    // Filled only on success; after a failure the caller's info is unchanged.
    info.kind = KindFromMode(status.st_mode);
    info.size = static_cast<uint64_t>(status.st_size);
    return FileStatus::Ok;
}

} // namespace

// Follows links, so a link reports the kind and size of what it leads to, and one that leads
// nowhere is NotFound.
FileStatus QueryEntry(const std::u16string& path, EntryInfo& info)
{
    return DescribeEntry(path, info,
                         [](const std::string& system, struct stat& status)
                         { return ::stat(system.c_str(), &status); });
}

// Describes the link itself. The trailing slash has to go first, because lstat on "link/" would
// follow the link to its folder.
FileStatus QueryLink(const std::u16string& path, EntryInfo& info)
{
    return DescribeEntry(path, info,
                         [](const std::string& system, struct stat& status)
                         { return ::lstat(WithoutTrailingSlash(system).c_str(), &status); });
}

// An error of this close is lost; a caller that wants to know calls Close first.
File::~File()
{
    if (m_fd >= 0)
        CloseRetrying(m_fd);
}

// An object can be used again: an open file is closed first, and after a failure the object holds
// no file.
FileStatus File::OpenForReading(const std::u16string& path)
{
    if (m_fd >= 0)
        Close();
    std::string system;
    if (!ToSystemPath(path, system))
        return FileStatus::NotFound;
    // Non-blocking, so that a pipe in place of a file cannot stall the open.
    int fd = ::open(system.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return LastError();
    struct stat status;
    // Linux opens a folder for reading without complaint, so folders, pipes and devices have to be
    // turned away here by their kind.
    if (::fstat(fd, &status) == 0 && !S_ISREG(status.st_mode))
    {
        CloseRetrying(fd);
        return S_ISDIR(status.st_mode) ? FileStatus::AccessDenied : FileStatus::Other;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_fd = fd;
    return FileStatus::Ok;
}

FileStatus File::GetSize(uint64_t& size) const
{
    struct stat status;
    if (m_fd < 0 || ::fstat(m_fd, &status) != 0)
        return m_fd < 0 ? FileStatus::Other : LastError();
    size = static_cast<uint64_t>(status.st_size);
    return FileStatus::Ok;
}

// Ok with fewer bytes than asked for means that the file has ended. After a failure, got still
// tells how many bytes arrived before it.
FileStatus File::Read(void* buffer, size_t size, size_t& got)
{
    got = 0;
    if (m_fd < 0)
        return FileStatus::Other;
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (got < size)
    {
        ssize_t count = ::read(m_fd, bytes + got, size - got);
        if (count < 0)
        {
            if (errno == EINTR)
                continue;
            return LastError();
        }
        if (count == 0)
            break;
        got += static_cast<size_t>(count);
    }
    return FileStatus::Ok;
}

FileStatus File::Close()
{
    if (m_fd < 0)
        return FileStatus::Ok;
    int fd = m_fd;
    // Cleared before the close, so that neither a second Close nor the destructor touches the
    // number again, even when the close fails.
    m_fd = -1;
    return CloseRetrying(fd) == 0 ? FileStatus::Ok : LastError();
}

FileStatus WriteFileAtomically(const std::u16string& path, const uint8_t* bytes, size_t size, bool ownerOnly)
{
    std::string system;
    if (!ToSystemPath(path, system))
        return FileStatus::NotFound;
    // A null pointer with size 0 is fine and produces an empty file.
    if (bytes == nullptr && size > 0)
        return FileStatus::Other;
    BytesFiller filler(bytes, size);
    return ReplaceAtomically(system, filler, ownerOnly);
}

void FailNextWriteForTesting(size_t bytesBeforeFault)
{
    // Applies to the next write of content on whichever thread it comes, also that of a copy. With
    // 0 the write fails before a byte is stored.
    gWriteFaultAfter = static_cast<int64_t>(bytesBeforeFault);
}

// Makes the same target checks as a save, without writing anything. The answer holds for this
// moment only; the save itself can still fail.
FileStatus CheckReplaceable(const std::u16string& path)
{
    std::string target;
    if (!ToSystemPath(path, target) || target.empty() || target.back() == '/')
        return FileStatus::NotFound;
    struct stat targetStatus;
    bool exists = false;
    if (const FileStatus status = CheckTarget(target, targetStatus, exists); status != FileStatus::Ok)
        return status;
    // The new file is made beside the target, in the folder the target
    // really lies in.
    std::string folder = FolderOf(target);
    if (exists)
    {
        char* resolved = ::realpath(target.c_str(), nullptr);
        if (resolved == nullptr)
            return LastError();
        folder = FolderOf(resolved);
        std::free(resolved);
    }
    // Creating and renaming an entry needs write and search rights on the folder, whatever the
    // rights of the file in it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return LastError();
    return FileStatus::Ok;
}

// The source is opened first, so a missing source ends the copy before anything is made at the
// target. The source's permissions are not carried over: an existing target keeps its own, a new
// one gets the default.
FileStatus CopyFileAtomically(const std::u16string& from, const std::u16string& to)
{
    File source;
    FileStatus status = source.OpenForReading(from);
    if (status != FileStatus::Ok)
        return status;
    std::string system;
    if (!ToSystemPath(to, system))
        return FileStatus::NotFound;
    FileFiller filler(source);
    return ReplaceAtomically(system, filler);
}

namespace
{

// The system forms of a rename's two paths: NotFound when the source has
// none, Other when the target has none.
FileStatus RenamePaths(const std::u16string& from, const std::u16string& to, std::string& source,
                       std::string& target)
{
    if (!ToSystemPath(from, source))
        return FileStatus::NotFound;
    if (!ToSystemPath(to, target))
        return FileStatus::Other;
    return FileStatus::Ok;
}

} // namespace

// Fails with Exists when something already stands at the target. The folders are not synced here;
// SyncFolder does that separately.
FileStatus RenameNoReplace(const std::u16string& from, const std::u16string& to)
{
    std::string source;
    std::string target;
    if (const FileStatus status = RenamePaths(from, to, source, target); status != FileStatus::Ok)
        return status;

    // The kernel checks and renames in one step, so no other program can put a file at the target
    // in between.
    int result = ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP))
    {
        // The file system cannot refuse an existing target by itself: a hard
        // link fails on one, and the unlink then completes the rename.
        result = ::link(source.c_str(), target.c_str());
        if (result == 0)
        {
            if (::unlink(source.c_str()) != 0)
            {
                // The source could not be removed, so the new link is taken away again and the
                // file keeps its old name only. errno is saved around that, because the second
                // unlink may change it.
                int error = errno;
                ::unlink(target.c_str());
                errno = error;
                result = -1;
            }
        }
        else if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EMLINK)
        {
            // No hard links here (or a folder): check, then rename.
            struct stat status;
            // lstat, so that even a link leading nowhere counts as taken.
            if (::lstat(WithoutTrailingSlash(target).c_str(), &status) == 0)
            {
                errno = EEXIST;
                result = -1;
            }
            else
                result = ::rename(source.c_str(), target.c_str());
        }
    }
    if (result == 0)
        return FileStatus::Ok;
    int error = errno;
    struct stat status;
    // ENOENT does not say which of the two paths was missing. NotFound is kept for a missing
    // source, so the source is looked up again.
    if ((error == ENOENT || error == ENOTDIR) && ::lstat(WithoutTrailingSlash(source).c_str(), &status) == 0)
        return FileStatus::Other; // the source is there; the target's folder is not
    return StatusFromErrno(error);
}

FileStatus RenameReplace(const std::u16string& from, const std::u16string& to)
{
    std::string source;
    std::string target;
    if (const FileStatus status = RenamePaths(from, to, source, target); status != FileStatus::Ok)
        return status;
    if (::rename(source.c_str(), target.c_str()) != 0)
        return LastError();
    // The target's folder goes first, so that the new name is on the disk before the loss of the
    // old one is forced there. When a sync fails, the rename has happened nevertheless.
    FileStatus status = SyncSystemFolder(FolderOf(target));
    if (status == FileStatus::Ok && FolderOf(source) != FolderOf(target))
        status = SyncSystemFolder(FolderOf(source));
    return status;
}

FileStatus MoveFile(const std::u16string& from, const std::u16string& to)
{
    FileStatus status = RenameReplace(from, to);
    // Only a target on another file system leads to the copy below; success and other failures are
    // final.
    if (status != FileStatus::CrossDevice)
        return status;
    status = CopyFileAtomically(from, to);
    if (status != FileStatus::Ok)
        return status;
    std::string source;
    // The result needs no check: RenameReplace has already translated the same path.
    ToSystemPath(from, source);
    // The copy is complete and synced by now, so the content exists at one place at least
    // throughout. When this fails, both files remain.
    if (::unlink(source.c_str()) != 0)
        return LastError();
    return SyncSystemFolder(FolderOf(source));
}

// A link is removed itself, not what it points to. A folder is not removed: Linux answers EISDIR,
// which becomes AccessDenied.
FileStatus DeleteFile(const std::u16string& path)
{
    return OnSystemPath(path, [](const std::string& system) { return ::unlink(system.c_str()); });
}

// Makes one level only: NotFound when the parent is missing, Exists when the name is taken, even
// by a file.
FileStatus MakeFolder(const std::u16string& path)
{
    return OnSystemPath(path, [](const std::string& system) { return ::mkdir(system.c_str(), 0777); });
}

FileStatus RemoveFolder(const std::u16string& path)
{
    std::string system;
    if (!ToSystemPath(path, system))
        return FileStatus::NotFound;
    // Without the slash a link to a folder is seen as a link, so rmdir refuses it with ENOTDIR and
    // the code below can deal with it.
    system = WithoutTrailingSlash(system);
    if (::rmdir(system.c_str()) == 0)
        return FileStatus::Ok;
    int error = errno;
    if (error != ENOTDIR)
        return StatusFromErrno(error);
    struct stat linkStatus;
    if (::lstat(system.c_str(), &linkStatus) != 0)
        return LastError(); // a parent is missing or no folder
    struct stat targetStatus;
    // A link to a folder is treated as a folder, but only the link goes; the folder behind it and
    // its content stay. A link to a file or to nothing falls through to Other.
    if (S_ISLNK(linkStatus.st_mode) && ::stat(system.c_str(), &targetStatus) == 0 &&
        S_ISDIR(targetStatus.st_mode))
        return ::unlink(system.c_str()) == 0 ? FileStatus::Ok : LastError();
    return FileStatus::Other; // a file, not a folder
}

// Entries come in the order the file system gives them. The caller's list is replaced only after a
// complete listing; after an error it is unchanged.
FileStatus ListFolder(const std::u16string& path, std::vector<FolderEntry>& entries)
{
    std::string system;
    if (!ToSystemPath(path, system))
        return FileStatus::NotFound;
    DIR* folder = ::opendir(system.c_str());
    if (folder == nullptr)
        return LastError();
    std::vector<FolderEntry> found;
    FileStatus status = FileStatus::Ok;
    for (;;)
    {
        // readdir returns null both at the end and on an error, and only errno tells them apart,
        // so it has to be cleared before each call.
        errno = 0;
        dirent* entry = ::readdir(folder);
        if (entry == nullptr)
        {
            if (errno != 0)
                status = LastError();
            break;
        }
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        EntryKind kind = EntryKind::Other;
        switch (entry->d_type)
        {
        case DT_REG:
            kind = EntryKind::File;
            break;
        case DT_DIR:
            kind = EntryKind::Folder;
            break;
        case DT_LNK:
            kind = EntryKind::Link;
            break;
        // Some file systems do not tell the kind in the listing, so it is looked up. When that
        // fails too, the entry is still listed, as Other.
        case DT_UNKNOWN:
        {
            struct stat status;
            if (::fstatat(::dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0)
                kind = KindFromMode(status.st_mode);
            break;
        }
        default:
            break;
        }
        found.push_back({FromSystemPath(name), kind});
    }
    ::closedir(folder);
    if (status == FileStatus::Ok)
        entries = std::move(found);
    return status;
}

FileStatus SyncFolder(const std::u16string& path)
{
    std::string system;
    if (!ToSystemPath(path, system))
        return FileStatus::NotFound;
    return SyncSystemFolder(system);
}

namespace
{

// A relative HOME is ignored and the user database asked instead; "/" is the last resort, so the
// result is an absolute path in each case.
std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return WithoutTrailingSlash(home);
    // The strings in entry point into this buffer, so it has to live until the folder has been
    // copied into the result.
    std::vector<char> buffer(16384);
    passwd entry;
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
        result->pw_dir != nullptr && result->pw_dir[0] == '/')
        return WithoutTrailingSlash(result->pw_dir);
    return "/";
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs file, as the XDG tools
// read it: a quoted absolute path or one starting with "$HOME/"; backslash
// escapes the next character; the last such line counts. Empty when none.
std::string ReadDocumentsSetting(const std::string& file, const std::string& home)
{
    std::ifstream in(file);
    std::string result;
    std::string line;
    static const std::string kKey = "XDG_DOCUMENTS_DIR";
    while (std::getline(in, line))
    {
        size_t p = 0;
        const auto skipBlanks = [&]
        {
            while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
                ++p;
        };
        skipBlanks();
        // skipBlanks stops at the end of the line at the latest, so p is a valid start for compare
        // even on an empty line.
        if (line.compare(p, kKey.size(), kKey) != 0)
            continue;
        p += kKey.size();
        skipBlanks();
        // Also rejects longer names that merely begin with the key, since the next character after
        // blanks has to be "=".
        if (p >= line.size() || line[p] != '=')
            continue;
        ++p;
        skipBlanks();
        if (p >= line.size() || line[p] != '"')
            continue;
        ++p;
        std::string value;
        if (line.compare(p, 6, "$HOME/") == 0)
        {
            value = home + "/";
            p += 6;
        }
        else if (line.compare(p, 6, "$HOME\"") == 0)
        {
            value = home;
            // Only five characters are skipped, so p stands on the closing quote and the loop
            // below adds nothing to the home folder.
            p += 5;
        }
        else if (p >= line.size() || line[p] != '/')
            continue;
        while (p < line.size() && line[p] != '"')
        {
            // The backslash is skipped and the next character taken as it is, so an escaped quote
            // becomes part of the value instead of ending it.
            if (line[p] == '\\' && p + 1 < line.size())
                ++p;
            value.push_back(line[p++]);
        }
        result = WithoutTrailingSlash(value);
    }
    return result;
}

void MakeFolders(const std::string& path)
{
    // For "/a/b" this makes "/a" and then "/a/b". The search starts at 1 to pass over the root's
    // slash. Results are ignored, because most parents usually exist already.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1))
    {
        std::string part = slash == std::string::npos ? path : path.substr(0, slash);
        ::mkdir(part.c_str(), 0777);
        if (slash == std::string::npos)
            break;
    }
}

} // namespace

bool IsTemporaryFileName(const std::string& name)
{
    // The tail is 1 + 16 + 5 - 1 = 21 characters: the dot, the digits and ".tmp".
    const size_t tail = 1 + kRandomDigits + sizeof kTemporaryExtension - 1;
    // At least 23 characters: the leading dot, one character of the saved name and the tail. The
    // check also keeps the subtraction below from wrapping around.
    if (name.size() < 1 + 1 + tail || name[0] != '.')
        return false;
    const size_t dot = name.size() - tail;
    if (name[dot] != '.' || name.compare(name.size() - 4, 4, kTemporaryExtension) != 0)
        return false;
    for (size_t i = dot + 1; i < dot + 1 + kRandomDigits; ++i)
    {
        // Lower case only, as RandomSuffix writes it; "A" to "F" mark a file of another origin.
        if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f')))
            return false;
    }
    return true;
}

// Clears away what interrupted saves left behind and returns how many files went. A folder that
// cannot be opened counts as 0, as does one that is itself reached through a link.
uint32_t RemoveStaleTemporaryFiles(const std::u16string& folder, uint32_t minimumAgeSeconds)
{
    std::string system;
    if (!ToSystemPath(folder, system))
        return 0;
    int folderFd = ::open(system.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0)
        return 0;
    // From here the descriptor belongs to the listing, and closedir closes it. Only when this call
    // fails is it still to be closed by hand.
    DIR* listing = ::fdopendir(folderFd);
    if (listing == nullptr)
    {
        ::close(folderFd);
        return 0;
    }
    const time_t now = ::time(nullptr);
    uint32_t removed = 0;
    while (dirent* entry = ::readdir(listing))
    {
        const std::string name = entry->d_name;
        if (!IsTemporaryFileName(name))
            continue;
        // Only a file of our own kind: a link or folder of that name stays,
        // and a save still being written (recent) is left alone.
        struct stat status;
        // Looked up relative to the open folder, so the check and the removal stay in the same
        // folder even if its path is renamed meanwhile. A file dated in the future has a negative
        // age and stays.
        if (::fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode) || now - status.st_mtime < static_cast<time_t>(minimumAgeSeconds))
            continue;
        if (::unlinkat(folderFd, name.c_str(), 0) == 0)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

// Worth asking only after a call on the same thread has failed, since successes do not clear the
// number.
bool LastFailureWasNoRoom()
{
    return tLastErrorNumber == ENOSPC || tLastErrorNumber == EDQUOT;
}

std::string DescribeFileFailure(FileStatus status)
{
    // The usual reason of each kind, for a call that gave no system error of
    // that kind (a name with "?", a folder where a file was asked for).
    static const struct
    {
        FileStatus status;
        int error;
    } kUsual[] = {{FileStatus::NotFound, ENOENT},
                  {FileStatus::AccessDenied, EACCES},
                  {FileStatus::Exists, EEXIST},
                  {FileStatus::NotEmpty, ENOTEMPTY},
                  {FileStatus::CrossDevice, EXDEV}};
    int error = tLastErrorNumber;
    // A number that maps to another status is left over from a different failure. With NotFound
    // asked for and ENOSPC stored, the text of ENOENT is given instead.
    if (error == 0 || StatusFromErrno(error) != status)
    {
        error = 0;
        for (const auto& usual : kUsual)
        {
            if (usual.status == status)
                error = usual.error;
        }
        // Ok and Other have no usual reason, so the text stays empty rather than misleading.
        if (error == 0)
            return {};
    }
    const char* text = ::strerrordesc_np(error);
    return text != nullptr ? text : "error " + std::to_string(error);
}

std::string GetPathForDisplay(const std::u16string& path)
{
    // "?" and "*" cannot reach a system call but are shown as they are.
    std::string shown;
    size_t start = 0;
    // Runs one step past the last unit so that the piece after the last special character is added
    // too: "a?b" is put together from "a", "?" and "b".
    for (size_t i = 0; i <= path.size(); ++i)
    {
        if (i < path.size() && path[i] != u'?' && path[i] != u'*' && path[i] != 0)
            continue;
        std::string piece;
        // Cannot fail here, because the piece holds none of the units that ToSystemPath refuses.
        ToSystemPath(path.substr(start, i - start), piece);
        shown += piece;
        if (i < path.size() && path[i] != 0)
            shown.push_back(static_cast<char>(path[i]));
        start = i + 1;
    }
    if (!shown.empty() && shown[0] == '/')
        return shown;
    // With these arguments getcwd allocates the string itself, hence the free below. When it
    // fails, the path is shown relative.
    char* folder = ::getcwd(nullptr, 0);
    if (folder == nullptr)
        return shown;
    std::string absolute = folder;
    std::free(folder);
    if (absolute.back() != '/')
        absolute.push_back('/');
    return absolute + shown;
}

// Also creates the folder with its parents. Whether that worked is not reported: the path comes
// back either way, and a later file call shows the failure.
std::u16string GetDocumentsFolder()
{
    const std::string home = HomeFolder();
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::string config =
        configHome != nullptr && configHome[0] == '/' ? WithoutTrailingSlash(configHome) : home + "/.config";
    std::string documents = ReadDocumentsSetting(config + "/user-dirs.dirs", home);
    // The root is dropped from the join, so that a home of "/" gives "/Documents" and not
    // "//Documents".
    if (documents.empty())
        documents = (home == "/" ? std::string() : home) + "/Documents";
    MakeFolders(documents);
    return FromSystemPath(documents);
}

} // namespace platform
