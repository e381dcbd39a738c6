#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_reader.h"

// The packed archive of the program's read-only assets, held whole in memory
// and read by entry name. It is a signed index file, an XML document
//   <resourcelist version="..." file="data file name">
//     <file id="Case\uppercase.xml" offset="..." size="..."/> ...
// and the signed data file it names, whose decoded body starts with the
// version text in UTF-16LE and its 0 unit and holds each entry's bytes at the
// entry's offset. Entry names compare code unit by code unit (case matters);
// when an id is listed twice the first entry stands.
//
// Read-only after construction; no locks.
class CMResourcePack : public CMFileReader
{
public:
    // Opens the index and the data file with a signed-file reader for the
    // archive's public key (hexadecimal texts). Signature and file errors pass
    // out unchanged; see the other constructor for the archive's own checks.
    CMResourcePack(const std::u16string& indexName, const std::u16string& version,
                   const std::u16string& exponentText, const std::u16string& modulusText);

    // Builds the archive from the index and the data file as `reader` returns
    // them (the first constructor passes its signed reader; tests and the fuzz
    // target pass a reader of plain images). Refusals, each leaving nothing:
    // - a root other than "resourcelist": CMExceptionInvalidFile "Invalid file: " + index name;
    // - another "version": CMExceptionInvalidVersion "Invalid version: " + index name;
    // - a "file" child without "id", "offset" or "size": CMExceptionXMLMissingAttribute,
    //   a malformed number: CMExceptionInvalidData;
    // - a data image that does not begin with the version text and its 0
    //   unit: CMExceptionInvalidVersion "Invalid version: " + data file name;
    // - an entry reaching beyond the data image: CMExceptionInvalidFile
    //   "Invalid file: " + data file name.
    CMResourcePack(const std::u16string& indexName, const std::u16string& version, CMFileReader& reader);

    // A copy of the entry's bytes. A name the index does not list:
    // CMExceptionFileNotFound "File not found:\n" + name (no fallback to disk).
    uint32_t Read(const std::u16string& name, CMByteBuffer& out) override;
    // Whether the index lists the name. Never throws.
    bool Exists(const std::u16string& name) override;

    // The entry names in their order (for the data tool's listing).
    std::vector<std::u16string> GetEntryNames() const;

private:
    struct Entry
    {
        uint32_t size;
        uint32_t offset;
    };

    void Build(const std::u16string& indexName, const std::u16string& version, CMFileReader& reader);

    std::map<std::u16string, Entry> m_index;
    CMCountedPtr<CMByteBuffer> m_data;
};
