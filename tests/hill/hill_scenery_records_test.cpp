// The scenery and structure records without a file: construction values, the
// distance-list grammar and the rendering types.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "core/exception.h"
#include "hill/hill.h"

namespace
{

// Parses in adding mode into a fresh set, so the result holds just what this one text names. An
// exception is not caught here and fails the calling test.
std::set<uint32_t> Parse(const std::u16string& text)
{
    std::set<uint32_t> distances;
    CMHill::ParseDistanceList(text, distances, true);
    return distances;
}

// Hands back the message of the refusal, so a test can tell one reason from another. The marker
// "(accepted)" is no parser message, so a text that parses without error shows up as a mismatch.
// Values added before the refusal are dropped with the local set.
std::u16string Refusal(const std::u16string& text)
{
    std::set<uint32_t> distances;
    try
    {
        CMHill::ParseDistanceList(text, distances, true);
    }
    catch (const CMExceptionInvalidData& error)
    {
        return error.GetMessage();
    }
    return u"(accepted)";
}

} // namespace

TEST(HillDistanceList, Items)
{
    // The step counts from the start of the range: 110, 120, 130, and the end belongs to the range
    // when a step lands on it.
    EXPECT_EQ(Parse(u"100, 110-130@10"), (std::set<uint32_t>{100, 110, 120, 130}));
    // Both ends count, so 95 to 105 gives 105 - 95 + 1 = 11 values.
    EXPECT_EQ(Parse(u"95-105").size(), 11u);
    EXPECT_EQ(Parse(u"10-10"), (std::set<uint32_t>{10}));
    // The first step would reach 35, past the end, so the start alone remains.
    EXPECT_EQ(Parse(u"10-20@25"), (std::set<uint32_t>{10}));
    // Nothing after "@" keeps the step 1; "@" without "-" ends the number.
    EXPECT_EQ(Parse(u"10-12@"), (std::set<uint32_t>{10, 11, 12}));
    EXPECT_EQ(Parse(u"10@5"), (std::set<uint32_t>{10}));
    // Nothing after "-" is the single value.
    EXPECT_EQ(Parse(u"10-"), (std::set<uint32_t>{10}));
    // Octal with a leading 0; the number stops at the 8.
    EXPECT_EQ(Parse(u"0100"), (std::set<uint32_t>{64}));
    // The leading 0 selects octal, where 8 is no digit, so reading stops at the value 0 and the
    // rest is dropped without a refusal.
    EXPECT_EQ(Parse(u"08"), (std::set<uint32_t>{0}));
    // Spaces anywhere in an item are removed.
    EXPECT_EQ(Parse(u"1 0 0"), (std::set<uint32_t>{100}));
    // Empty items name nothing.
    EXPECT_EQ(Parse(u""), (std::set<uint32_t>{}));
    EXPECT_EQ(Parse(u",5,,6,"), (std::set<uint32_t>{5, 6}));
    EXPECT_EQ(Parse(u" , "), (std::set<uint32_t>{}));
    // The most a set may hold.
    EXPECT_EQ(Parse(u"10-10009").size(), 10000u);
}

TEST(HillDistanceList, Refusals)
{
    // A reversed range is refused and not swapped.
    EXPECT_EQ(Refusal(u"120-110"), u"Invalid range in distance marker distances");
    // A step of 0 would keep the walk at 100 for ever.
    EXPECT_EQ(Refusal(u"100-130@0"), u"Invalid step in distance marker distances");
    EXPECT_EQ(Refusal(u"a1"), u"Invalid character in distance marker distances");
    // Octal is read but hexadecimal is not, because the x already fails the character test.
    EXPECT_EQ(Refusal(u"0x10"), u"Invalid character in distance marker distances");
    // The span is 10011 - 10 = 10001, one more than the range test lets through.
    EXPECT_EQ(Refusal(u"10-10011"), u"Invalid range in distance marker distances");
    // A span of exactly 10000 passes the range test but not the count.
    EXPECT_EQ(Refusal(u"10-10010"), u"Too many distance markers");
    // Missing numbers.
    EXPECT_EQ(Refusal(u"-5"), u"Invalid range in distance marker distances");
    // With a step behind it, a missing end is an error, unlike the plain "10-", which means a
    // single value.
    EXPECT_EQ(Refusal(u"10-@2"), u"Invalid range in distance marker distances");
    EXPECT_EQ(Refusal(u"@5"), u"Invalid range in distance marker distances");
    // The step text starts at the first "@", so the second one stands where a digit is needed.
    EXPECT_EQ(Refusal(u"10-20@@2"), u"Invalid step in distance marker distances");
    // An end beyond the unsigned range wraps and is refused as a range.
    EXPECT_EQ(Refusal(u"10--5"), u"Invalid range in distance marker distances");
    // A list that fails half-way keeps what it added.
    std::set<uint32_t> distances;
    // Items take effect one after the other and nothing is rolled back, so a caller who needs all
    // or nothing has to parse into a copy.
    EXPECT_THROW(CMHill::ParseDistanceList(u"5, 7, 9-1", distances, true), CMExceptionInvalidData);
    EXPECT_EQ(distances, (std::set<uint32_t>{5, 7}));
}

