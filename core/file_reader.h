#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A byte image handed from a reader or writer to its caller, who owns it.
using CMByteBuffer = std::vector<uint8_t>;

// Turns a name into a freshly read byte image. Loaders take a reader instead
// of opening files themselves, so one loader serves plain files, archive
// entries, signed data files and protected user files alike.
class CMFileReader
{
public:
    virtual ~CMFileReader() = default;

    // Reads the whole file (or archive entry) into `out`, replacing its
    // content, and returns the byte count. Failure is always an exception and
    // leaves `out` untouched.
    virtual uint32_t Read(const std::u16string& name, CMByteBuffer& out) = 0;

    // Whether the name can be read; never throws.
    virtual bool Exists(const std::u16string& name) = 0;

    // Reads as Read does when the result holds at most `maxSize` bytes; else
    // false, with `out` untouched. Readers of files look at the file's size
    // first, so that a file far beyond the bound is never read.
    virtual bool ReadWithin(const std::u16string& name, CMByteBuffer& out, uint32_t maxSize);
};

// Reads files from disk: paths relative to the working folder or absolute.
// Also the base of the signed and protected readers, which replace Read.
class CMPlainFileReader : public CMFileReader
{
public:
    uint32_t Read(const std::u16string& name, CMByteBuffer& out) override;
    bool Exists(const std::u16string& name) override;
    // The file's size is looked at before it is read. What the protected and
    // signed readers make of a file is never longer than the file less its
    // header, so the same look serves them.
    bool ReadWithin(const std::u16string& name, CMByteBuffer& out, uint32_t maxSize) override;
};
