// Arbitrary bytes through the readers of the files that come from the user's
// folders and downloads, the reader chosen by the first byte: outfit, ski
// jumper, player map, bib variant and outfit part definition. Every refusal
// must be a CMException; what is read must keep the readers' promises (names
// that can serve as file names, clamped values) and write back alike.
#include <cstddef>
#include <cstdint>

#include "core/exception.h"
#include "jumpers/bib.h"
#include "jumpers/jumper_files.h"
#include "jumpers/outfit.h"
#include "jumpers/outfit_part_definitions.h"
#include "jumpers/player_map.h"
#include "jumpers/ski_jumper.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/fuzz_user_folder.h"

using fuzztest::Require;

namespace
{

void CheckOutfit(const CMOutfit& outfit)
{
    for (uint32_t part = 0; part < kOutfitPartCount; ++part)
        Require(outfit.GetTexture(part).empty() || jumper_files::IsUsableFileName(outfit.GetTexture(part)));
    Require(outfit.GetSuitCut() <= 1);
    Require(outfit.GetVisorTransparency() >= 0.0f && outfit.GetVisorTransparency() <= 1.0f);
    // Written and read again it is the same outfit, but for the alpha bytes
    // that the file does not keep.
    CMOutfit back;
    back.Read(*outfit.Write());
    for (uint32_t slot = 0; slot < kOutfitColourCount; ++slot)
        Require((back.GetColour(slot) & 0xffffff) == (outfit.GetColour(slot) & 0xffffff));
    for (uint32_t part = 0; part < kOutfitPartCount; ++part)
        Require(back.GetTexture(part) == outfit.GetTexture(part));
    Require(back.GetSuitCut() == outfit.GetSuitCut());
}

void ReadOutfit(const std::u16string& path)
{
    CMOutfit outfit;
    outfit.LoadFile(path);
    CheckOutfit(outfit);
}

void ReadSkiJumper(const std::u16string& path)
{
    CMSkiJumper jumper;
    jumper.Load(path);
    Require(jumper.GetName() == u"Fuzz" && jumper.GetNation() == u"NOR");
    CheckOutfit(jumper.GetOutfit());
}

void ReadPlayerMap(const std::u16string& path)
{
    CMPlayerMap map;
    map.Load(path);
    for (const auto& [jumper, player] : map.GetEntries())
        Require(jumper_files::IsUsableFileName(jumper) && jumper_files::IsUsableFileName(player));
    const std::u16string copy = path + u".copy";
    map.Save(copy);
    CMPlayerMap back;
    back.Load(copy);
    Require(back.GetEntries() == map.GetEntries());
}

void CheckSide(const CMBibSide& side)
{
    Require(side.GetTexture().empty() || jumper_files::IsUsableFileName(side.GetTexture()));
    for (uint32_t i = 0; i < side.GetLabelCount(); ++i)
    {
        const CMBibLabel& label = side.GetLabel(i);
        Require(label.GetSize() >= 0.01f && label.GetSize() <= 1.0f && label.GetWeight() <= 1000);
        Require(label.GetFont().size() <= 31 && (label.GetColor() & 0xff000000u) != 0);
    }
}

void ReadBib()
{
    CMBib bib;
    if (!bib.Load(u"Fuzz", u"Variant", true))
        return;
    Require(bib.GetName() == u"Fuzz" && bib.GetVariant() == u"Variant" && bib.IsCustom());
    CheckSide(bib.GetFrontSide());
    CheckSide(bib.GetRearSide());
}

void ReadPartDefinition(const std::u16string& path)
{
    CMCachedXmlFile definition;
    const bool result = definition.Load(path);
    Require(result != definition.GetVersion().empty());
    // The outcome is remembered.
    Require(definition.Load(path) == result);
}

} // namespace

HVR4_FUZZ_TARGET(jumper_files)
{
    static fuzzfolder::UserFolder folder;
    folder.Empty();
    if (size == 0 || size > 65536)
        return 0;
    const std::u16string paths[] = {
        fuzzfolder::UserPath(u"Outfits\\Fuzz.xml"),
        fuzzfolder::UserPath(u"Ski Jumpers\\Fuzz-NOR.xml"),
        fuzzfolder::UserPath(u"Offline Game\\Player Map.xml"),
        fuzzfolder::UserPath(u"Custom Outfits\\Bibs\\Fuzz\\Variant.xml"),
        fuzzfolder::UserPath(u"Custom Outfits\\Part.xml"),
    };
    const uint32_t kind = data[0] % 5;
    fuzzfolder::WritePlain(paths[kind], data + 1, size - 1);
    try
    {
        switch (kind)
        {
        case 0:
            ReadOutfit(paths[kind]);
            break;
        case 1:
            ReadSkiJumper(paths[kind]);
            break;
        case 2:
            ReadPlayerMap(paths[kind]);
            break;
        case 3:
            ReadBib();
            break;
        default:
            ReadPartDefinition(paths[kind]);
            break;
        }
    }
    catch (const CMException&)
    {
    }
    return 0;
}
