#pragma once

#include <cstdint>
#include <string>

class CMUserFileReader;
class CMUserFileWriter;

// What the two hill record files share.
namespace record_file
{

// The version both files are written with; a file of another version loads
// as empty.
constexpr char16_t kVersion[] = u"HVR4-1.0.0";

// The program's protected user-file reader and writer; null ones (before the
// start-up made them) throw CMExceptionNullPointer.
CMUserFileReader& UserFileReader();
CMUserFileWriter& UserFileWriter();

// A file of another version that was loaded as empty is kept: before the
// first save to its path it is renamed to the first free "name-n" path
// (MakeUniquePathWithDash). `otherVersionPath` is the path such a load
// remembered (empty: none); it is cleared once the file is moved or gone.
// Rename errors pass out, so nothing overwrites the file.
void MoveAsideBeforeSave(std::u16string& otherVersionPath, const std::u16string& path);

// A server number of a record file: the value of plain decimal digits
// exactly; other number texts as a float truncated toward zero (limited to
// 0 ... 2^32 - 1). A text that is no number throws TextToFloat's
// CMExceptionInvalidData.
uint32_t ReadRecordNumber(const char16_t* text);

} // namespace record_file
