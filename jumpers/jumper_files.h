#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/file_reader.h"
#include "core/xml_element.h"

// What the readers of the jumper, player, outfit, bib and part files share.
// These files come from the user's folders, downloads and replays.
namespace jumper_files
{

// No file of these kinds comes near this size; a larger one is taken as
// malformed without being parsed.
constexpr uint32_t kMaxFileSize = 16u * 1024u * 1024u;

// Reads and parses a document through `reader`. A file above kMaxFileSize:
// CMExceptionInvalidFile "Invalid file: " + path; a syntax error:
// CMExceptionInvalidFile "Invalid file: " + path + "\n" + the parser's
// message; the reader's errors pass unchanged.
std::unique_ptr<CMXmlElement> LoadDocument(CMFileReader& reader, const std::u16string& path);
// Parses the bytes `reader` gave for `path`, reporting a syntax error as
// LoadDocument does.
std::unique_ptr<CMXmlElement> ParseDocument(const CMByteBuffer& bytes, const CMFileReader& reader,
                                            const std::u16string& path);

// Runs `read`, which reads the file at `path`, and puts the path into what it
// reports as invalid: any CMExceptionInvalidFile becomes "Invalid file: " +
// path and any CMExceptionInvalidVersion "Invalid version: " + path. Other
// errors pass unchanged.
void ReadNamingThePath(const std::u16string& path, const std::function<void()>& read);

// Whether a name from a file may become one part of a path: a valid file
// name (IsValidFileName) that is not "." or "..", which would name the
// folder itself or its parent.
bool IsUsableFileName(const std::u16string& name);

// Whether the version text is one of the listed ones.
template <size_t N> bool IsListedVersion(std::u16string_view version, const char16_t* const (&versions)[N])
{
    for (const char16_t* listed : versions)
    {
        if (version == listed)
            return true;
    }
    return false;
}

} // namespace jumper_files
