#pragma once

// A list entry's file made unreadable in each of the ways a player's folder
// can hold it, for the tests of the lists that open teams and cups.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/frontend/screens_fixture.h"
#include "tests/support/temp_folder.h"

namespace unreadtest
{

enum class Cause
{
    kCut,
    kFolder,
    kPipe,
    kNoRead
};

struct CauseCase
{
    const char* name;
    Cause cause;
    // The few words of the row, and the player's message outside a season.
    const char16_t* rowKey;
    const char16_t* messageKey;
};

inline const CauseCase kCauses[] = {
    {"cut in half", Cause::kCut, u"RDROWBAD", u"RDBAD"},
    {"a folder in its place", Cause::kFolder, u"RDROWDIR", u"RDDIR"},
    {"a pipe in its place", Cause::kPipe, u"RDROWNOFILE", u"RDNOFILE"},
    {"no read permission", Cause::kNoRead, u"RDROWNOACCESS", u"RDNOACCESS"},
};

// Makes the file at `path` unreadable as `cause` says; false when this
// process reads it all the same (permissions that do not bind it).
inline bool Spoil(const std::filesystem::path& path, Cause cause)
{
    namespace fs = std::filesystem;
    const std::string bytes = fetest::ReadBytes(path);
    switch (cause)
    {
    case Cause::kCut:
        fetest::WriteBytes(path, bytes.substr(0, bytes.size() / 2));
        return true;
    case Cause::kFolder:
        fs::remove(path);
        fs::create_directory(path);
        return true;
    case Cause::kPipe:
        fs::remove(path);
        return hvr4test::MakePipe(path);
    case Cause::kNoRead:
        fs::permissions(path, fs::perms::none);
        return !std::ifstream(path).is_open();
    }
    return false;
}

// Puts `bytes` back as the file at `path`, whatever stood there.
inline void Mend(const std::filesystem::path& path, const std::string& bytes)
{
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, ignored);
    fs::remove_all(path);
    fetest::WriteBytes(path, bytes);
}

// Every entry below `folder`: a file's bytes (or, unreadable, its
// permissions and size), a folder or anything else by its kind.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        std::string& seen = entries[fs::relative(entry.path(), folder).string()];
        const fs::file_status status = entry.symlink_status();
        if (fs::is_directory(status))
            seen = "<folder>";
        else if (!fs::is_regular_file(status))
            seen = "<other>";
        else if (!std::ifstream(entry.path()).is_open())
            seen = "<unread " + std::to_string(static_cast<int>(status.permissions())) + " " +
                   std::to_string(fs::file_size(entry.path())) + ">";
        else
            seen = fetest::ReadBytes(entry.path());
    }
    return entries;
}

} // namespace unreadtest
