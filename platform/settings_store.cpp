/*
 * Keeps named, typed settings in a text file with one quoted name and value on each line.
 * OpenSettingsFile reads the file under a size cap, and ParseSettingsText turns its lines into the
 * list that a CMSettingsFile holds; queries search that list without going back to the file.
 * Writing goes the other way: WriteValues changes a copy of the list, FormatSettingsText makes the
 * whole text from it, and the copy becomes the list only once the file is written. The parser and
 * the formatter must change together, or saved settings can no longer be read.
 */
#include "platform/settings_store.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_system.h"
#include "platform/hex_digits.h"
#include "platform/split_lines.h"
#include "platform/trailing_slash.h"

namespace platform
{
namespace
{

// Folds only A to Z, whatever the locale; other bytes, including those of UTF-8 letters, stay as
// they are.
char LowerCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Makes the lookup key for ParseSettingsText. It must fold exactly as SameName does, or the parser
// and Find would disagree about which names are equal.
std::string LowerCaseName(std::string name)
{
    for (char& c : name)
        c = LowerCase(c);
    return name;
}

bool SameName(const std::string& a, const std::string& b)
{
    // Folding turns one byte into one byte, so names of different lengths can never match.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (LowerCase(a[i]) != LowerCase(b[i]))
            return false;
    }
    return true;
}

// Reads one line of the text form at `pos`; the cursor helpers below share it.
class LineReader
{
public:
    explicit LineReader(const std::string& line) : m_line(line) {}

