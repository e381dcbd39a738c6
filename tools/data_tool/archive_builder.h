#pragma once

#include <string>
#include <vector>

#include "core/file_reader.h"

namespace datatool
{

// The archive names of the game's program folder.
inline constexpr char16_t kArchiveIndexName[] = u"Data Files\\Resources\\Resource.000";
inline constexpr char16_t kArchiveDataName[] = u"Data Files\\Resources\\Resource.001";
inline constexpr char16_t kArchiveVersion[] = u"HVR4-1.12.3";

// One archive entry: its name in the archive and the file it comes from.
struct CMArchiveInput
{
    std::u16string name;
    std::string path;
};

// Every file below each folder becomes the entry named by its path relative to
// that folder with "\" between the parts. Names starting with "." (editor and
// system files) are skipped, also as folders. The entries come back sorted by
// name; a name found twice (in two folders) or a part holding a "\" throws
// std::runtime_error. A folder that does not exist adds nothing.
std::vector<CMArchiveInput> CollectArchiveEntries(const std::vector<std::string>& folders);

// The plain bodies of the index and the data file: the data body is the
// version text in UTF-16LE with its 0 unit followed by the entries in order;
// the index names `dataName` and lists each entry's offset and size.
void BuildArchiveBodies(const std::vector<CMArchiveInput>& entries, const std::u16string& version,
                        const std::u16string& dataName, CMByteBuffer& indexBody, CMByteBuffer& dataBody);

} // namespace datatool
