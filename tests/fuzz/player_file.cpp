// Arbitrary bytes as a player file through the protected reader into
// CMPlayer::Load. With an odd first byte the rest is the body of a correctly
// protected file, so that it reaches the XML reader; otherwise the bytes are
// the file image itself. A refused file must leave the profile as it was; a
// read one must save and read back alike.
#include <cstddef>
#include <cstdint>

#include "core/exception.h"
#include "jumpers/player.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/fuzz_user_folder.h"

using fuzztest::Require;

HVR4_FUZZ_TARGET(player_file)
{
    static fuzzfolder::UserFolder folder;
    folder.Empty();
    if (size == 0 || size > 65536)
        return 0;
    const std::u16string path = fuzzfolder::UserPath(u"Players\\Fuzz.plr");
    if (data[0] % 2 == 1)
    {
        CMByteBuffer image;
        folder.Writer().Encode(GetUserFileRelativePath(path), data + 1, static_cast<uint32_t>(size - 1),
                               image);
        fuzzfolder::WritePlain(path, image.data(), image.size());
    }
    else
        fuzzfolder::WritePlain(path, data, size);

    CMPlayer player;
    player.SetName(u"Before");
    player.SetCameraZoom(3, 7.0f);
    player.AddJumpStatistics(u"Kept", true, 100.0f, 50.0f, false);
    try
    {
        player.Load(path);
    }
    catch (const CMException&)
    {
        Require(player.GetName() == u"Before" && player.GetFilePath().empty());
        Require(player.GetCameraZoom(3) == 7.0f && player.FindStatistics(u"Kept") != nullptr);
        return 0;
    }
    Require(player.GetFilePath() == path && player.GetCamera() < CMPlayer::kCameraCount);

    const std::u16string copy = fuzzfolder::UserPath(u"Players\\Copy.plr");
    player.SaveAs(copy);
    CMPlayer back;
    back.Load(copy);
    Require(back.GetName() == player.GetName() && back.GetPassword() == player.GetPassword());
    Require(back.GetCamera() == player.GetCamera() && back.GetAutoSubmit() == player.GetAutoSubmit());
    Require(back.GetHillRecords().size() == player.GetHillRecords().size());
    Require(back.GetStatistics().size() == player.GetStatistics().size());
    return 0;
}
