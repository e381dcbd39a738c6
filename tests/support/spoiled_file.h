#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/support/temp_folder.h"

namespace hvr4test
{

// The ways a file a list's row opens turns out unreadable, each with the key
// of the text that tells the player so and of the few words its row shows.
enum class Spoil
{
    kCutInHalf,
    kFolder,
    kPipe,
    kNoAccess
};

struct SpoilCase
{
    Spoil spoil;
    const char16_t* key;
    const char* name;
    const char16_t* rowKey;
};

inline constexpr SpoilCase kSpoilCases[] = {
    {Spoil::kCutInHalf, u"RDBAD", "cut in half", u"RDROWBAD"},
    {Spoil::kFolder, u"RDDIR", "folder", u"RDROWDIR"},
    {Spoil::kPipe, u"RDNOFILE", "pipe", u"RDROWNOFILE"},
    {Spoil::kNoAccess, u"RDNOACCESS", "no read permission", u"RDROWNOACCESS"}};

// What stands at a path, as far as a test can tell that nothing changed it:
// its kind, its bytes when it is a file.
inline std::string Snapshot(const std::filesystem::path& path)
{
    const auto status = std::filesystem::symlink_status(path);
    std::string shot = std::to_string(static_cast<int>(status.type())) + ":" +
                       std::to_string(static_cast<int>(status.permissions()));
    if (status.type() == std::filesystem::file_type::regular &&
        (status.permissions() & std::filesystem::perms::owner_read) != std::filesystem::perms::none)
    {
        std::ifstream in(path, std::ios::binary);
        shot.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return shot;
}

// Every entry below `folder` by its relative path, as Snapshot sees it.
inline std::map<std::string, std::string> SnapshotFolder(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        entries[std::filesystem::relative(entry.path(), folder).string()] = Snapshot(entry.path());
    return entries;
}

// Makes the file at `path` unreadable that way; false when the system
// refuses (no pipes) or the permissions do not bind this process.
inline bool SpoilFile(const std::filesystem::path& path, Spoil spoil)
{
    switch (spoil)
    {
    case Spoil::kCutInHalf:
    {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
        return true;
    }
    case Spoil::kFolder:
        std::filesystem::remove(path);
        return std::filesystem::create_directory(path);
    case Spoil::kPipe:
        std::filesystem::remove(path);
        return MakePipe(path);
    case Spoil::kNoAccess:
        std::filesystem::permissions(path, std::filesystem::perms::none);
        return !std::ifstream(path).is_open();
    }
    return false;
}

// Gives a file spoiled by kNoAccess its rights back, so that its folder can
// be removed.
inline void UnspoilAccess(const std::filesystem::path& path)
{
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored))
        std::filesystem::permissions(
            path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ignored);
}

// Puts `bytes` back as the file at `path`, whatever stood there.
inline void MendFile(const std::filesystem::path& path, const std::string& bytes)
{
    UnspoilAccess(path);
    std::filesystem::remove_all(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace hvr4test
