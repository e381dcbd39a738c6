/*
 * Checks the state a CMHill keeps and the rules it derives from it: size bands, the category,
 * profiles, x references, transformations, model instances, paths and titles. CMHillTestAccess
 * writes the private members that have no public setter, so a hill can be set up without reading a
 * hill file. The expected values come in tables that sit on both sides of a limit, so a band moved
 * by one fails. Tests that need the documents folder use the HillPaths fixture, the others are
 * plain tests. Error cases compare the whole message and not just the exception type.
 */
#include "hill/hill.h"

#include <gtest/gtest.h>

#include <string>

#include "core/exception.h"
#include "core/file_system.h"
#include "hill/hill_reference.h"
#include "tests/hill/hill_test_access.h"
#include "tests/support/environment_override.h"
#include "tests/support/expect_message.h"
#include "tests/support/temp_folder.h"

using hvr4test::ExpectThrowWithMessage;

namespace
{

// A home of its own for the tests that reach the documents folder.
class HillPaths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both variables are set before the reset, so a documents path worked out from here on
        // starts from the temporary folder and not from the user's own.
        m_environment.Set("HOME", (m_temp.Path() / "home").string());
        m_environment.Set("XDG_CONFIG_HOME", (m_temp.Path() / "config").string());
        ResetDocumentsPathForTesting();
    }
    void TearDown() override
    {
        // The same order as in SetUp: the variables get their old values first, then the path is
        // reset, so no later test works with a path inside this test's folder.
        m_environment.Restore();
        ResetDocumentsPathForTesting();
    }

    // Declared before m_environment and so destroyed after it, because members are destroyed in
    // reverse order.
    hvr4test::TempFolder m_temp;
    hvr4test::EnvironmentOverride m_environment;
};

TEST(Hill, NewHill)
{
    const CMHill hill;
    EXPECT_EQ(hill.GetId(), u"");
    EXPECT_EQ(hill.GetFileName(), u"");
    EXPECT_EQ(hill.GetAuthor(), u"");
    EXPECT_EQ(hill.GetIdentity(), u"");
    EXPECT_FALSE(hill.IsCustom());
    EXPECT_EQ(hill.GetP(), 0u);
    EXPECT_EQ(hill.GetK(), 0u);
    EXPECT_EQ(hill.GetHs(), 0u);
    EXPECT_EQ(hill.GetF(), 0.0f);
    EXPECT_EQ(hill.GetPlasticColour(), 0x00FF00u);
    // The first snow day is greater than the last, so the two can't be read as a plain ascending
    // range from first to last.
    EXPECT_EQ(hill.GetFirstSnowDay(), 300);
    EXPECT_EQ(hill.GetLastSnowDay(), 90);
    EXPECT_FLOAT_EQ(hill.GetMaxSnow(), 1.0f);
    EXPECT_FLOAT_EQ(hill.GetPollution(), 2.0f);
    EXPECT_FLOAT_EQ(hill.GetPrecipitationProbability(), 0.2f);
    EXPECT_FLOAT_EQ(hill.GetFogProbability(), 0.1f);
    EXPECT_FLOAT_EQ(hill.GetMinHour(), 9.0f);
    EXPECT_FLOAT_EQ(hill.GetMaxHour(), 21.0f);
    EXPECT_EQ(hill.GetLatitude(), 0.0f);
    EXPECT_TRUE(hill.HasUniformGates());
    EXPECT_FALSE(hill.HasSummerMarkings());
    EXPECT_FALSE(hill.HasWinterMarkings());
    EXPECT_EQ(hill.GetInrunProfile(), nullptr);
    EXPECT_EQ(hill.GetLandingProfile(), nullptr);
    EXPECT_EQ(hill.GetModelInstanceCount(), 0u);
    // A factor that was never set is reported as missing, which is not the same as a factor of 0;
    // the Factors test sets a gate factor of 0 and finds it present.
    EXPECT_FALSE(hill.HasHeadWindFactor());
    EXPECT_FALSE(hill.HasWindFactors());
    EXPECT_EQ(hill.GetStartGate().GetMaxGate(), 1u);
}

