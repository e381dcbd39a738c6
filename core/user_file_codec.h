#pragma once

#include <cstdint>
#include <string>

#include "core/file_reader.h"
#include "core/file_writer.h"
#include "core/keystream.h"

// Protected files of the user folder: a 256-byte header (bytes 0 to 15 the MD5
// of the plain body, least significant byte first; the rest zero) followed by
// the body scrambled with the keystream of digest XOR binding XOR key. The
// key is the MD5 of a key text; the binding is the MD5 of the file's path
// below the user folder, so a file copied elsewhere no longer opens.
//
// The binding of a relative path R is the MD5 of one of two forms: narrow, the
// binding prefix followed by R in the ANSI code page; wide, R's UTF-16LE code
// units. Writers take the narrow form when R is plain ASCII and the wide form
// otherwise; readers try the narrow form first, then the wide one.
//
// Codec objects hold only their key and binding prefix.

// The user folder's prefix that the binding leaves out: the documents folder,
// "Hovarin" and a backslash.
std::u16string GetUserFolderPrefix();
// The path below the user folder: the path without as many leading characters
// as the prefix has. A path shorter than the prefix is taken whole.
std::u16string GetUserFileRelativePath(const std::u16string& path);

// The two binding forms of a relative path.
CMKey128 ComputeNarrowBinding(const std::string& bindingPrefix, const std::u16string& relativePath);
CMKey128 ComputeWideBinding(const std::u16string& relativePath);
// Whether the writer binds the path in its narrow form (plain ASCII).
bool UsesNarrowBinding(const std::u16string& relativePath);

class CMUserFileReader : public CMPlainFileReader
{
public:
    // `bindingPrefix`: the narrow text that leads the narrow binding form.
    CMUserFileReader(const std::u16string& keyText, std::string bindingPrefix);

    // Loads the file (FileLoad's errors pass through) and decodes it bound to
    // its path. A file too short, damaged, moved or written with another key:
    // CMExceptionInvalidFile "Invalid file: " + path; `out` stays untouched.
    uint32_t Read(const std::u16string& path, CMByteBuffer& out) override;

    // Decodes a file image bound to a path below the user folder. False, with
    // `out` untouched, when the image fails its checks under both forms.
    bool Decode(const std::u16string& relativePath, const uint8_t* bytes, uint32_t size,
                CMByteBuffer& out) const;

private:
    CMKey128 m_key;
    std::string m_bindingPrefix;
};

class CMUserFileWriter : public CMFileWriter
{
public:
    CMUserFileWriter(const std::u16string& keyText, std::string bindingPrefix);

    // Encodes all `size` bytes (a trailing NUL stays in the body), saves the
    // file (FileSave's errors pass through) and, when asked, hands a copy of
    // the whole encoded file; returns size + 256. The path is the binding, so
    // an empty path cannot be written: CMExceptionFileSave.
    uint32_t Write(const std::u16string& path, const uint8_t* bytes, uint32_t size,
                   CMByteBuffer* copy) override;

    // The encoded image of the bytes bound to a path below the user folder.
    void Encode(const std::u16string& relativePath, const uint8_t* bytes, uint32_t size,
                CMByteBuffer& out) const;

    // Whether the files it writes may be read and written by their owner only
    // (files that hold a secret); off for a new writer. A copy of the global
    // writer with this on serves such files.
    void SetOwnerOnly(bool on) { m_ownerOnly = on; }

private:
    CMKey128 m_key;
    std::string m_bindingPrefix;
    bool m_ownerOnly = false;
};

// Shared by the protected and the scrambled codecs: the header and body for
// a key already combined with the binding (or none), and the check.
namespace protected_file
{

constexpr uint32_t kHeaderSize = 256;

// header(digest) + body scrambled with digest XOR `key`.
void Encode(const CMKey128& key, const uint8_t* bytes, uint32_t size, CMByteBuffer& out);
// The plain body when the image decodes under `key` (header XOR key), else false.
bool TryDecode(const CMKey128& key, const uint8_t* bytes, uint32_t size, CMByteBuffer& out);

} // namespace protected_file