TEST(HillDistanceList, StepsNearTheTopOfTheRange)
{
    // A step past the largest unsigned value ends the walk instead of
    // wrapping around to small numbers.
    EXPECT_EQ(Parse(u"4294967290-4294967295@4"), (std::set<uint32_t>{4294967290u, 4294967294u}));
    // 4294967290 + 7 wraps to 1 in 32 bits, which is still below the end, so an unchecked loop
    // would carry on through the small numbers. Only the start of the range is taken out here;
    // 4294967291 is not on the step and stays.
    std::set<uint32_t> distances{4294967290u, 4294967291u, 5};
    CMHill::ParseDistanceList(u"4294967290-4294967295@7", distances, false);
    EXPECT_EQ(distances, (std::set<uint32_t>{4294967291u, 5}));
}

TEST(HillDistanceList, Removing)
{
    std::set<uint32_t> distances{100, 110, 120, 130};
    // The last argument false turns the same grammar into a removal.
    CMHill::ParseDistanceList(u"110-120@10", distances, false);
    EXPECT_EQ(distances, (std::set<uint32_t>{100, 130}));
    // Values not in the set change nothing; removing never counts.
    CMHill::ParseDistanceList(u"200-10200, 5", distances, false);
    // The span 200 to 10200 names 10001 values, which adding would refuse as too many.
    EXPECT_EQ(distances, (std::set<uint32_t>{100, 130}));
}

TEST(HillRenderingType, Names)
{
    // The names map to fixed numbers, and the match is case-sensitive, as the refused "Normal"
    // below shows.
    EXPECT_EQ(CMHill::ParseRenderingType(u"normal"), 0);
    EXPECT_EQ(CMHill::ParseRenderingType(u"blend"), 1);
    EXPECT_EQ(CMHill::ParseRenderingType(u"glass"), 2);
    try
    {
        CMHill::ParseRenderingType(u"Normal");
        FAIL();
    }
    catch (const CMExceptionInvalidData& error)
    {
        EXPECT_EQ(error.GetMessage(), u"Unknown rendering type: \"Normal\".");
    }
}

// These are the values a record has before anything is set, so changing one changes whatever
// relies on it being left alone.
TEST(HillSceneryRecords, ConstructionValues)
{
    const CMHillGuardrail guardrail;
    EXPECT_FLOAT_EQ(guardrail.GetZ2(), 2.0f);
    EXPECT_FLOAT_EQ(guardrail.GetLegacyZ2(), -2.0f);
    const CMHillRailing railing;
    EXPECT_FLOAT_EQ(railing.GetH(), 0.5f);
    EXPECT_FLOAT_EQ(railing.GetD(), 0.1f);
    EXPECT_FLOAT_EQ(railing.GetW(), 0.05f);
    EXPECT_TRUE(railing.HasLeft() && railing.HasRight() && railing.HasTop() && railing.HasBottom() &&
                railing.HasFront() && railing.HasRear());
    EXPECT_FALSE(railing.IsGuard());
    const CMHillBeamGroup group;
    EXPECT_FLOAT_EQ(group.GetX1(), 0.0f);
    EXPECT_FLOAT_EQ(group.GetX2(), 100.0f);
    EXPECT_FLOAT_EQ(group.GetStep(), 1.0f);
    EXPECT_TRUE(group.HasFirst() && group.HasLast());
    EXPECT_FLOAT_EQ(group.GetR2B(), 0.05f);
    const CMHillInrunLights lights;
    EXPECT_FLOAT_EQ(lights.GetX2(), 100.0f);
    EXPECT_TRUE(lights.IsDay());
    const CMHillLandingLights landing;
    EXPECT_FLOAT_EQ(landing.GetStep(), 40.0f);
    EXPECT_TRUE(landing.IsLeftSide());
    const CMHillJudgeTower tower;
    // The distance below has a value even so; whether there is a tower must be asked through
    // IsDefined and not read from its measures.
    EXPECT_FALSE(tower.IsDefined());
    EXPECT_FLOAT_EQ(tower.GetD(), 80.0f);
    const CMHillWindFlags flags;
    EXPECT_FLOAT_EQ(flags.GetD(), 0.5f);
    EXPECT_EQ(flags.GetCount(), 8);
    const CMHillCustomLine line;
    EXPECT_EQ(line.GetCount(), 1);
    const CMHillCustomBanner banner;
    EXPECT_EQ(banner.GetSide(), u"custom");
    const CMHillTrack track;
    EXPECT_EQ(track.GetType(), u"default");
    EXPECT_TRUE(track.HasSnow());
    const CMHillAudience audience;
    EXPECT_EQ(audience.GetCount(), 5000);
    // The mask is a null pointer until one is set, although the count already stands at 5000.
    EXPECT_EQ(audience.GetMask(), nullptr);
    const CMHillHouses houses;
    EXPECT_FLOAT_EQ(houses.GetFractalThreshold(), 0.5f);
    const CMHillDistanceNumbers numbers;
    EXPECT_FLOAT_EQ(numbers.GetH2(), 0.75f);
}