// Apart from the open ends, the cases come in pairs holding the first and last K of a band: 25 and
// 29 both give 4.4, while 24 still gives 4.8 and 30 already 4.0.
TEST(Hill, MeterValueByK)
{
    struct Case
    {
        uint32_t k;
        float value;
    };
    const Case cases[] = {
        {0, 4.8f},   {24, 4.8f},  {25, 4.4f},  {29, 4.4f},  {30, 4.0f},  {34, 4.0f},  {35, 3.6f},
        {39, 3.6f},  {40, 3.2f},  {49, 3.2f},  {50, 2.8f},  {59, 2.8f},  {60, 2.4f},  {69, 2.4f},
        {70, 2.2f},  {79, 2.2f},  {80, 2.0f},  {99, 2.0f},  {100, 1.8f}, {134, 1.8f}, {135, 1.6f},
        {164, 1.6f}, {165, 1.4f}, {179, 1.4f}, {180, 1.2f}, {250, 1.2f},
    };
    for (const Case& c : cases)
    {
        CMHill hill;
        // HS is kept 10 above K to show that K alone picks the band: K 99 has HS 109 and still
        // gives 2.0, while K 100 gives 1.8.
        CMHillTestAccess::SetSizes(hill, 0, c.k, c.k + 10, 0.0f);
        EXPECT_FLOAT_EQ(hill.GetMeterValue(), c.value) << c.k;
    }
}

// The category numbers don't rise with the size: going up, 5 comes between 3 and 4. The two ways
// of classifying also have different limits. K 140 with HS 140 is category 5, but K 130 with HS
// 149 is only 3, because by HS category 5 starts at 150.
TEST(Hill, CategoryAndFlyingTest)
{
    struct Case
    {
        uint32_t k;
        uint32_t hs;
        int32_t category;
        // Flying starts at 180 when HS equals K and at HS 200 otherwise, so K 185 with HS 199 is
        // not a flying hill.
        bool flying;
    };
    const Case cases[] = {
        // Defined by K alone (HS = K): classified by K.
        {44, 44, 0, false},
        {45, 45, 1, false},
        {74, 74, 1, false},
        {75, 75, 2, false},
        {99, 99, 2, false},
        {100, 100, 3, false},
        {134, 134, 3, false},
        {135, 135, 5, false},
        {140, 140, 5, false},
        {164, 164, 5, false},
        {165, 165, 4, false},
        {179, 179, 4, false},
        {180, 180, 4, true},
        // Otherwise by HS.
        {40, 49, 0, false},
        {40, 50, 1, false},
        {80, 84, 1, false},
        {80, 85, 2, false},
        {100, 109, 2, false},
        {100, 110, 3, false},
        {130, 149, 3, false},
        {130, 150, 5, false},
        {185, 199, 5, false},
        {185, 200, 4, true},
        {120, 125, 3, false},
    };
    for (const Case& c : cases)
    {
        CMHill hill;
        CMHillTestAccess::SetSizes(hill, 0, c.k, c.hs, 0.0f);
        EXPECT_EQ(hill.GetHillCategory(), c.category) << "K " << c.k << " HS " << c.hs;
        EXPECT_EQ(hill.IsFlyingHill(), c.flying) << "K " << c.k << " HS " << c.hs;
    }
}

// The distance is 95 percent of HS, counted in half metres: 1.9 times HS plus 0.5, floored and
// halved. HS 134 gives 254.6 + 0.5 = 255.1, so 255 halves and 127.5. The ties go down only while
// the product is held in more than float precision: as a float, the product for HS 105 would round
// to exactly 199.5 and give 100.
TEST(Hill, Hs95RoundsToHalfMetresWithTiesDown)
{
    struct Case
    {
        uint32_t hs;
        float distance;
    };
    // 1.9 is the float 1.89999997615814: HS 105 gives 199.49999... + 0.5,
    // which floors to 199, so 99.5 and not 100.
    const Case cases[] = {
        {0, 0.0f},     {100, 95.0f},  {105, 99.5f},  {125, 118.5f}, {134, 127.5f},
        {140, 133.0f}, {185, 175.5f}, {215, 204.0f}, {225, 213.5f}, {1, 1.0f},
    };
    for (const Case& c : cases)
    {
        CMHill hill;
        CMHillTestAccess::SetSizes(hill, 0, 0, c.hs, 0.0f);
        EXPECT_FLOAT_EQ(hill.GetHs95Distance(), c.distance) << c.hs;
    }
}

TEST(Hill, ReferenceDistances)
{
    CMHill hill;
    CMHillTestAccess::SetSizes(hill, 103, 115, 125, 180.973f);
    EXPECT_FLOAT_EQ(hill.GetReferenceDistance(u""), 0.0f);
    EXPECT_FLOAT_EQ(hill.GetReferenceDistance(u"p"), 103.0f);
    EXPECT_FLOAT_EQ(hill.GetReferenceDistance(u"k"), 115.0f);
    EXPECT_FLOAT_EQ(hill.GetReferenceDistance(u"hs"), 125.0f);
    EXPECT_FLOAT_EQ(hill.GetReferenceDistance(u"f"), 180.973f);
    EXPECT_EQ(hill.GetHillSize(), 125);
    // Ids must match exactly: an upper-case letter or a trailing space is an error and does not
    // fall back to a default distance.
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { hill.GetReferenceDistance(u"K"); },
                                                   u"Invalid reference distance id: K");
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { hill.GetReferenceDistance(u"hs "); },
                                                   u"Invalid reference distance id: hs ");
}

