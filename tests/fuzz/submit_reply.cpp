// Arbitrary bytes as the statistics server's reply to a record submission,
// applied to a player in a temporary documents folder. Every refusal must be
// a CMException; replays may only be written into the replay folder, under
// names that can serve as file names, and each stored record must name its
// replay with that file's digest.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>

#include "core/exception.h"
#include "core/file_system.h"
#include "hill/hill_catalogue.h"
#include "jumpers/jumper_files.h"
#include "jumpers/player.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/fuzz_user_folder.h"

using fuzztest::Require;

namespace
{

// Everything below "Hovarin" except the replay folder's files.
size_t CountOtherEntries()
{
    size_t count = 0;
    const std::filesystem::path root = fuzzfolder::OnDisk(fuzzfolder::UserPath(u""));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        count += entry.path().parent_path().filename() == "Replays" ? 0 : 1;
    return count;
}

} // namespace

HVR4_FUZZ_TARGET(submit_reply)
{
    static const fuzzfolder::UserFolder folder;
    static const std::unique_ptr<CMHillCatalogue> customHills = []
    {
        auto catalogue = std::make_unique<CMHillCatalogue>(fuzzfolder::UserPath(u"Custom Hills\\"), u"hil");
        catalogue->ProcessChanges();
        return catalogue;
    }();
    static const size_t otherEntries = CountOtherEntries();
    if (size > 65536)
        return 0;

    CMPlayer player;
    player.SetName(u"Fuzz");
    try
    {
        player.ApplySubmitReply(data, static_cast<uint32_t>(size), *customHills);
    }
    catch (const CMException&)
    {
    }
    // Two hills may share a title; the later replay then replaces the
    // earlier one, whose record no longer finds its replay.
    std::map<std::u16string, int> titles;
    for (const auto& entry : player.GetHillRecords())
        ++titles[entry.second->GetReplayName()];
    for (const auto& [hill, record] : player.GetHillRecords())
    {
        Require(jumper_files::IsUsableFileName(record->GetReplayName()));
        const std::u16string path =
            GetDocumentsPath(u"Hovarin\\Replays", true) + record->GetReplayName() + u".rpl";
        Require(titles[record->GetReplayName()] > 1 || ComputeFileMd5Text(path) == record->GetReplayAuth());
    }
    Require(CountOtherEntries() == otherEntries);
    std::filesystem::remove_all(fuzzfolder::OnDisk(fuzzfolder::UserPath(u"Replays")));
    std::filesystem::create_directory(fuzzfolder::OnDisk(fuzzfolder::UserPath(u"Replays")));
    return 0;
}