TEST(HillSceneryRecords, FlagStoresTheClothHeight)
{
    CMHillFlag flag;
    flag.Set(1.0f, 2.0f, 3.0f, 0.5f, 8.0f, 0.1f, 0.05f, u"tf", u"mf", u"tp", u"mp", 7);
    // None of the arguments is 1.5, so this value is derived, while GetHf gives the third argument
    // back unchanged.
    EXPECT_FLOAT_EQ(flag.GetHfPf(), 1.5f);
    EXPECT_FLOAT_EQ(flag.GetHf(), 3.0f);
}

TEST(HillSceneryRecords, AreaMaskIsSharedAndReplaced)
{
    CMCountedPtr<CMTerrainMask> first(new CMTerrainMask());
    CMCountedPtr<CMTerrainMask> second(new CMTerrainMask());
    CMHillTrees trees;
    trees.SetMask(first);
    // One reference is the local pointer, the other is held by the trees.
    EXPECT_EQ(first.GetCount(), 2);
    trees.SetMask(second);
    // Setting a new mask must release the old one, or it would outlive its last user.
    EXPECT_EQ(first.GetCount(), 1);
    EXPECT_EQ(trees.GetMask(), second.Get());
}

TEST(HillSceneryRecords, HillListsKeepFileOrder)
{
    CMHill hill;
    // The twelve numbers run from 1 to 12, so a value read back tells which position it came from
    // and two swapped arguments are noticed.
    hill.AddRailing().Set(1, u"a", u"b", u"", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, true, false, true, false,
                          true, false, true, 0.5f);
    // The second railing is left as constructed, which shows that setting the first one does not
    // touch its neighbour.
    hill.AddRailing();
    ASSERT_EQ(hill.GetRailingCount(), 2u);
    EXPECT_EQ(hill.GetRailing(0).GetRenderingType(), 1);
    // n1 and n2 come after z2 in the arguments.
    EXPECT_FLOAT_EQ(hill.GetRailing(0).GetN1(), 11.0f);
    EXPECT_FLOAT_EQ(hill.GetRailing(0).GetZ2(), 10.0f);
    EXPECT_FALSE(hill.GetRailing(0).HasRight());
    EXPECT_EQ(hill.GetRailing(1).GetRenderingType(), 0);
    hill.AddLabel(1, 5.0f, u"x", 1.0f, 0xff, u"left", 2.0f, u"z", u"k");
    ASSERT_EQ(hill.GetLabelCount(), 1u);
    EXPECT_EQ(hill.GetLabel(0).GetRefD(), u"k");
    EXPECT_TRUE(hill.GetLabel(0).IsSummer());
}

TEST(HillFilePath, OutsideNamesStayInTheHillsFolder)
{
    EXPECT_EQ(CMHill::GetHillFilePath(u"Place-HS100-NOR", false), u"Data Files\\Hills\\Place-HS100-NOR.hil");
    // Either kind of slash, the parent folder and a control character are refused, since each
    // could make the name mean something other than one file in the folder.
    for (const std::u16string& name :
         {std::u16string(u"..\\Keys"), std::u16string(u"a/b"), std::u16string(u"x\\y"), std::u16string(u".."),
          std::u16string(u"a\nb")})
    {
        EXPECT_THROW(CMHill::GetHillFilePath(name, false), CMExceptionInvalidFile);
        // The refusal must not depend on the second argument.
        EXPECT_THROW(CMHill::GetHillFilePath(name, true), CMExceptionInvalidFile);
    }
}