TEST(Hill, Factors)
{
    CMHill hill;
    hill.SetHeadWindFactor(8.0f);
    EXPECT_TRUE(hill.HasHeadWindFactor());
    // Both wind factors are needed here, so the head wind factor alone does not count.
    EXPECT_FALSE(hill.HasWindFactors());
    hill.SetTailWindFactor(-9.68f);
    EXPECT_TRUE(hill.HasWindFactors());
    EXPECT_FLOAT_EQ(hill.GetTailWindFactor(), -9.68f);
    EXPECT_FALSE(hill.HasGateFactor());
    hill.SetGateFactor(0.0f);
    // Presence is kept apart from the value, so a factor of 0 still counts as set.
    EXPECT_TRUE(hill.HasGateFactor());
    EXPECT_EQ(hill.GetGateFactor(), 0.0f);
}

TEST(Hill, ProfileMap)
{
    CMHill hill;
    // The hill owns the profile and the returned pointer only refers to it. Once the same id is
    // added again below, the test no longer uses this pointer.
    CMHillProfile* first = hill.AddProfile(u"guard", 1.0f, 0.5f, 1.0f);
    EXPECT_EQ(hill.GetProfile(u"guard", true), first);
    EXPECT_FLOAT_EQ(first->GetMaxStep(), 1.0f);
    EXPECT_FLOAT_EQ(first->GetMaxTurn(), 0.5f);
    // Adding an id again replaces the profile.
    CMHillProfile* second = hill.AddProfile(u"guard", 2.0f, 0.5f, -1.0f);
    EXPECT_EQ(hill.GetProfile(u"guard", true), second);
    EXPECT_EQ(second->GetSide(), -1.0f);
    // Ids are compared exactly.
    EXPECT_EQ(hill.GetProfile(u"Guard", false), nullptr);
    // The second argument says whether the profile is required: with true an unknown id throws,
    // with false it gives null as above.
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { hill.GetProfile(u"Guard", true); },
                                                   u"Referencing undefined profile: \"Guard\".");
    // The terrain and no reference are never an error.
    EXPECT_EQ(hill.GetProfile(u"terrain", true), nullptr);
    EXPECT_EQ(hill.GetProfile(u"", true), nullptr);
    // The inrun's side profiles are found by their ids.
    CMHillProfile* left = hill.AddProfile(u"inrun-left", 3.0f, 0.5f, 1.0f);
    CMHillProfile* right = hill.AddProfile(u"inrun-right", 3.0f, 0.5f, -1.0f);
    EXPECT_EQ(hill.GetInrunLeftProfile(), left);
    EXPECT_EQ(hill.GetInrunRightProfile(), right);
    EXPECT_EQ(hill.GetSideProfile(u"guard"), second);
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { hill.GetSideProfile(u"middle"); },
                                                   u"Referencing undefined profile: \"middle\".");
    // Side profiles are looked up without such a flag, so an unknown id throws, but the terrain
    // still gives null and callers have to expect that.
    EXPECT_EQ(hill.GetSideProfile(u"terrain"), nullptr);
}

TEST(Hill, PrincipalProfilesOutliveTheirReplacement)
{
    CMHill hill;
    hill.BuildInrun(2.0f, 10.0f, 90.0f, 5.0f, Degrees(35.0f), 100.0f, 6.5f, Degrees(11.0f), 3.0f, 0.0f, 0.0f);
    const CMHillProfile* built = hill.GetInrunProfile();
    // A file profile of the same id takes the map's place; the inrun the
    // construction made stays the hill's inrun and stays valid.
    CMHillProfile* replacement = hill.AddProfile(u"inrun-top", 3.0f, 0.5f, 1.0f);
    EXPECT_EQ(hill.GetProfile(u"inrun-top", true), replacement);
    EXPECT_EQ(hill.GetInrunProfile(), built);
    // Reads a height through the old profile to show that it is still alive after losing its place
    // in the map. The replacement was given no start and no line, so the height can't come from
    // it.
    EXPECT_FLOAT_EQ(hill.GetInrunProfile()->GetExactY(0.0f), 3.0f);
}

