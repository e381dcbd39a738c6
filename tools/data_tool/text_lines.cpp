/*
 * Reads and writes whole files, and cuts source texts into numbered meaningful lines.
 * ReadSourceLines builds on ReadWholeFile and leaves the splitting to the platform code. Failures
 * to read or write are thrown as std::runtime_error with the path.
 */
#include "tools/data_tool/text_lines.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/file_system.h"
#include "platform/split_lines.h"

namespace datatool
{

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    // The stream was opened at its end, so tellg gives the size; the seek back to the start must
    // come before the read.
    std::string bytes(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return bytes;
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    namespace fs = std::filesystem;
    const fs::path target(path);
    // A device or pipe (/dev/stdout) is written through, never replaced.
    const fs::file_status status = fs::status(target);
    // fs::status follows links, so a link to a device counts as a device. A target that does not
    // exist yet goes on to the atomic save.
    if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status))
    {
        std::ofstream out(target, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + path);
        return;
    }
    if (target.has_parent_path())
        fs::create_directories(target.parent_path());
    // The game's own atomic save: a crash leaves the old file or the new one,
    // and at most a temporary file that the game's start removes later.
    const platform::FileStatus written = platform::WriteFileAtomically(
        platform::FromSystemPath(path), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (written != platform::FileStatus::Ok)
        throw std::runtime_error("cannot write " + path + ": " + platform::DescribeFileFailure(written));
}

std::vector<CMSourceLine> ReadSourceLines(const std::string& path)
{
    std::string text = ReadWholeFile(path);
    // The mark must go before splitting, or the first line would not be recognised as a comment or
    // matched by its key.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    std::vector<CMSourceLine> lines;
    size_t number = 0;
    for (std::string& line : platform::SplitLines(text))
    {
        // Counts skipped lines too, so messages match an editor: "# note", a blank line and
        // "a<TAB>b" yield one entry with number 3.
        ++number;
        // The blank test comes first, so line[0] is read only when a character exists. A "#" after
        // leading spaces does not start a comment.
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#')
            continue;
        lines.push_back({number, std::move(line)});
    }
    return lines;
}

} // namespace datatool