    void SkipBlanks()
    {
        while (m_pos < m_line.size() && (m_line[m_pos] == ' ' || m_line[m_pos] == '\t'))
            ++m_pos;
    }
    // Moves past blanks even when more text follows, which is how blanks at the end of a line are
    // tolerated.
    bool AtEnd()
    {
        SkipBlanks();
        return m_pos >= m_line.size();
    }
    // Steps forward only on a match and skips no blanks itself, so the caller decides where blanks
    // are allowed.
    bool Take(char c)
    {
        if (m_pos < m_line.size() && m_line[m_pos] == c)
        {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool TakeWord(const char* word)
    {
        size_t length = std::strlen(word);
        // compare shortens the range to what is left of the line, so a tail shorter than the word
        // is simply unequal and nothing is read past the end.
        if (m_line.compare(m_pos, length, word) != 0)
            return false;
        m_pos += length;
        return true;
    }
    // A quoted text with the escapes \\, \" and \xHH.
    bool TakeQuoted(std::string& out)
    {
        if (!Take('"'))
            return false;
        out.clear();
        while (m_pos < m_line.size())
        {
            char c = m_line[m_pos++];
            if (c == '"')
                return true;
            if (c != '\\')
            {
                out.push_back(c);
                continue;
            }
            // A backslash as the last character has nothing to escape, so the text is malformed.
            if (m_pos >= m_line.size())
                return false;
            char e = m_line[m_pos++];
            if (e == '\\' || e == '"')
                out.push_back(e);
            else if (e == 'x' && m_pos + 1 < m_line.size() && HexDigitValue(m_line[m_pos]) >= 0 &&
                     HexDigitValue(m_line[m_pos + 1]) >= 0)
            {
                // The two digits form one byte: \x41 gives 4 * 16 + 1 = 65, the letter A. An x
                // without two digits after it, like any other unknown escape, makes the whole text
                // fail.
                out.push_back(
                    static_cast<char>(HexDigitValue(m_line[m_pos]) * 16 + HexDigitValue(m_line[m_pos + 1])));
                m_pos += 2;
            }
            else
                return false;
        }
        // The line ended before the closing quote.
        return false;
    }
    // One to eight hexadecimal digits.
    bool TakeHexNumber(uint32_t& value)
    {
        size_t start = m_pos;
        value = 0;
        while (m_pos < m_line.size() && m_pos - start < 8 && HexDigitValue(m_line[m_pos]) >= 0)
            value = value * 16 + static_cast<uint32_t>(HexDigitValue(m_line[m_pos++]));
        // Needs at least one digit and no further digit after the eighth, so a number too large
        // for 32 bits is refused rather than cut. "20" gives 2 * 16 + 0 = 32.
        return m_pos > start && (m_pos >= m_line.size() || HexDigitValue(m_line[m_pos]) < 0);
    }
    // Bytes of two hexadecimal digits separated by commas, possibly none.
    bool TakeByteList(std::vector<uint8_t>& out)
    {
        out.clear();
        if (AtEnd())
            return true;
        for (;;)
        {
            SkipBlanks();
            // Each byte needs both digits. This also refuses a comma at the end of the list,
            // because after a comma the loop comes back here and finds no digits.
            if (m_pos + 1 >= m_line.size() || HexDigitValue(m_line[m_pos]) < 0 ||
                HexDigitValue(m_line[m_pos + 1]) < 0)
                return false;
            out.push_back(
                static_cast<uint8_t>(HexDigitValue(m_line[m_pos]) * 16 + HexDigitValue(m_line[m_pos + 1])));
            m_pos += 2;
            if (AtEnd())
                return true;
            // "01,02" gives the bytes 1 and 2, but "0102" fails here: after the first pair neither
            // the end nor a comma follows.
            if (!Take(','))
                return false;
        }
    }

private:
    // Only a reference, so the line must outlive its reader.
    const std::string& m_line;
    // Stays between 0 and the length of the line: every step forward follows a check that the
    // characters are there.
    size_t m_pos = 0;
};

// Takes a quoted name, an equals sign and one of the forms sz, dword or hex. Blanks may stand
// around the equals sign but not between a form's word and its colon. On failure the value may be
// partly filled, so the caller must drop it.
bool ParseValueLine(const std::string& line, SettingValue& value)
{
    LineReader reader(line);
    reader.SkipBlanks();
    if (!reader.TakeQuoted(value.name))
        return false;
    reader.SkipBlanks();
    if (!reader.Take('='))
        return false;
    reader.SkipBlanks();
    if (reader.TakeWord("sz:"))
    {
        std::string text;
        if (!reader.TakeQuoted(text) || !reader.AtEnd())
            return false;
        value.type = kSettingTypeString;
        value.data.assign(text.begin(), text.end());
        // The terminating zero belongs to the stored data and not to the text in the file: "ab"
        // becomes three bytes and an empty text becomes one.
        value.data.push_back(0);
        return true;
    }
    if (reader.TakeWord("dword:"))
    {
        uint32_t word = 0;
        if (!reader.TakeHexNumber(word) || !reader.AtEnd())
            return false;
        value.type = kSettingTypeWord;
        // Lowest byte first, whatever the machine's own order: dword:00000400 is stored as 00 04
        // 00 00. QueryWord and FormatSettingsText put the bytes together in the same order.
        value.data = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                      static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
        return true;
    }
    if (reader.TakeWord("hex"))
    {
        uint32_t type = kSettingTypeBinary;
        // Without parentheses the data is plain binary. The type inside them is hexadecimal too,
        // so hex(10): means type 16.
        if (reader.Take('('))
        {
            if (!reader.TakeHexNumber(type) || !reader.Take(')'))
                return false;
        }
        if (!reader.Take(':'))
            return false;
        // Any type number is accepted, also those of strings and words. This lets a word of the
        // wrong size or a string without its zero survive being saved and read again.
        value.type = type;
        return reader.TakeByteList(value.data);
    }
    return false;
}

// The counterpart of TakeQuoted. Control bytes become escapes, so a line feed inside a value,
// written \x0A, cannot split its line; bytes from 0x80 up go out unchanged, which keeps UTF-8 text
// readable.
void AppendQuoted(std::string& out, const uint8_t* bytes, size_t count)
{
    out.push_back('"');
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t b = bytes[i];
        if (b == '"' || b == '\\')
        {
            out.push_back('\\');
            out.push_back(static_cast<char>(b));
        }
        else if (b < 0x20 || b == 0x7F)
        {
            out += "\\x";
            AppendHexDigits(out, b, 2);
        }
        else
            out.push_back(static_cast<char>(b));
    }
    out.push_back('"');
}

// A text that the sz form can carry: one terminating 0 byte and no other.
bool IsPlainText(const SettingValue& value)
{
    if (value.type != kSettingTypeString || value.data.empty() || value.data.back() != 0)
        return false;
    // The last byte is already known to be zero and is left out. The data a, 0, b, 0 stops at
    // index 1 and is then written in the hex form.
    for (size_t i = 0; i + 1 < value.data.size(); ++i)
    {
        if (value.data[i] == 0)
            return false;
    }
    return true;
}

std::string RawHomeFolder()
{
    const char* home = std::getenv("HOME");
    // A HOME that is empty or relative is passed over, since the result would depend on the
    // working folder. The user database comes next, and the root folder is the last resort.
    if (home != nullptr && home[0] == '/')
        return home;
    struct passwd* entry = ::getpwuid(::getuid());
    if (entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

} // namespace

bool ParseSettingsText(const std::string& text, std::vector<SettingValue>& values)
{
    values.clear();
    // Where each name (in lower case) is in `values`, so that a later line
    // for a name finds the earlier one at once.
    std::unordered_map<std::string, size_t> positions;
    // One bad line does not stop the reading. The good lines are still collected, and the false
    // result tells OpenSettingsFile to mark the settings as damaged.
    bool intact = true;
    for (const std::string& line : SplitLines(text))
    {
        size_t first = line.find_first_not_of(" \t");
        // Blank lines, comments and section headings carry no value and do not count as damage.
        // Names under different headings share one list.
        if (first == std::string::npos || line[first] == ';' || line[first] == '#' || line[first] == '[')
            continue;
        SettingValue value;
        if (!ParseValueLine(line, value))
        {
            intact = false;
            continue;
        }
        // values.size() is the index the new value will get if it is appended. For a name already
        // known, emplace changes nothing and returns the entry with the earlier index.
        auto [found, isNew] = positions.emplace(LowerCaseName(value.name), values.size());
        if (isNew)
        {
            values.push_back(std::move(value));
            continue;
        }
        // The later line wins but keeps the place and the spelling of the first: "Width" followed
        // by "WIDTH" leaves one value named "Width" with the second line's data.
        SettingValue& existing = values[found->second];
        existing.type = value.type;
        existing.data = std::move(value.data);
    }
    return intact;
}

// Writes nothing but the values after its own heading, so comments and sections of a file that was
// read do not come back when it is saved.
std::string FormatSettingsText(const std::vector<SettingValue>& values)
{
    std::string out = "; Settings of Hovarin, written by its setup program.\n";
    for (const SettingValue& value : values)
    {
        AppendQuoted(out, reinterpret_cast<const uint8_t*>(value.name.data()), value.name.size());
        out.push_back('=');
        if (IsPlainText(value))
        {
            out += "sz:";
            AppendQuoted(out, value.data.data(), value.data.size() - 1);
        }
        else if (value.type == kSettingTypeWord && value.data.size() == 4)
        {
            // The highest byte is widened before the shift because a byte of 0x80 or more moved up
            // 24 places does not fit a signed int. The bytes 00 04 00 00 give 0x400, written as
            // 00000400.
            uint32_t word = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                            (static_cast<uint32_t>(value.data[3]) << 24);
            out += "dword:";
            AppendHexDigits(out, word, 8);
        }
        else
        {
            // Takes whatever the two shorter forms cannot carry: other types, strings without a
            // single closing zero, and words that are not four bytes long.
            out += "hex(";
            std::string type;
            AppendHexDigits(type, value.type, 8);
            size_t nonZero = type.find_first_not_of('0');
            // Leading zeros are dropped, so 00000010 becomes 10. A type of zero keeps one digit,
            // because the parser refuses empty parentheses.
            out += nonZero == std::string::npos ? "0" : type.substr(nonZero);
            out += "):";
            for (size_t i = 0; i < value.data.size(); ++i)
            {
                if (i > 0)
                    out.push_back(',');
                AppendHexDigits(out, value.data[i], 2);
            }
        }
        out.push_back('\n');
    }
    return out;
}

SettingValue MakeStringSetting(const std::string& name, const std::string& text)
{
    SettingValue value{name, kSettingTypeString, std::vector<uint8_t>(text.begin(), text.end())};
    value.data.push_back(0);
    return value;
}

SettingValue MakeWordSetting(const std::string& name, uint32_t word)
{
    return SettingValue{name,
                        kSettingTypeWord,
                        {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                         static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)}};
}

std::string GetConfigFolder()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute path counts; an empty or relative one is ignored in favour of the home
    // folder.
    if (configHome != nullptr && configHome[0] == '/')
        return WithoutTrailingSlash(configHome);
    std::string home = RawHomeFolder();
    // A home of "/" is replaced by an empty text, so the result is "/.config" and not "//.config".
    return (home == "/" ? std::string() : WithoutTrailingSlash(home)) + "/.config";
}

std::string GetSettingsFilePath(const std::string& folder)
{
    return GetConfigFolder() + "/" + folder + "/settings.conf";
}

// Makes each missing folder from the top down. For "/a/b/c" the search starts after the first
// slash, so the folders tried are "/a", "/a/b" and "/a/b/c". New ones are open to their owner
// alone.
bool MakeFolderPath(const std::string& path)
{
    if (path.empty())
    {
        errno = ENOENT;
        return false;
    }
    size_t pos = 1;
    for (;;)
    {
        size_t slash = path.find('/', pos);
        std::string part = path.substr(0, slash);
        // EEXIST only says that something has this name, perhaps a plain file. That is why the
        // finished path is looked at once more after the loop.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
        pos = slash + 1;
    }
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return false;
    // errno tells the caller why.
    if (!S_ISDIR(status.st_mode))
    {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

} // namespace platform

using platform::SettingValue;

CMSettingsFile::CMSettingsFile(std::string filePath) : m_filePath(std::move(filePath)) {}

CMSettingsFile::~CMSettingsFile() = default;

// The pointer leads into m_values, so it must not be kept across a successful WriteValues, which
// replaces the list.
const SettingValue* CMSettingsFile::Find(const std::string& name) const
{
    for (const SettingValue& value : m_values)
    {
        if (platform::SameName(value.name, name))
            return &value;
    }
    return nullptr;
}

// Tells a missing name from one that cannot be used, and sets the output only when the answer is
// Ok.
CMSettingsFile::ReadStatus CMSettingsFile::QueryWord(const std::string& name, uint32_t& out) const
{
    const SettingValue* value = Find(name);
    if (value == nullptr)
        return ReadStatus::Missing;
    // Damage counts for the whole file: after one unreadable line even values that were parsed
    // correctly are refused.
    if (m_damaged || value->type != platform::kSettingTypeWord)
        return ReadStatus::WrongType;
    if (value->data.size() != 4)
        return ReadStatus::WrongSize;
    out = value->data[0] | (value->data[1] << 8) | (value->data[2] << 16) |
          (static_cast<uint32_t>(value->data[3]) << 24);
    return ReadStatus::Ok;
}

CMSettingsFile::ReadStatus CMSettingsFile::QueryString(const std::string& name, std::string& out) const
{
    const SettingValue* value = Find(name);
    if (value == nullptr)
        return ReadStatus::Missing;
    if (m_damaged || value->type != platform::kSettingTypeString)
        return ReadStatus::WrongType;
    if (value->data.empty())
        return ReadStatus::WrongSize;
    // Reads up to the first zero, or to the end of the data when there is none. The data a, 0, b
    // gives "a", a lone zero gives an empty text, and no data at all was refused above.
    size_t length = 0;
    while (length < value->data.size() && value->data[length] != 0)
        ++length;
    out.assign(reinterpret_cast<const char*>(value->data.data()), length);
    return ReadStatus::Ok;
}

// Folds every kind of failure into false and leaves the caller's variable alone, so a default set
// beforehand survives. ReadString does the same.
bool CMSettingsFile::ReadDword(const std::string& name, uint32_t* value) const
{
    uint32_t read = 0;
    if (value == nullptr || QueryWord(name, read) != ReadStatus::Ok)
        return false;
    *value = read;
    return true;
}

bool CMSettingsFile::ReadString(const std::string& name, std::string* value) const
{
    std::string read;
    if (value == nullptr || QueryString(name, read) != ReadStatus::Ok)
        return false;
    *value = std::move(read);
    return true;
}

// Says only that the name is present; reading it may still fail because of its type, its size or
// damage.
bool CMSettingsFile::HasValue(const std::string& name) const
{
    return Find(name) != nullptr;
}

bool CMSettingsFile::WriteDword(const std::string& name, uint32_t value)
{
    return WriteValues({platform::MakeWordSetting(name, value)});
}

bool CMSettingsFile::WriteString(const std::string& name, const std::string& text)
{
    return WriteValues({platform::MakeStringSetting(name, text)});
}

bool CMSettingsFile::WriteValue(const std::string& name, uint32_t type, const std::vector<uint8_t>& data)
{
    return WriteValues({SettingValue{name, type, data}});
}

bool CMSettingsFile::WriteValues(const std::vector<SettingValue>& changes, std::string* problem)
{
    // Works on a copy so that a failed write leaves the list in memory as it was. All changes go
    // out in one file write, so they take effect together or not at all.
    std::vector<SettingValue> values = m_values;
    for (const SettingValue& change : changes)
    {
        SettingValue* target = nullptr;
        // The search covers values appended by earlier changes of the same call, so a name given
        // twice ends up as one value holding the later data.
        for (SettingValue& value : values)
        {
            if (platform::SameName(value.name, change.name))
                target = &value;
        }
        if (target == nullptr)
            values.push_back(change);
        else
        {
            // The stored spelling of the name is kept, even when the change spells it with other
            // capitals.
            target->type = change.type;
            target->data = change.data;
        }
    }
    const std::string text = platform::FormatSettingsText(values);
    const platform::FileStatus status = platform::WriteFileAtomically(
        platform::FromSystemPath(m_filePath), reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (status != platform::FileStatus::Ok)
    {
        if (problem != nullptr)
            *problem = platform::DescribeFileFailure(status);
        return false;
    }
    m_values = std::move(values);
    return true;
}

namespace
{

enum class FileRead
{
    Ok,
    Missing,
    Unusable // not a regular file, over the size cap, or a read error
};

std::string SystemReason(int error)
{
    const char* text = ::strerrordesc_np(error);
    // strerrordesc_np gives null for a number it does not know; 9999 would then read "error 9999".
    return text != nullptr ? text : "error " + std::to_string(error);
}

// What stands at the path instead of a settings file, or empty for a regular
// file within the size cap.
std::string DescribeUnusableEntry(const struct stat& status)
{
    const char* what = nullptr;
    if (S_ISDIR(status.st_mode))
        what = "A folder";
    else if (S_ISFIFO(status.st_mode))
        what = "A pipe";
    else if (S_ISSOCK(status.st_mode))
        what = "A socket";
    else if (!S_ISREG(status.st_mode))
        what = "A device";
    if (what != nullptr)
        return std::string(what) + " stands where the settings file should be.";
    // The cap itself is still allowed; one byte more is too large. The read loop in
    // ReadSettingsFile draws the same line.
    if (static_cast<uint64_t>(status.st_size) > platform::kMaxSettingsFileBytes)
        return platform::kSettingsFileTooLarge;
    return {};
}

// Reads a settings file without ever blocking on it: what is no regular file
// (a pipe, a device) is refused by its status, without being opened, and a
// file over the cap without being read. `problem` tells why a file is
// unusable.
FileRead ReadSettingsFile(const std::string& filePath, std::string& text, std::string& problem)
{
    struct stat status;
    // stat follows links, so a link to a regular file is judged by its target and reads like the
    // file itself.
    if (::stat(filePath.c_str(), &status) != 0)
    {
        const int error = errno;
        // A link whose target is away (a folder not mounted, moved) is the
        // user's way of keeping the settings elsewhere: never taken for a
        // missing file that a plain one may replace.
        if (error == ENOENT && ::lstat(filePath.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
        {
            problem = platform::kSettingsLinkLeadsNowhere;
            return FileRead::Unusable;
        }
        if (error == ENOENT)
            return FileRead::Missing;
        problem = SystemReason(error);
        return FileRead::Unusable;
    }
    problem = DescribeUnusableEntry(status);
    if (!problem.empty())
        return FileRead::Unusable;
    // Non-blocking and looked at again once open: a pipe put in the file's
    // place since the look above is refused without a wait.
    int fd = ::open(filePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        // The file may have been removed since the look above, which counts as missing just as if
        // it had never been there.
        if (errno == ENOENT)
            return FileRead::Missing;
        problem = SystemReason(errno);
        return FileRead::Unusable;
    }
    // fstat asks about the file that was opened, whatever the path may lead to by now.
    if (::fstat(fd, &status) != 0)
        problem = SystemReason(errno);
    else
        problem = DescribeUnusableEntry(status);
    char buffer[4096];
    // A problem found by fstat skips the loop but still reaches the close below, so the descriptor
    // is released on each way out.
    while (problem.empty())
    {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            problem = SystemReason(errno);
        // Zero means the end of the file, and a negative result has already set the problem; both
        // end the reading.
        if (got <= 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
        // The file may grow while it is read.
        if (text.size() > platform::kMaxSettingsFileBytes)
            problem = platform::kSettingsFileTooLarge;
    }
    ::close(fd);
    return problem.empty() ? FileRead::Ok : FileRead::Unusable;
}

} // namespace

// The answer depends on what stands at the path and on `create`. A reader gets null for a missing
// file and a damaged object for an unusable one; a writer gets an empty object for a missing file
// and null for an unusable one. `problem` is set only where a writer gets null, and may itself be
// null.
std::unique_ptr<CMSettingsFile> OpenSettingsFile(const std::string& filePath, bool create,
                                                 std::string* problem)
{
    std::string text;
    std::string reason;
    std::unique_ptr<CMSettingsFile> key(new CMSettingsFile(filePath));
    switch (ReadSettingsFile(filePath, text, reason))
    {
    case FileRead::Ok:
        // Damaged settings are still returned, with the values that could be read.
        key->m_damaged = !platform::ParseSettingsText(text, key->m_values);
        return key;
    case FileRead::Missing:
    {
        if (!create)
            return nullptr;
        size_t slash = filePath.rfind('/');
        // Only the folder is made here; the file itself first appears with a successful write. A
        // path without a slash, or directly under the root, needs no folder.
        if (slash != std::string::npos && slash > 0 && !platform::MakeFolderPath(filePath.substr(0, slash)))
        {
            if (problem != nullptr)
                *problem = SystemReason(errno);
            return nullptr;
        }
        return key;
    }
    case FileRead::Unusable:
        break;
    }
    // Something is there that is no readable settings file: for a reader it
    // is damaged settings, never missing ones; a writer must not replace it.
    if (create)
    {
        if (problem != nullptr)
            *problem = reason;
        return nullptr;
    }
    // The reader's object holds no values but carries the damage mark and the reason, so this case
    // can be told from a file that is simply empty.
    key->m_damaged = true;
    key->m_problem = reason;
    return key;
}

// Opens for reading: null means that no settings have been saved, and nothing is made on disk.
std::unique_ptr<CMSettingsFile> OpenSettingsKey(const std::string& folder)
{
    return OpenSettingsFile(platform::GetSettingsFilePath(folder), false);
}

std::unique_ptr<CMSettingsFile> CreateSettingsKey(const std::string& folder, std::string* problem)
{
    return OpenSettingsFile(platform::GetSettingsFilePath(folder), true, problem);
}