TEST(Hill, PointsOfAllProfilesAreBounded)
{
    CMHill hill;
    // Four profiles of 999,001 points each hold nearly the whole allowance.
    for (int i = 0; i < 4; ++i)
    {
        CMHillProfile* profile =
            hill.AddProfile(u"dense" + std::u16string(1, static_cast<char16_t>(u'0' + i)), 1.0f, 0.5f, 1.0f);
        profile->SetStart(0.0f, 0.0f);
        // With a largest step of 1, a line of 999,000 metres adds 999,000 points to the start
        // point.
        profile->AddLine(999000.0f, 0.0f);
        // An assertion that ends the test, because the sums below hold only if all four profiles
        // are full.
        ASSERT_EQ(profile->GetPointCount(), 999001u) << i;
    }
    // What is left: 4,000,000 - 3,996,004 = 3,996 points.
    CMHillProfile* last = hill.AddProfile(u"last", 1.0f, 0.5f, 1.0f);
    last->SetStart(0.0f, 0.0f);
    // The start and 3,994 steps make 3,995 points, which leaves room for one. The next line, to
    // 3996, needs two more and is refused.
    last->AddLine(3994.0f, 0.0f);
    EXPECT_EQ(last->GetPointCount(), 3995u);
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { last->AddLine(3996.0f, 0.0f); },
                                                   u"Too many points in profile \"last\".");
    // Replacing a profile frees its share.
    CMHillProfile* again = hill.AddProfile(u"dense0", 1.0f, 0.5f, 1.0f);
    again->SetStart(0.0f, 0.0f);
    // Fits only because the replaced profile gave back its 999,001 points; before that, there was
    // room for a single one.
    again->AddLine(10000.0f, 0.0f);
    EXPECT_EQ(again->GetPointCount(), 10001u);
}

TEST(Hill, XReferencesAndTransformations)
{
    CMHill hill;
    hill.DefineRefX(u"k", 99.5f);
    EXPECT_FLOAT_EQ(hill.GetRefX(u"k"), 99.5f);
    // Defining an id again overwrites its value and is not an error.
    hill.DefineRefX(u"k", 100.0f);
    EXPECT_FLOAT_EQ(hill.GetRefX(u"k"), 100.0f);
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { hill.GetRefX(u"tower"); },
                                                   u"Referencing undefined refx: \"tower\".");

    hill.AddTransformation(u"turn", CMMatrix4::RotationY(0.5f));
    hill.AddTransformation(u"move", CMMatrix4::Translation(1.0f, 2.0f, 3.0f));
    // Indices count from 0 and the translation stands in the last row, so (3, 1) is the y offset.
    EXPECT_FLOAT_EQ(hill.GetTransformation(u"move")(3, 1), 2.0f);
    hill.AddTransformation(u"move", CMMatrix4::Translation(4.0f, 5.0f, 6.0f));
    EXPECT_FLOAT_EQ(hill.GetTransformation(u"move")(3, 1), 5.0f);
    // Element (0, 2) holds the sine term of the rotation and is 0 in a pure translation, so
    // finding the wrong entry would show here.
    EXPECT_FLOAT_EQ(hill.GetTransformation(u"turn")(0, 2), CMMatrix4::RotationY(0.5f)(0, 2));
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { hill.GetTransformation(u"spin"); },
                                                   u"Referencing undefined transformation: \"spin\".");
}

TEST(Hill, ModelInstances)
{
    CMHill hill;
    CMHillModelInstance instance;
    instance.Set(u"tower", u"terrain", u"dhill-left", 10.0f, 2.0f, -3.0f, u"turn");
    // The access helper stores a copy, so the hill does not depend on the local instance.
    CMHillTestAccess::AddModelInstance(hill, instance);
    CMHillModelInstance empty;
    CMHillTestAccess::AddModelInstance(hill, empty);
    ASSERT_EQ(hill.GetModelInstanceCount(), 2u);
    // Instances keep the order in which they were added, and the index counts from 0.
    const CMHillModelInstance& first = hill.GetModelInstance(0);
    EXPECT_EQ(first.GetModelId(), u"tower");
    EXPECT_EQ(first.GetRefY(), u"terrain");
    EXPECT_EQ(first.GetRefZ(), u"dhill-left");
    EXPECT_EQ(first.GetX(), 10.0f);
    EXPECT_EQ(first.GetY(), 2.0f);
    EXPECT_EQ(first.GetZ(), -3.0f);
    EXPECT_EQ(first.GetTransformationId(), u"turn");
    EXPECT_EQ(hill.GetModelInstance(1).GetX(), 0.0f);
    EXPECT_EQ(hill.GetModelInstance(1).GetModelId(), u"");
}

