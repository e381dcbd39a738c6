// Arbitrary bytes as the Runtime files the season screen reads: the calendar,
// the three start lists, both result histories, a team and a super team and
// the season settings, split at 0xFF bytes. Then the screen's continue checks
// for the first calendar entries. Every refusal must be a CMException, the
// answer one of the checks' keys, and no check may write a file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "competition/screens/season_screen_checks.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "jumpers/season/calendar.h"
#include "tests/fuzz/fuzz_user_folder.h"

using fuzzfolder::Require;

namespace
{

constexpr const char16_t* kFiles[] = {
    u"Runtime\\Calendar.xml",          u"Runtime\\Individual Start List.xml", u"Runtime\\Team Start List.xml",
    u"Runtime\\Super Team Start List.xml", u"Runtime\\Individual Results.xml", u"Runtime\\Team Results.xml",
    u"Runtime\\Teams\\T.xml",          u"Runtime\\Super Teams\\S.xml",        u"Runtime\\Settings.xml"};

size_t CountFiles()
{
    size_t count = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(fuzzfolder::OnDisk(fuzzfolder::UserPath(u"Runtime"))))
        count += entry.is_regular_file() ? 1 : 0;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzzfolder::UserFolder folder;
    static const std::set<std::u16string> kKeys = {u"",       u"-",      u"WC006", u"WC006X", u"TC006",  u"TC006X",
                                                   u"TC009",  u"TC006B", u"TC006BX", u"TC009B", u"NOQCOMP"};
    for (const char16_t* sub : {u"Runtime", u"Runtime\\Teams", u"Runtime\\Super Teams", u"Runtime\\Ski Jumpers"})
        std::filesystem::create_directories(fuzzfolder::OnDisk(fuzzfolder::UserPath(sub)));
    size_t start = 0;
    for (const char16_t* file : kFiles)
    {
        const std::u16string path = fuzzfolder::UserPath(file);
        std::filesystem::remove(fuzzfolder::OnDisk(path));
        if (start > size)
            continue;
        size_t end = start;
        while (end < size && data[end] != 0xFF)
            ++end;
        // An empty part leaves the file missing, which the checks read as
        // empty.
        if (end > start)
            fuzzfolder::WritePlain(path, data + start, end - start);
        start = end + 1;
    }
    const size_t files = CountFiles();
    try
    {
        CMCalendar calendar;
        LoadRuntimeCalendar(calendar);
    }
    catch (const CMException&)
    {
    }
    for (uint32_t index = 0; index < 3; ++index)
    {
        try
        {
            Require(kKeys.count(CheckNextCompetitionEntrants(index)) == 1);
        }
        catch (const CMException&)
        {
        }
    }
    Require(CountFiles() == files);
    return 0;
}
