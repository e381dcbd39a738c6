#pragma once

#include <string>

class CMGlobalHillRecords;

// The path of the standard "Global Hill Records.ghr" in "Hovarin\Hill Records".
std::u16string GetGlobalHillRecordsPath();

// Loads the standard file into the records and remembers its path. A
// missing file gives no records. A damaged file gives no records too; it is
// moved to the first free "Global Hill Records-n.ghr" at once, so that the
// next save never overwrites what may still be recovered, and its message is
// returned (empty otherwise).
std::u16string LoadGlobalHillRecordsFile(CMGlobalHillRecords& records);