TEST_F(HillPaths, BuiltInHill)
{
    CMHill hill;
    CMHillTestAccess::SetSource(hill, u"Data Files\\Hills\\abc.hil", false, u"", 0);
    EXPECT_EQ(hill.GetFileName(), u"abc");
    // A built-in hill is identified by its file name without folder and extension; a custom one
    // uses its identity, as the next test shows.
    EXPECT_EQ(hill.GetId(), u"abc");
    EXPECT_EQ(hill.GetIdentity(), u"");
    EXPECT_EQ(hill.GetHash(), u"");
    EXPECT_EQ(hill.GetPath(), u"Data Files\\Hills\\abc.hil");
    EXPECT_EQ(hill.GetRecordFilePath(), GetDocumentsPath() + u"Hovarin\\Hill Records\\abc.rec");
    EXPECT_EQ(CMHill::GetHillFilePath(u"abc", false), u"Data Files\\Hills\\abc.hil");

    CMHill named;
    CMHillTestAccess::SetSource(named, u"Data Files\\Hills\\Lillehammer-HS138-NOR.hil", false, u"", 0);
    // The title is not simply cut from the file name: the built-in hill shows HS140 although its
    // name says HS138. The custom hill of the same name below keeps HS138.
    EXPECT_EQ(named.FormatTitle(u"Run 2"), u"Lillehammer HS140 - Run 2");
}

TEST_F(HillPaths, CustomHill)
{
    // A path asked for with a subfolder comes without a closing separator, so one is added before
    // each file name. The plain GetDocumentsPath() used for the record files already ends with
    // one.
    const std::u16string folder = GetDocumentsPath(u"Hovarin\\Custom Hills", false);
    CMHill hill;
    CMHillTestAccess::SetSource(hill, folder + u"\\Lillehammer-HS138-NOR.xml", true,
                                u"0CC175B9C0F1B6A831C399E269772661", 1);
    EXPECT_TRUE(hill.IsCustom());
    EXPECT_EQ(hill.GetFileName(), u"Lillehammer-HS138-NOR");
    // The asterisk marks the id of a custom hill and keeps it apart from built-in ids. It is not
    // part of the record file's name below.
    EXPECT_EQ(hill.GetId(), u"0CC175B9C0F1B6A831C399E269772661*");
    EXPECT_EQ(hill.GetIdentityVersion(), 1u);
    EXPECT_EQ(hill.GetRecordFilePath(),
              GetDocumentsPath() + u"Hovarin\\Hill Records\\Custom\\0CC175B9C0F1B6A831C399E269772661.rec");
    // A custom hill shows its name as it is, with the identity's start.
    EXPECT_EQ(hill.FormatTitle(u"Run 2"), u"Lillehammer HS138 [0CC1] - Run 2");
    EXPECT_EQ(CMHill::GetHillFilePath(u"Lillehammer-HS138-NOR", true),
              folder + u"\\Lillehammer-HS138-NOR.xml");

    CMHill shortId;
    CMHillTestAccess::SetSource(shortId, folder + u"\\Place-K90-GER.xml", true, u"ab", 4);
    // The title shows at most the first four characters of the identity; a shorter one is shown
    // whole.
    EXPECT_EQ(shortId.FormatTitle(u""), u"Place K90 [ab] - ");
}

// Only the first at sign separates, so later ones stay in the hill id. The key has the same form
// as CMHill::GetId: the id with an asterisk for a custom hill, the file name for a built-in one.
TEST(HillReference, SplitsAtTheFirstAt)
{
    const CMHillReference custom(u"Oslo-HS134-NOR@ABC@D");
    EXPECT_EQ(custom.GetFileName(), u"Oslo-HS134-NOR");
    EXPECT_EQ(custom.GetHillId(), u"ABC@D");
    EXPECT_EQ(custom.GetKey(), u"ABC@D*");
    EXPECT_TRUE(custom.HasHillId());
    const CMHillReference builtIn(u"Oslo-HS134-NOR");
    EXPECT_EQ(builtIn.GetFileName(), u"Oslo-HS134-NOR");
    EXPECT_EQ(builtIn.GetHillId(), u"");
    EXPECT_EQ(builtIn.GetKey(), u"Oslo-HS134-NOR");
    EXPECT_FALSE(builtIn.HasHillId());
    const CMHillReference bare(u"@");
    EXPECT_EQ(bare.GetFileName(), u"");
    // The at sign alone makes the key a custom one, even with nothing on either side of it.
    EXPECT_EQ(bare.GetKey(), u"*");
}

} // namespace
