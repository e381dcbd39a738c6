// Loading hill files: the fixtures in tests/hill/fixtures (a minimal and a
// maximal custom hill, and one file per refusal whose expected error is
// written in its "expect" comment), full and partial loads, built-in hills
// signed with a test key, identities of custom hills.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/big_integer.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/math_constants.h"
#include "core/md5.h"
#include "core/program_keys.h"
#include "core/shown_path.h"
#include "core/signed_file_reader.h"
#include "hill/hill.h"
#include "hill/hill_loader.h"
#include "tests/support/codec_test_keys.h"
#include "tests/support/expect_message.h"
#include "tests/support/temp_folder.h"

namespace
{

// Resolves the fixtures from the source root: HVR4_SOURCE_DIR when the environment has it,
// otherwise the current directory, so without the variable the tests have to be started in the
// source root. The result ends in a slash, since callers append a file name or "errors" directly.
std::string FixtureFolder()
{
    const char* dir = std::getenv("HVR4_SOURCE_DIR");
    return std::string(dir != nullptr ? dir : ".") + "/tests/hill/fixtures/";
}

// Gives the fixture's path as UTF-16, the form in which CMHill::Load is called throughout these
// tests. The name may hold a subfolder, as in "errors/no_judge.xml".
std::u16string Fixture(const std::string& name)
{
    return hvr4test::U16(FixtureFolder() + name);
}

// Opens in binary mode so that line ends arrive untranslated; the identity tests hash these bytes
// and would get another digest from altered ones. A file that can't be opened gives an empty
// string, not an error, so a wrong name shows up only in the search or replace the caller does
// next.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The kind of error a refusal fixture expects, by the word of its comment.
bool IsKind(const CMException& error, const std::string& kind)
{
    // The casts to a derived class also accept classes derived further from it, so a fixture's
    // word names a family of errors. The exact message compared beside it narrows that down.
    if (kind == "data")
        return dynamic_cast<const CMExceptionInvalidData*>(&error) != nullptr;
    if (kind == "syntax")
        return dynamic_cast<const CMExceptionXMLSyntaxError*>(&error) != nullptr;
    if (kind == "missing")
        return dynamic_cast<const CMExceptionXMLMissingAttribute*>(&error) != nullptr;
    if (kind == "duplicate")
        return dynamic_cast<const CMExceptionXMLDuplicateAttribute*>(&error) != nullptr;
    if (kind == "file")
        return dynamic_cast<const CMExceptionInvalidFile*>(&error) != nullptr;
    // Compares the exact type, because a cast to CMException would succeed for each of the derived
    // kinds above too, and "plain" would then match any refusal.
    if (kind == "plain")
        return typeid(error) == typeid(CMException);
    // A word outside the list matches no error, so a mistyped kind in a fixture makes its test
    // fail instead of passing unnoticed.
    return false;
}

} // namespace

// Every refusal fixture fails with the exception kind and the exact message
// its comment names ("$PATH" standing for the file's path, "*" for any text).
TEST(HillLoader, RefusalFixtures)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(FixtureFolder() + "errors"))
        files.push_back(entry.path());
    // A directory iterator gives its entries in no fixed order; sorting makes the fixtures run,
    // and their failures appear, in the same order on each machine.
    std::sort(files.begin(), files.end());
    // Without a lower bound the loop would pass over an empty or half-copied folder and report
    // success. More fixtures may be added freely; taking the folder below 40 fails here.
    ASSERT_GE(files.size(), 40u);
    for (const std::filesystem::path& file : files)
    {
        SCOPED_TRACE(file.filename().string());
        const std::string bytes = ReadBytes(file.string());
        // The comment reads "<!-- expect [partial ]kind: message -->". Taking "<!-- expect partial
        // data: Text -->" as an example: 12 characters of opening are cut, leaving "partial data:
        // Text"; the prefix of 8 sets the partial flag and goes, leaving "data: Text"; the split
        // then gives the kind "data" and the message "Text".
        const size_t begin = bytes.find("<!-- expect ");
        const size_t end = bytes.find(" -->", begin);
        // Has to come before the substr below: with begin at npos, begin + 12 would wrap round to
        // a small number and cut text from the start of the file.
        ASSERT_NE(begin, std::string::npos);
        std::string expect = bytes.substr(begin + 12, end - begin - 12);
        // rfind with position 0 tests for a prefix without searching the rest of the text, so the
        // word "partial" inside a message does not switch the mode.
        const bool partial = expect.rfind("partial ", 0) == 0;
        if (partial)
            expect = expect.substr(8);
        // Splits at the first ": ", so a message may hold further colons. A comment without any
        // would leave colon at npos and make the message start at the wrong place.
        const size_t colon = expect.find(": ");
        const std::string kind = expect.substr(0, colon);
        std::string message = expect.substr(colon + 2);
        const std::u16string path = hvr4test::U16(file.string());
        // Replaces the first "$PATH" only. The text put in is the same file.string() that Load
        // gets as its path, so the comparison holds wherever the source folder lies.
        const size_t placeholder = message.find("$PATH");
        if (placeholder != std::string::npos)
            message.replace(placeholder, 5, file.string());

        CMHill hill;
        try
        {
            // The failure after Load is reached when nothing was thrown. An exception that is not
            // a CMException passes the catch below and ends the whole test, so the fixtures sorted
            // after it would not run.
            hill.Load(path, true, 1000.0f, partial);
            ADD_FAILURE() << "loaded";
        }
        catch (const CMException& error)
        {
            EXPECT_TRUE(IsKind(error, kind)) << kind << " " << typeid(error).name();
            // "*" drops the comparison of the text but not that of the kind above, which suits
            // refusals whose wording is not fixed.
            if (message != "*")
                EXPECT_EQ(hvr4test::U8(error.GetMessage()), message);
        }
    }
}

namespace
{

// An absolute tolerance for values that went through arithmetic after reading, such as degrees
// turned to radians, matrix products and profile heights. Values taken over directly are compared
// with EXPECT_FLOAT_EQ, which allows 4 units in the last place.
constexpr float kLoadTolerance = 1e-4f;

// Hill files give angles in degrees while CMHill answers, and BuildInrun takes them, in radians.
// Radians(90) is kPi / 2.
float Radians(float degrees)
{
    return degrees * kPi / 180.0f;
}

// The maximal custom hill, loaded once for the tests that read it.
class MaximalHill : public ::testing::Test
{
protected:
    // Runs once before the suite's first test, so one full load serves all of them. The 800 passed
    // here comes back as the terrain's visibility in CamerasAndTerrain, so the two numbers have to
    // be changed together.
    static void SetUpTestSuite()
    {
        s_hill = new CMHill();
        s_hill->Load(Fixture("maximal.xml"), true, 800.0f, false);
    }
    static void TearDownTestSuite()
    {
        delete s_hill;
        s_hill = nullptr;
    }
    // Hands the shared hill out as const, so one test can't change it for the next through the
    // hill's own methods. Masks are the exception: the records give them as plain pointers, and
    // TerrainAreas builds and releases them.
    const CMHill& Hill() const { return *s_hill; }

    static CMHill* s_hill;
};

// A static member that is not inline needs this one definition outside the class. It stays null
// until SetUpTestSuite has run.
CMHill* MaximalHill::s_hill = nullptr;

// The default arguments are what a material without pt, scale, texture reference and angle is
// expected to hold, so a call spells out just what differs. The angle is given in radians.
// Failures are reported at the lines in here, not at the caller's, so the values printed have to
// tell which material was meant.
void ExpectMaterial(const CMHillMaterial& material, const std::u16string& t, const std::u16string& m,
                    uint32_t c, bool pt = false, float scale = 1.0f, const std::u16string& textureRefy = u"",
                    float ta = 0.0f)
{
    EXPECT_EQ(material.GetTexture(), t);
    EXPECT_EQ(material.GetMaterial(), m);
    EXPECT_EQ(material.GetColour(), c);
    EXPECT_EQ(material.GetPt(), pt);
    EXPECT_FLOAT_EQ(material.GetScale(), scale);
    EXPECT_EQ(material.GetTextureRefY(), textureRefy);
    EXPECT_NEAR(material.GetAngle(), ta, kLoadTolerance);
}

} // namespace

TEST_F(MaximalHill, SiteTimeWeatherAndFactors)
{
    // Angles come out in radians, so 61.1 and 10.5 degrees go through Radians first. The hours,
    // altitude, probabilities and factors are compared as plain numbers.
    const CMHill& hill = Hill();
    EXPECT_EQ(hill.GetAuthor(), u"Ann Author");
    EXPECT_NEAR(hill.GetLatitude(), Radians(61.1f), kLoadTolerance);
    EXPECT_NEAR(hill.GetLongitude(), Radians(10.5f), kLoadTolerance);
    EXPECT_FLOAT_EQ(hill.GetOrientation(), kPi / 2);
    EXPECT_FLOAT_EQ(hill.GetTimezone(), 1.0f);
    EXPECT_FLOAT_EQ(hill.GetAltitude(), 300.0f);
    EXPECT_FLOAT_EQ(hill.GetMinHour(), 10.0f);
    EXPECT_FLOAT_EQ(hill.GetMaxHour(), 20.0f);
    // The first snow day may be a larger number than the last, 310 against 100, and both are kept
    // as they are, neither swapped nor refused.
    EXPECT_EQ(hill.GetFirstSnowDay(), 310);
    EXPECT_EQ(hill.GetLastSnowDay(), 100);
    EXPECT_FLOAT_EQ(hill.GetMaxSnow(), 0.8f);
    EXPECT_FLOAT_EQ(hill.GetPollution(), 1.5f);
    EXPECT_FLOAT_EQ(hill.GetPrecipitationProbability(), 0.3f);
    EXPECT_FLOAT_EQ(hill.GetFogProbability(), 0.05f);
    // Rounded to hundredths.
    EXPECT_FLOAT_EQ(hill.GetHeadWindFactor(), 7.23f);
    EXPECT_FLOAT_EQ(hill.GetTailWindFactor(), 8.67f);
    EXPECT_FLOAT_EQ(hill.GetGateFactor(), 6.5f);
    // True here because both the head-wind and the tail-wind factor are given;
    // SiteAndFactorElements shows that a head-wind factor alone leaves it false.
    EXPECT_TRUE(hill.HasWindFactors());
    EXPECT_TRUE(hill.HasGateFactor());
}

TEST_F(MaximalHill, InrunFittings)
{
    const CMHill& hill = Hill();
    EXPECT_FLOAT_EQ(hill.GetInrunZ0(), 0.5f);
    const CMHillGuardrail& guardrail = hill.GetGuardrail();
    EXPECT_FLOAT_EQ(guardrail.GetX(), -5.0f);
    EXPECT_FLOAT_EQ(guardrail.GetZ1(), -2.2f);
    EXPECT_FLOAT_EQ(guardrail.GetZ2(), 2.2f);
    EXPECT_FLOAT_EQ(guardrail.GetLegacyZ1(), -1.9f);
    // legacy-z2 falls back to z2.
    EXPECT_FLOAT_EQ(guardrail.GetLegacyZ2(), 2.2f);
    // The twigs element after the guard rail replaces the guard rail's twigs.
    EXPECT_FLOAT_EQ(hill.GetTwigs().lz, 1.5f);
    EXPECT_FLOAT_EQ(hill.GetTwigs().rz, -1.5f);
    EXPECT_EQ(hill.GetTrack().GetType(), u"ice");
    EXPECT_TRUE(hill.GetTrack().HasSnow());

    // The frame's switches are independent of one another: snow is on while top snow is off, and
    // the left part is off while the right one is on. A loader that tied one flag to another would
    // fail on these pairs.
    const CMHillFrame& frame = hill.GetFrame();
    EXPECT_FLOAT_EQ(frame.GetBy(), 0.5f);
    EXPECT_FLOAT_EQ(frame.GetBh(), 2.0f);
    EXPECT_FLOAT_EQ(frame.GetBdlz(), 0.2f);
    EXPECT_FLOAT_EQ(frame.GetBdrz(), 0.1f);
    EXPECT_TRUE(frame.HasSnow());
    EXPECT_FALSE(frame.HasTopSnow());
    EXPECT_FALSE(frame.HasLeft());
    EXPECT_TRUE(frame.HasRight());
    // The four materials share one set of general values and each later one departs in its own
    // way: number 1 in the colour, number 2 in the material file and pt, number 3 in the texture.
    // What a material does not override has to stay equal to number 0.
    ExpectMaterial(frame.GetMaterial(0), u"Textures\\frame.png", u"Materials\\frame.xml", 0xff112233);
    ExpectMaterial(frame.GetMaterial(1), u"Textures\\frame.png", u"Materials\\frame.xml", 0xff445566);
    ExpectMaterial(frame.GetMaterial(2), u"Textures\\frame.png", u"Materials\\frame2.xml", 0xff112233, true);
    ExpectMaterial(frame.GetMaterial(3), u"Textures\\frame3.png", u"Materials\\frame.xml", 0xff112233);

    const CMHillStartBanner& banner = hill.GetStartBanner();
    EXPECT_FLOAT_EQ(banner.GetZ(), 0.5f);
    // The text reaches the record with a real line break in it, ready to be drawn on two lines.
    EXPECT_EQ(banner.GetText(), u"HVR4\nCup");
    EXPECT_FALSE(banner.HasLight());
    EXPECT_FLOAT_EQ(banner.GetTextSize(), 0.4f);

    const CMHillFlag& flag = hill.GetFlag();
    EXPECT_FLOAT_EQ(flag.GetX(), -20.0f);
    EXPECT_FLOAT_EQ(flag.GetZ(), 6.0f);
    EXPECT_FLOAT_EQ(flag.GetHf(), 2.0f);
    EXPECT_FLOAT_EQ(flag.GetHfPf(), 1.0f);
    EXPECT_FLOAT_EQ(flag.GetHp(), 8.0f);
    EXPECT_FLOAT_EQ(flag.GetRb(), 0.05f);
    EXPECT_FLOAT_EQ(flag.GetRt(), 0.03f);
    EXPECT_EQ(flag.GetTf(), u"Textures\\flag.png");
    EXPECT_EQ(flag.GetMf(), u"Materials\\flag.xml");
    EXPECT_EQ(flag.GetTp(), u"Textures\\pole.png");
    EXPECT_EQ(flag.GetMp(), u"Materials\\pole.xml");
    EXPECT_EQ(flag.GetCp(), 0xffaabbccu);
}

TEST_F(MaximalHill, StartGateAndGateNumbers)
{
    const CMHill& hill = Hill();
    const CMHillStartGate& gate = hill.GetStartGate();
    // The gate numbers are unsigned, hence the u suffixes; gates count from 1, which the offsets
    // below depend on.
    EXPECT_EQ(gate.GetDefaultGate(), 10u);
    EXPECT_EQ(gate.GetMaxGate(), 20u);
    EXPECT_EQ(gate.GetMinGate(), 2u);
    EXPECT_FLOAT_EQ(gate.GetGateStep(), 0.6f);
    EXPECT_FLOAT_EQ(gate.GetWind(), 1.5f);
    EXPECT_FLOAT_EQ(gate.GetZ1(), -1.1f);
    EXPECT_FLOAT_EQ(gate.GetZ2(), 1.1f);
    EXPECT_FLOAT_EQ(gate.GetPz1(), -1.2f);
    EXPECT_FLOAT_EQ(gate.GetPz2(), 1.2f);
    EXPECT_FLOAT_EQ(gate.GetPdy(), 0.2f);
    ExpectMaterial(gate.GetFirstMaterial(), u"Textures\\bar.png", u"Materials\\bar.xml", 0xffff0000);
    ExpectMaterial(gate.GetSecondMaterial(), u"Textures\\post.png", u"Materials\\post.xml", 0xff00ff00);
    // c3 and m3 fall back to c2 and m2.
    ExpectMaterial(gate.GetThirdMaterial(), u"Textures\\post3.png", u"Materials\\post.xml", 0xff00ff00);
    // Two steps runs: 10 gates 0.5 apart, then 10 gates 0.8 apart.
    EXPECT_FALSE(hill.HasUniformGates());
    // Gate 1 has offset 0, so the first run of 10 gates covers just 9 steps: gate 10 lies at -9 x
    // 0.5 = -4.5. The second run goes on from there by 0.8: gate 11 at -5.3 and gate 20 at -4.5 -
    // 10 x 0.8 = -12.5.
    ASSERT_EQ(gate.GetGateCount(), 20u);
    EXPECT_FLOAT_EQ(gate.GetGateOffset(10), -4.5f);
    EXPECT_FLOAT_EQ(gate.GetGateOffset(11), -5.3f);
    EXPECT_FLOAT_EQ(gate.GetGateOffset(20), -12.5f);
    // Without default-adjust gate 1 moves by 0.11 only.
    CMHill built;
    // Builds the same inrun without a file, to learn where gate 1 lies before the start gate
    // element moves it. The arguments follow the profile's attributes f, l, e, es, gamma, r1, t,
    // alpha, s, z0 and b1, with the two angles in radians. They repeat the fixture's numbers, so a
    // change to its inrun profile has to be made here as well.
    built.BuildInrun(2.0f, 10.0f, 90.0f, 5.0f, Radians(35.0f), 100.0f, 6.5f, Radians(11.0f), 3.0f, 0.5f,
                     1.2f);
    EXPECT_NEAR(hill.GetGate1X(), built.GetGate1X() + 0.11f, kLoadTolerance);

    // Counts are asserted, not merely expected, before an index is used: a failed ASSERT leaves
    // the test at once, so the lines below never ask for a record that was not loaded.
    ASSERT_EQ(hill.GetGateNumbersCount(), 2u);
    const CMHillGateNumbers& first = hill.GetGateNumbers(0);
    EXPECT_FLOAT_EQ(first.GetZ(), 1.5f);
    EXPECT_FLOAT_EQ(first.GetY(), 0.2f);
    EXPECT_EQ(first.GetC1(), 0xffffffffu);
    EXPECT_EQ(first.GetC2(), 0xff000000u);
    EXPECT_FLOAT_EQ(first.GetSize(), 0.15f);
    EXPECT_EQ(first.GetMin(), 2);
    EXPECT_EQ(first.GetMax(), 18);
    // The defaults: min 1, size 0.1, max the start gate's.
    const CMHillGateNumbers& second = hill.GetGateNumbers(1);
    EXPECT_EQ(second.GetMin(), 1);
    // The maximum of 20 comes from the start gate, which therefore has to be read before the gate
    // numbers. In the other order the default is 1, as the StartGates test shows.
    EXPECT_EQ(second.GetMax(), 20);
    EXPECT_FLOAT_EQ(second.GetSize(), 0.1f);
}

TEST_F(MaximalHill, LandingHillRecords)
{
    const CMHill& hill = Hill();
    EXPECT_EQ(hill.GetK(), 115u);
    EXPECT_EQ(hill.GetHs(), 125u);
    // The landing profile does not have to begin at the table edge: its start may lie at an x of
    // its own, here 1. A partial load keeps this value too.
    EXPECT_FLOAT_EQ(hill.GetLandingProfileStartX(), 1.0f);
    EXPECT_EQ(hill.GetPlasticColour(), 0xff22aa22u);
    EXPECT_EQ(hill.GetMeasurers().c1, 0xff0000ffu);
    EXPECT_EQ(hill.GetMeasurers().c2, 0xffff0000u);

    // Records keep the order of the file, so index 0 is the right-hand row of lights and index 1
    // the one whose side is spelt differently.
    ASSERT_EQ(hill.GetLandingLightsCount(), 2u);
    const CMHillLandingLights& right = hill.GetLandingLights(0);
    EXPECT_FALSE(right.IsLeftSide());
    EXPECT_EQ(right.GetBRefY(), u"terrain");
    EXPECT_EQ(right.GetTRefY(), u"terrain0");
    EXPECT_FLOAT_EQ(right.GetRange(), 80.0f);
    EXPECT_FLOAT_EQ(right.GetAttn(), 0.002f);
    EXPECT_FLOAT_EQ(right.GetR(), 0.7f);
    EXPECT_FLOAT_EQ(right.GetG(), 0.6f);
    EXPECT_FLOAT_EQ(right.GetB(), 0.5f);
    EXPECT_FLOAT_EQ(right.GetD(), 6.0f);
    EXPECT_FLOAT_EQ(right.GetH(), 16.0f);
    EXPECT_FLOAT_EQ(right.GetSize(), 2.5f);
    EXPECT_FLOAT_EQ(right.GetX0(), 12.0f);
    EXPECT_FLOAT_EQ(right.GetStep(), 35.0f);
    ExpectMaterial(right.GetMaterial(), u"Textures\\mast.png", u"Materials\\mast.xml", 0xffddddddu);
    // "Right" is not "right".
    const CMHillLandingLights& other = hill.GetLandingLights(1);
    // The side is compared by exact case, and anything that is not the exact word falls to the
    // left side instead of being refused. Profiles treat their side attribute the same way in
    // ProfileSidesAndReferences.
    EXPECT_TRUE(other.IsLeftSide());
    EXPECT_EQ(other.GetBRefY(), u"dhill-left");
    EXPECT_EQ(other.GetTRefY(), u"terrain");
    EXPECT_FLOAT_EQ(other.GetX0(), 10.0f);

    const CMHillFence& fence = hill.GetFence();
    EXPECT_FLOAT_EQ(fence.GetHeight(), 1.0f);
    EXPECT_FLOAT_EQ(fence.GetStartDistance(), 10.0f);
    ExpectMaterial(fence.GetMaterial(), u"Textures\\fence.png", u"Materials\\fence.xml", 0xff333333u);

    const CMHillJudgeTower& tower = hill.GetJudgeTower();
    // IsDefined tells a tower that was read from the empty record a hill starts with; the minimal
    // hill and a partial load leave it false.
    EXPECT_TRUE(tower.IsDefined());
    EXPECT_FLOAT_EQ(tower.GetD(), 85.0f);
    EXPECT_FLOAT_EQ(tower.GetQ(), 35.0f);
    EXPECT_FLOAT_EQ(tower.GetH(), 12.0f);
    ExpectMaterial(tower.GetFirstMaterial(), u"Textures\\tower.png", u"Materials\\tower.xml", 0xff444444u);
    ExpectMaterial(tower.GetSecondMaterial(), u"Textures\\glass.png", u"Materials\\glass.xml", 0xff555555u);

    const CMHillWindFlags& flags = hill.GetWindFlags();
    EXPECT_EQ(flags.GetCount(), 10);
    EXPECT_FLOAT_EQ(flags.GetL(), 6.0f);
    EXPECT_FLOAT_EQ(flags.GetD(), 0.6f);
    EXPECT_FLOAT_EQ(flags.GetH(), 5.0f);
    ExpectMaterial(flags.GetMaterial(), u"Textures\\windflag.png", u"Materials\\windflag.xml", 0xff666666u);

    // Summer and winter lines have ranges of their own, and the distance numbers below have a
    // third, so none of these may be taken from another.
    EXPECT_EQ(hill.GetMarkingLines().GetSummerMin(), 85);
    EXPECT_EQ(hill.GetMarkingLines().GetSummerMax(), 125);
    EXPECT_EQ(hill.GetMarkingLines().GetWinterMin(), 80);
    EXPECT_EQ(hill.GetMarkingLines().GetWinterMax(), 130);
    EXPECT_EQ(hill.GetDistanceNumbers().GetMin(), 60);
    EXPECT_EQ(hill.GetDistanceNumbers().GetMax(), 130);
    EXPECT_FLOAT_EQ(hill.GetDistanceNumbers().GetH1(), 0.5f);
    EXPECT_FLOAT_EQ(hill.GetDistanceNumbers().GetH2(), 0.8f);
}

TEST_F(MaximalHill, LabelsAndCustomMarkings)
{
    const CMHill& hill = Hill();
    // A label of both seasons gives a summer and a winter label, each with
    // its own distance and the alpha of its season on a colour without one.
    ASSERT_EQ(hill.GetLabelCount(), 3u);
    // A colour 0x123456 has an empty top byte, so the season fills it: 0xEE for summer gives
    // 0xEE123456, 0x99 for winter gives 0x99123456. The summer label comes first in the list,
    // directly followed by its winter twin.
    const CMHillLabel& summer = hill.GetLabel(0);
    EXPECT_TRUE(summer.IsSummer());
    EXPECT_EQ(summer.GetColour(), 0xEE123456u);
    EXPECT_FLOAT_EQ(summer.GetD(), 0.0f);
    EXPECT_EQ(summer.GetText(), u"K\n115");
    EXPECT_EQ(summer.GetAlignment(), u"left");
    EXPECT_FLOAT_EQ(summer.GetTextSize(), 0.8f);
    EXPECT_FLOAT_EQ(summer.GetZ(), -1.0f);
    EXPECT_EQ(summer.GetRefZ(), u"dhill-left");
    EXPECT_EQ(summer.GetRefD(), u"k");
    const CMHillLabel& winter = hill.GetLabel(1);
    EXPECT_FALSE(winter.IsSummer());
    EXPECT_EQ(winter.GetColour(), 0x99123456u);
    EXPECT_FLOAT_EQ(winter.GetD(), 1.0f);
    EXPECT_EQ(winter.GetText(), u"K\n115");
    const CMHillLabel& hs = hill.GetLabel(2);
    EXPECT_TRUE(hs.IsSummer());
    // The same rule applied to a label of one season: white without alpha, 0xFFFFFF, becomes
    // 0xEEFFFFFF.
    EXPECT_EQ(hs.GetColour(), 0xEEFFFFFFu);
    EXPECT_FLOAT_EQ(hs.GetD(), 2.0f);
    EXPECT_EQ(hs.GetAlignment(), u"center");

    EXPECT_TRUE(hill.HasWinterMarkings());
    EXPECT_TRUE(hill.HasSummerMarkings());
    // The custom lines stay in one list whatever their type. Fields that a type does not read keep
    // zero, which the checks on the twigs and the summer line below rely on to show that nothing
    // leaked in from elsewhere.
    ASSERT_EQ(hill.GetCustomLineCount(), 3u);
    const CMHillCustomLine& spray = hill.GetCustomLine(0);
    EXPECT_EQ(spray.GetType(), u"spray");
    EXPECT_FLOAT_EQ(spray.GetD(), 1.0f);
    EXPECT_EQ(spray.GetRefD(), u"k");
    EXPECT_FLOAT_EQ(spray.GetWidth(), 0.3f);
    EXPECT_EQ(spray.GetColour(), 0xffff0000u);
    EXPECT_FLOAT_EQ(spray.GetFade1(), 0.3f);
    // Fades are taken with their sign, so a negative one is neither clamped to 0 nor refused.
    EXPECT_FLOAT_EQ(spray.GetFade2(), -0.1f);
    EXPECT_EQ(spray.GetRefZ1(), u"dhill-left");
    EXPECT_EQ(spray.GetRefZ2(), u"dhill-right");
    EXPECT_FLOAT_EQ(spray.GetZ1(), 0.5f);
    EXPECT_FLOAT_EQ(spray.GetZ2(), -0.5f);
    EXPECT_FLOAT_EQ(spray.GetStep(), 5.0f);
    EXPECT_EQ(spray.GetCount(), 1);
    const CMHillCustomLine& twigs = hill.GetCustomLine(1);
    EXPECT_EQ(twigs.GetType(), u"twigs");
    // Twigs cover a stretch and so have two distances, each with a reference of its own: 80
    // counted from "p" and 130 from "hs". The spray line above has the single pair of GetD and
    // GetRefD.
    EXPECT_FLOAT_EQ(twigs.GetD1(), 80.0f);
    EXPECT_FLOAT_EQ(twigs.GetD2(), 130.0f);
    EXPECT_EQ(twigs.GetRefD1(), u"p");
    EXPECT_EQ(twigs.GetRefD2(), u"hs");
    EXPECT_FLOAT_EQ(twigs.GetSize(), 0.2f);
    EXPECT_FLOAT_EQ(twigs.GetSpace(), 0.5f);
    EXPECT_TRUE(twigs.IsForceDetailed());
    EXPECT_EQ(twigs.GetCount(), 2);
    EXPECT_FLOAT_EQ(twigs.GetStep(), 1.0f);
    // Twigs read neither width, colour nor fades.
    EXPECT_FLOAT_EQ(twigs.GetWidth(), 0.0f);
    EXPECT_EQ(twigs.GetColour(), 0u);
    EXPECT_FLOAT_EQ(twigs.GetFade1(), 0.0f);
    const CMHillCustomLine& line = hill.GetCustomLine(2);
    EXPECT_EQ(line.GetType(), u"summer");
    EXPECT_FLOAT_EQ(line.GetWidth(), 0.4f);
    EXPECT_FLOAT_EQ(line.GetFade1(), 0.0f);
    EXPECT_FLOAT_EQ(line.GetSize(), 0.0f);

    // Banners and grass strips share this list. The grass one is told apart by IsGrass, carries
    // the season "summer" and has no colour, so code that walks the list has to ask for IsGrass
    // before it uses the colour.
    ASSERT_EQ(hill.GetCustomBannerCount(), 3u);
    const CMHillCustomBanner& banner = hill.GetCustomBanner(0);
    EXPECT_EQ(banner.GetSeason(), u"winter");
    EXPECT_EQ(banner.GetSide(), u"left");
    EXPECT_FLOAT_EQ(banner.GetD2(), 50.0f);
    EXPECT_FLOAT_EQ(banner.GetWidth(), 1.0f);
    EXPECT_FLOAT_EQ(banner.GetMargin(), 0.5f);
    EXPECT_EQ(banner.GetColour(), 0xff0000ffu);
    EXPECT_EQ(banner.GetRefD1(), u"p");
    EXPECT_EQ(banner.GetRefD2(), u"k");
    EXPECT_FLOAT_EQ(banner.GetZ1(), 1.0f);
    EXPECT_FLOAT_EQ(banner.GetZ2(), 2.0f);
    EXPECT_EQ(banner.GetRefZ1(), u"dhill-left");
    EXPECT_FALSE(banner.IsGrass());
    const CMHillCustomBanner& summerBanner = hill.GetCustomBanner(1);
    EXPECT_EQ(summerBanner.GetSeason(), u"summer");
    EXPECT_EQ(summerBanner.GetSide(), u"both");
    const CMHillCustomBanner& grass = hill.GetCustomBanner(2);
    EXPECT_EQ(grass.GetSeason(), u"summer");
    EXPECT_TRUE(grass.IsGrass());
    EXPECT_EQ(grass.GetColour(), 0u);
    EXPECT_FLOAT_EQ(grass.GetD2(), 100.0f);
    EXPECT_FLOAT_EQ(grass.GetWidth(), 3.0f);
}

TEST_F(MaximalHill, DistanceMarkers)
{
    const CMHill& hill = Hill();
    ASSERT_EQ(hill.GetDistanceMarkerCount(), 2u);
    // The distances form a std::set, so their order in the file and repeats do not matter. A
    // number with a leading zero is read in base 8: 0125 is 64 + 16 + 5 = 85, which is how 85 gets
    // in among the others.
    const CMHillDistanceMarker& marker = hill.GetDistanceMarker(0);
    // "0125" is octal; 70 is skipped, 200 was never there.
    EXPECT_EQ(marker.distances, (std::set<uint32_t>{60, 80, 85, 90, 100, 110, 115, 120, 130}));
    EXPECT_EQ(marker.refz, u"dhill-left");
    EXPECT_EQ(marker.refy, u"dhill-top");
    // The four radii are separate values: the first pair agrees at 0.25 while the b pair differs,
    // 0.15 against 0.3. Four distinct checks catch a loader that copies one into the other.
    EXPECT_FLOAT_EQ(marker.r1, 0.25f);
    EXPECT_FLOAT_EQ(marker.r2, 0.25f);
    EXPECT_FLOAT_EQ(marker.r1b, 0.15f);
    EXPECT_FLOAT_EQ(marker.r2b, 0.3f);
    EXPECT_FLOAT_EQ(marker.angle, 5.0f);
    EXPECT_EQ(marker.edges, 6);
    EXPECT_TRUE(marker.smooth);
    EXPECT_TRUE(marker.rear);
    EXPECT_FLOAT_EQ(marker.thickness, 0.02f);
    EXPECT_FLOAT_EQ(marker.dx, 0.1f);
    EXPECT_FLOAT_EQ(marker.dy, 0.2f);
    EXPECT_FLOAT_EQ(marker.dz, 0.3f);
    EXPECT_FLOAT_EQ(marker.nz, 0.4f);
    EXPECT_FLOAT_EQ(marker.ny, 0.5f);
    EXPECT_FLOAT_EQ(marker.fontSize, 0.2f);
    EXPECT_EQ(marker.fontColor, 0xff000000u);
    EXPECT_EQ(marker.frontColor, 0xffeeeeeeu);
    EXPECT_EQ(marker.rearColor, 0xffeeeeeeu);
    EXPECT_EQ(marker.sideColor, 0xffddddddu);
    EXPECT_TRUE(marker.invert);
    EXPECT_EQ(marker.digits, 6);
    EXPECT_EQ(marker.label, u"m");
    EXPECT_FLOAT_EQ(marker.zbias, 1.5f);
    EXPECT_TRUE(marker.pole);
    EXPECT_FLOAT_EQ(marker.poleR, 0.03f);
    EXPECT_FLOAT_EQ(marker.poleRb, 0.03f);
    EXPECT_EQ(marker.poleEdges, 8);
    EXPECT_FLOAT_EQ(marker.poleDheight, 0.5f);
    EXPECT_FLOAT_EQ(marker.poleDdepth, 0.1f);
    EXPECT_EQ(marker.poleColor, 0xff999999u);
    EXPECT_TRUE(marker.poleSmooth);

    // The second marker shows the values of a marker that gives little of its own. An empty set of
    // distances is accepted and does not cause a refusal.
    const CMHillDistanceMarker& plain = hill.GetDistanceMarker(1);
    EXPECT_TRUE(plain.distances.empty());
    EXPECT_EQ(plain.refy, u"terrain");
    EXPECT_FLOAT_EQ(plain.r1, 0.2f);
    EXPECT_FLOAT_EQ(plain.r2b, 0.2f);
    EXPECT_EQ(plain.edges, 4);
    EXPECT_FLOAT_EQ(plain.thickness, 0.015f);
    EXPECT_FLOAT_EQ(plain.fontSize, 0.15f);
    // The white here has no alpha byte, unlike the colours of the first marker, so the comparison
    // is with 0xFFFFFF and not 0xffffffff.
    EXPECT_EQ(plain.frontColor, 0xFFFFFFu);
    EXPECT_EQ(plain.sideColor, 0xFFFFFFu);
    EXPECT_FLOAT_EQ(plain.poleR, 0.02f);
    EXPECT_FLOAT_EQ(plain.poleRb, 0.02f);
    EXPECT_EQ(plain.poleEdges, 4);
    EXPECT_EQ(plain.poleColor, 0xFFFFFFu);
    EXPECT_FALSE(plain.pole);
}

TEST_F(MaximalHill, ProfilesAndReferences)
{
    const CMHill& hill = Hill();
    // The reference "inrun" is not an ordinary entry of the file: the inrun profile defines it, at
    // the inrun's start. Other references may build on it, as "top" does with 2 m more.
    const float inrun = hill.GetRefX(u"inrun");
    EXPECT_FLOAT_EQ(inrun, hill.GetInrunStartX());
    EXPECT_FLOAT_EQ(hill.GetRefX(u"top"), inrun + 2.0f);
    // A second refx of one id replaces the first, relative to it.
    EXPECT_FLOAT_EQ(hill.GetRefX(u"k"), 95.0f);
    EXPECT_FLOAT_EQ(hill.GetRefX(u"finish"), 250.0f);

    // The second argument is true because the pointer is used straight away. With false an unknown
    // id is answered with nullptr, which the partial-load test depends on.
    const CMHillProfile* left = hill.GetProfile(u"inrun-left", true);
    // Compares the pointers, not the contents: the inrun's left side has to be the very profile
    // stored under "inrun-left". An ASSERT, since the lines below read through it.
    ASSERT_EQ(hill.GetInrunLeftProfile(), left);
    EXPECT_FLOAT_EQ(left->GetMaxStep(), 2.0f);
    EXPECT_FLOAT_EQ(left->GetMaxTurn(), 0.3f);
    EXPECT_NEAR(left->GetFirstX(), inrun, kLoadTolerance);
    EXPECT_FLOAT_EQ(left->GetLastX(), 0.0f);
    EXPECT_FLOAT_EQ(left->GetExactY(-60.0f), 2.0f);
    EXPECT_NEAR(left->GetExactY(-20.0f), 2.5f, kLoadTolerance);
    // polynom3 without k1 continues the flat line; the arcs end at 2.5.
    EXPECT_NEAR(left->GetExactSlope(-39.99f), 0.0f, 1e-3f);
    EXPECT_NEAR(left->GetExactY(0.0f), 2.5f, kLoadTolerance);
    // The corner doubles the line's end point.
    uint32_t atCorner = 0;
    // Counts the points at exactly x = -40. The comparison has no tolerance, so it also requires
    // that the corner's x comes through the loader unchanged; two points at one x are what lets
    // the direction change sharply there.
    for (uint32_t i = 0; i < left->GetPointCount(); ++i)
        atCorner += left->GetPoint(i).x == -40.0f ? 1 : 0;
    EXPECT_EQ(atCorner, 2u);

    // The right side copies the left one 4.5 m lower.
    const CMHillProfile* right = hill.GetInrunRightProfile();
    ASSERT_EQ(right, hill.GetProfile(u"inrun-right", true));
    EXPECT_FLOAT_EQ(right->GetSide(), -1.0f);
    // The copy's heights follow from the left side's: 2 - 4.5 = -2.5 at x -60 and 2.5 - 4.5 = -2
    // at x 0. For these side profiles the height is a sideways distance, so negative values lie on
    // the right.
    EXPECT_NEAR(right->GetY(-60.0f), -2.5f, kLoadTolerance);
    EXPECT_NEAR(right->GetY(0.0f), -2.0f, kLoadTolerance);

    // The file's own left guard stays; the right one is made from the guard
    // rail's z1 over the whole inrun.
    EXPECT_FLOAT_EQ(hill.GetProfile(u"inrun-left-guard", true)->GetExactY(-50.0f), 3.0f);
    const CMHillProfile* guard = hill.GetProfile(u"inrun-right-guard", true);
    // The generated guard spans from the inrun's start to the inrun profile's last x and has the
    // same value all along, so one sample at -30 is enough for its height.
    EXPECT_FLOAT_EQ(guard->GetFirstX(), hill.GetInrunStartX());
    EXPECT_FLOAT_EQ(guard->GetLastX(), hill.GetInrunProfile()->GetLastX());
    EXPECT_FLOAT_EQ(guard->GetExactY(-30.0f), -2.2f);
    EXPECT_FLOAT_EQ(guard->GetSide(), -1.0f);

    // refy adds another profile's height at refyx (or x).
    const CMHillProfile* edge = hill.GetProfile(u"dhill-terrain-edge", true);
    const CMHillProfile* landing = hill.GetLandingProfile();
    EXPECT_FLOAT_EQ(edge->GetFirstX(), 95.0f);
    EXPECT_NEAR(edge->GetExactY(95.0f), landing->GetY(95.0f), kLoadTolerance);
    // The reference adds the landing hill's height at the point's own x, not one fixed height: 10
    // m further down the edge lies 1 m below the landing hill as it is there, at 105.
    EXPECT_NEAR(edge->GetExactY(105.0f), landing->GetY(105.0f) - 1.0f, kLoadTolerance);
}

TEST_F(MaximalHill, Structures)
{
    const CMHill& hill = Hill();
    const float inrun = hill.GetRefX(u"inrun");
    ASSERT_EQ(hill.GetStairsCount(), 1u);
    const CMHillStairs& stairs = hill.GetStairs(0);
    // The two ends show both ways to give an x: the first is 5 m from the "inrun" reference, the
    // second an absolute -10.
    EXPECT_FLOAT_EQ(stairs.GetX1(), inrun + 5.0f);
    EXPECT_FLOAT_EQ(stairs.GetX2(), -10.0f);
    EXPECT_FLOAT_EQ(stairs.GetY1(), 0.5f);
    EXPECT_FLOAT_EQ(stairs.GetY2(), 0.5f);
    EXPECT_FLOAT_EQ(stairs.GetZ1(), 0.0f);
    EXPECT_FLOAT_EQ(stairs.GetLz1(), 1.0f);
    // The left side widens from 1 to 1.5 along the stairs while the right one stays at -1, so the
    // four z values have to be kept apart by side and by end.
    EXPECT_FLOAT_EQ(stairs.GetLz2(), 1.5f);
    EXPECT_FLOAT_EQ(stairs.GetRz1(), -1.0f);
    EXPECT_FLOAT_EQ(stairs.GetRz2(), -1.0f);
    EXPECT_FLOAT_EQ(stairs.GetS(), 0.5f);
    EXPECT_FLOAT_EQ(stairs.GetD(), 0.0f);
    EXPECT_TRUE(stairs.HasLeft());
    EXPECT_EQ(stairs.GetRefY(), u"inrun-top");
    EXPECT_EQ(stairs.GetRefZ1(), u"inrun-right");
    EXPECT_EQ(stairs.GetRefZ2(), u"inrun-left");
    ExpectMaterial(stairs.GetSecondMaterial(), u"Textures\\rail.png", u"Materials\\rail.xml", 0xff020202u);

    ASSERT_EQ(hill.GetInrunLightsCount(), 1u);
    const CMHillInrunLights& lights = hill.GetInrunLights(0);
    EXPECT_EQ(lights.GetRefY(), u"inrun-top");
    EXPECT_EQ(lights.GetRefZ(), u"inrun-left");
    EXPECT_FLOAT_EQ(lights.GetStep(), 6.0f);
    EXPECT_FLOAT_EQ(lights.GetL(), 2.5f);
    EXPECT_FLOAT_EQ(lights.GetH(), 0.0f);
    EXPECT_FLOAT_EQ(lights.GetD(), 0.1f);
    EXPECT_FLOAT_EQ(lights.GetX1(), -80.0f);
    EXPECT_FLOAT_EQ(lights.GetX2(), -5.0f);
    EXPECT_FLOAT_EQ(lights.GetR(), 1.0f);
    EXPECT_FLOAT_EQ(lights.GetAttn(), 0.05f);
    EXPECT_FLOAT_EQ(lights.GetRange(), 15.0f);
    EXPECT_FALSE(lights.IsDay());
    EXPECT_FLOAT_EQ(lights.GetZMargin(), 0.05f);

    ASSERT_EQ(hill.GetRailingCount(), 2u);
    const CMHillRailing& railing = hill.GetRailing(0);
    EXPECT_EQ(railing.GetRenderingType(), 2);
    EXPECT_FLOAT_EQ(railing.GetX1(), -60.0f);
    EXPECT_FLOAT_EQ(railing.GetX2(), 0.0f);
    EXPECT_FLOAT_EQ(railing.GetY1(), 1.0f);
    EXPECT_FLOAT_EQ(railing.GetZ2(), 2.5f);
    EXPECT_FLOAT_EQ(railing.GetH(), 0.8f);
    EXPECT_FLOAT_EQ(railing.GetW(), 0.12f);
    EXPECT_FLOAT_EQ(railing.GetD(), 0.0f);
    EXPECT_EQ(railing.GetTRefY(), u"inrun-left-guard");
    EXPECT_EQ(railing.GetBRefY(), u"inrun-top");
    EXPECT_EQ(railing.GetRefZ(), u"inrun-left");
    EXPECT_TRUE(railing.IsGuard());
    EXPECT_FLOAT_EQ(railing.GetZBias(), 0.5f);
    // All six faces of the railing start from the same texture and material and differ in a few
    // values each, so the two common names are held here once.
    const std::u16string wall = u"Materials\\wall.xml";
    const std::u16string texture = u"Textures\\wall.png";
    // Just this face has pt set and an angle; the others are expected with the helper's defaults.
    // A value meant for one face that reached its neighbours would show in the lines that follow.
    ExpectMaterial(railing.GetLeftMaterial(), texture, wall, 0xff0a0a0a, true, 2.0f, u"inrun-top", kPi / 2);
    ExpectMaterial(railing.GetRightMaterial(), texture, wall, 0xff0a0a0a, false, 2.0f, u"dhill-top");
    ExpectMaterial(railing.GetTopMaterial(), texture, wall, 0xff0a0a0a, false, 3.0f);
    ExpectMaterial(railing.GetBottomMaterial(), u"Textures\\bottom.png", wall, 0xff0a0a0a, false, 2.0f);
    ExpectMaterial(railing.GetRearMaterial(), texture, u"Materials\\cap.xml", 0xff0a0a0a, false, 2.0f,
                   u"inrun-top");
    ExpectMaterial(railing.GetFrontMaterial(), texture, wall, 0xff060606, false, 2.0f, u"inrun-top");
    // Parts that are off read no material.
    const CMHillRailing& part = hill.GetRailing(1);
    EXPECT_FALSE(part.HasBottom());
    // An empty material name is the mark of a part that is off. Such a part can leave out the
    // attributes that would otherwise be required, as the railing in StructureElements does.
    EXPECT_EQ(part.GetBottomMaterial().GetMaterial(), u"");
    EXPECT_EQ(part.GetRearMaterial().GetTexture(), u"");
    EXPECT_TRUE(part.GetLeftMaterial().GetPt());
    EXPECT_EQ(part.GetRenderingType(), 0);
    EXPECT_FLOAT_EQ(part.GetW(), 0.1f);

    ASSERT_EQ(hill.GetPillarCount(), 1u);
    const CMHillPillar& pillar = hill.GetPillar(0);
    EXPECT_EQ(pillar.GetRenderingType(), 1);
    EXPECT_FLOAT_EQ(pillar.GetX1(), -50.0f);
    EXPECT_FLOAT_EQ(pillar.GetX2(), -48.0f);
    EXPECT_EQ(pillar.GetCount(), 3);
    EXPECT_FLOAT_EQ(pillar.GetStep(), 10.0f);
    EXPECT_EQ(pillar.GetTRefY(), u"inrun-top");
    EXPECT_EQ(pillar.GetBRefY(), u"terrain");
    // The names tell top or bottom, left or right, and the end, for instance tly1 and brz1.
    // Several corners share a value, so it is the ones that stand alone, -0.2 and -1, that show a
    // mixed-up corner.
    EXPECT_FLOAT_EQ(pillar.GetTly1(), -0.2f);
    EXPECT_FLOAT_EQ(pillar.GetTly2(), -0.5f);
    EXPECT_FLOAT_EQ(pillar.GetTry1(), -0.5f);
    EXPECT_FLOAT_EQ(pillar.GetBly2(), 0.0f);
    EXPECT_FLOAT_EQ(pillar.GetTlz1(), 1.5f);
    EXPECT_FLOAT_EQ(pillar.GetBlz2(), 1.5f);
    EXPECT_FLOAT_EQ(pillar.GetBrz1(), -1.5f);
    EXPECT_FLOAT_EQ(pillar.GetTrz1(), -1.5f);
    EXPECT_FLOAT_EQ(pillar.GetTrz2(), -1.0f);
    EXPECT_EQ(pillar.GetTRefLZ(), u"inrun-left");
    EXPECT_EQ(pillar.GetBRefLZ(), u"inrun-left");
    EXPECT_EQ(pillar.GetBRefRZ(), u"inrun-right");
    // The top right reference is empty although the bottom right one is set: top and bottom do not
    // fill in for each other.
    EXPECT_EQ(pillar.GetTRefRZ(), u"");
    ExpectMaterial(pillar.GetMaterial(), u"Textures\\concrete.png", u"Materials\\concrete.xml", 0xff0c0c0c,
                   false, 4.0f);

    ASSERT_EQ(hill.GetBeamCount(), 1u);
    const CMHillBeam& beam = hill.GetBeam(0);
    // A rectangular beam's radii reach its corners.
    const float r = 0.1f * std::sqrt(2.0f);
    // r is half the diagonal of a square whose half side is 0.1, so about 0.1414. EXPECT_FLOAT_EQ
    // leaves room for the last units by which this float product misses the loader's result;
    // RectangularBeamRadiiAndTextFallbacks checks the exact bits.
    EXPECT_FLOAT_EQ(beam.GetR1(), r);
    EXPECT_FLOAT_EQ(beam.GetR1B(), r);
    EXPECT_FLOAT_EQ(beam.GetR2(), r);
    EXPECT_FLOAT_EQ(beam.GetR2B(), r);
    EXPECT_FLOAT_EQ(beam.GetEnd1Point().x, -40.0f);
    EXPECT_FLOAT_EQ(beam.GetEnd1Point().y, -5.0f);
    EXPECT_FLOAT_EQ(beam.GetEnd1Point().z, 1.0f);
    EXPECT_FLOAT_EQ(beam.GetEnd2Point().x, -30.0f);
    EXPECT_FLOAT_EQ(beam.GetEnd2Point().y, -6.0f);
    EXPECT_EQ(beam.GetEdges(), 4);
    EXPECT_TRUE(beam.IsInverted());
    EXPECT_FLOAT_EQ(beam.GetNormal().x, 1.0f);
    EXPECT_FLOAT_EQ(beam.GetNormal().y, 0.0f);
    EXPECT_EQ(beam.GetRefY1(), u"inrun-top");
    EXPECT_EQ(beam.GetRefY2(), u"inrun-top");
    // One end has a z reference and the other has none, so an end without its own must not borrow
    // the other's.
    EXPECT_EQ(beam.GetRefZ1(), u"");
    EXPECT_EQ(beam.GetRefZ2(), u"inrun-left");
    EXPECT_TRUE(beam.GetSide());
    EXPECT_FALSE(beam.HasEnd1());

    ASSERT_EQ(hill.GetBeamGroupCount(), 1u);
    const CMHillBeamGroup& group = hill.GetBeamGroup(0);
    EXPECT_FLOAT_EQ(group.GetX1(), -60.0f);
    EXPECT_FLOAT_EQ(group.GetX2(), -10.0f);
    EXPECT_FLOAT_EQ(group.GetStep(), 5.0f);
    EXPECT_EQ(group.GetStepper(), 2);
    EXPECT_TRUE(group.IsFitStep());
    // The two offsets share their x of 0.5 and differ in y, 0 against -3, so the beams of the
    // group run downwards from their first end.
    EXPECT_FLOAT_EQ(group.GetD1().x, 0.5f);
    EXPECT_FLOAT_EQ(group.GetD2().x, 0.5f);
    EXPECT_FLOAT_EQ(group.GetD1().y, 0.0f);
    EXPECT_FLOAT_EQ(group.GetD2().y, -3.0f);
    EXPECT_FLOAT_EQ(group.GetR1(), 0.08f);
    EXPECT_FLOAT_EQ(group.GetR1B(), 0.09f);
    EXPECT_FLOAT_EQ(group.GetR2B(), 0.08f);
    EXPECT_EQ(group.GetEdges(), 6);
    EXPECT_TRUE(group.IsSmooth());
    EXPECT_FALSE(group.HasFirst());
    EXPECT_TRUE(group.HasLast());
    EXPECT_FLOAT_EQ(group.GetNormal().y, 1.0f);
}

TEST_F(MaximalHill, TransformationsModelsAndInstances)
{
    const CMHill& hill = Hill();
    // Each child applies after the earlier ones (row vectors).
    const CMMatrix4 turn = CMMatrix4::Translation(1.0f, 0.0f, 0.0f) * CMMatrix4::RotationY(kPi / 2);
    // With row vectors the translation sits in the last row, so setting (3, 0) to 5 makes a move
    // of 5 along x.
    CMMatrix4 given = CMMatrix4::Identity();
    given(3, 0) = 5.0f;
    // Multiplying from left to right is the order of application: move, turn, scale, then the
    // given matrix. Swapping two factors would change the result, since the scaling is not the
    // same on all axes.
    const CMMatrix4 full = turn * CMMatrix4::Scaling(2.0f, 3.0f, 1.0f) * given;
    for (int i = 0; i < 16; ++i)
    {
        // All 16 elements are compared and the index is printed on failure: i / 4 is the row and i
        // % 4 the column when the array is read row by row.
        EXPECT_NEAR(hill.GetTransformation(u"turn").m[i], turn.m[i], kLoadTolerance) << i;
        EXPECT_NEAR(hill.GetTransformation(u"full").m[i], full.m[i], kLoadTolerance) << i;
    }
    // The translation moves the origin to (1, 0, 0) before it is turned.
    EXPECT_NEAR(hill.GetTransformation(u"turn")(3, 2), 1.0f, kLoadTolerance);

    EXPECT_EQ(hill.GetModelCount(), 2u);
    // Models are read and finished as the file loads.
    const CMModel& boxModel = *hill.GetModel(u"box");
    EXPECT_EQ(boxModel.GetNameText(), u"box");
    EXPECT_TRUE(boxModel.IsFinished());
    // FindBatch answers with a pointer, so it is asserted before the lines below read through it.
    ASSERT_NE(boxModel.FindBatch(u"sides"), nullptr);
    EXPECT_EQ(boxModel.FindBatch(u"sides")->GetFaceCount(), 1u);
    EXPECT_EQ(boxModel.FindBatch(u"sides")->GetTexture(0), u"Textures\\box.png");
    EXPECT_FLOAT_EQ(boxModel.FindBatch(u"sides")->FindVertex(3)->GetNormalZ(), 1.0f);
    // A model without any batch is accepted and counts as finished just like a filled one.
    EXPECT_TRUE(hill.GetModel(u"pole")->GetBatches().empty());
    EXPECT_TRUE(hill.GetModel(u"pole")->IsFinished());
    try
    {
        // An unknown model id throws, while GetCamera answers an unknown camera with nullptr;
        // callers have to treat the two differently. The line after this one is reached only when
        // nothing was thrown.
        hill.GetModel(u"none");
        ADD_FAILURE() << "no exception";
    }
    catch (const CMExceptionInvalidData& error)
    {
        EXPECT_EQ(error.GetMessage(), u"Referencing undefined 3D Model: \"none\".");
    }

    ASSERT_EQ(hill.GetModelInstanceCount(), 2u);
    const CMHillModelInstance& box = hill.GetModelInstance(0);
    EXPECT_EQ(box.GetModelId(), u"box");
    EXPECT_FLOAT_EQ(box.GetX(), 10.0f);
    EXPECT_FLOAT_EQ(box.GetY(), 1.0f);
    EXPECT_FLOAT_EQ(box.GetZ(), -30.0f);
    EXPECT_EQ(box.GetRefY(), u"terrain");
    EXPECT_EQ(box.GetTransformationId(), u"full");
    const CMHillModelInstance& pole = hill.GetModelInstance(1);
    // An instance's x is already resolved when it is read back: it holds the reference plus 5, not
    // the 5 alone.
    EXPECT_FLOAT_EQ(pole.GetX(), hill.GetRefX(u"inrun") + 5.0f);
    EXPECT_EQ(pole.GetRefZ(), u"inrun-left");
    EXPECT_EQ(pole.GetTransformationId(), u"");
}

TEST_F(MaximalHill, CamerasAndTerrain)
{
    const CMHill& hill = Hill();
    ASSERT_NE(hill.GetTerrain(), nullptr);
    EXPECT_FLOAT_EQ(hill.GetTerrainX0(), -120.0f);
    EXPECT_EQ(hill.GetTerrain()->GetColour1(), 0x111111u);
    EXPECT_EQ(hill.GetTerrain()->GetColour2(), 0x222222u);
    // The visibility is no value of the file: it is the third argument of the Load call in
    // SetUpTestSuite.
    EXPECT_FLOAT_EQ(hill.GetTerrain()->GetVisibility(), 800.0f);

    const CMHillCamera* judge = hill.GetCamera(u"judge");
    ASSERT_NE(judge, nullptr);
    EXPECT_FLOAT_EQ(judge->GetPosition().x, 85.0f);
    // The camera's height is given above the ground, so the terrain's height at x 85 and z 35 is
    // added to the 12. The terrain has to exist by the time cameras are resolved.
    EXPECT_FLOAT_EQ(judge->GetPosition().y, 12.0f + hill.GetTerrainHeight(85.0f, 35.0f));
    // A reference defined after the camera still resolves.
    const CMHillCamera* audience = hill.GetCamera(u"audience");
    ASSERT_NE(audience, nullptr);
    // The reference "finish" lies at 250, so 260 means the camera was given 10 m beyond it.
    EXPECT_FLOAT_EQ(audience->GetPosition().x, 260.0f);
    EXPECT_EQ(audience->GetRefY(), u"ignored");
    // The second takeoff camera replaced the first.
    const CMHillCamera* takeoff = hill.GetCamera(u"takeoff");
    ASSERT_NE(takeoff, nullptr);
    EXPECT_FLOAT_EQ(takeoff->GetPosition().x, -3.0f);
    // A side profile's height serves as a sideways distance here: the camera's z is 4 m beyond the
    // inrun's left edge, taken at the camera's own x of -3.
    EXPECT_NEAR(takeoff->GetPosition().z, 4.0f + hill.GetInrunLeftProfile()->GetExactY(-3.0f),
                kLoadTolerance);
    EXPECT_NE(hill.GetCamera(u"startgate"), nullptr);
}

TEST_F(MaximalHill, TerrainAreas)
{
    const CMHill& hill = Hill();
    ASSERT_EQ(hill.GetTreesCount(), 1u);
    const CMHillTrees& trees = hill.GetTrees(0);
    EXPECT_EQ(trees.GetCount(), 500);
    EXPECT_FLOAT_EQ(trees.GetMinHeight(), 12.0f);
    EXPECT_FLOAT_EQ(trees.GetMaxHeight(), 25.0f);
    EXPECT_FLOAT_EQ(trees.GetFractalThreshold(), 0.4f);
    EXPECT_FLOAT_EQ(trees.GetMaxAltitude(), 800.0f);
    EXPECT_FLOAT_EQ(trees.GetNormalAltitude(), 100.0f);
    EXPECT_EQ(trees.GetSeed(), 7);
    // Raised to 1 m.
    EXPECT_FLOAT_EQ(trees.GetMinDistance(), 1.0f);
    // The mask is reached through a const record and yet can be changed, which Build and Release
    // need. It stays part of the hill that the whole suite shares.
    CMTerrainMask* mask = trees.GetMask();
    ASSERT_NE(mask, nullptr);
    ASSERT_EQ(mask->GetPolygonCount(), 2u);
    EXPECT_TRUE(mask->GetPolygon(0)->IsInclude());
    EXPECT_FALSE(mask->GetPolygon(1)->IsInclude());
    ASSERT_EQ(mask->GetPolygon(0)->GetPointCount(), 3u);
    EXPECT_FLOAT_EQ(mask->GetPolygon(0)->GetPoint(1).x, 200.0f);
    EXPECT_FLOAT_EQ(mask->GetPolygon(0)->GetPoint(1).y, 50.0f);
    // A comment before the first polygon does not keep the include polygon
    // from deciding: outside it nothing is allowed, inside the exclude
    // polygon neither.
    mask->Build(1);
    // The first polygon sets the rule for the ground outside all polygons: an include polygon
    // first means nothing is allowed there. The three points lie outside both, inside the include
    // polygon, and inside the exclude polygon.
    EXPECT_FALSE(mask->Contains(-500.0f, -500.0f));
    EXPECT_TRUE(mask->Contains(150.0f, 200.0f));
    EXPECT_FALSE(mask->Contains(40.0f, 65.0f));
    // Contains is asked only between Build and Release, here and for the blocks below; keep to
    // that order when adding checks.
    mask->Release();

    ASSERT_EQ(hill.GetAudienceCount(), 1u);
    const CMHillAudience& audience = hill.GetAudience(0);
    EXPECT_EQ(audience.GetCount(), 800);
    EXPECT_FLOAT_EQ(audience.GetD(), 25.0f);
    EXPECT_FLOAT_EQ(audience.GetX0(), 150.0f);
    EXPECT_EQ(audience.GetSeed(), 3);
    ASSERT_NE(audience.GetMask(), nullptr);
    EXPECT_EQ(audience.GetMask()->GetPolygonCount(), 1u);

    ASSERT_EQ(hill.GetHousesCount(), 2u);
    const CMHillHouses& blocks = hill.GetHouses(0);
    EXPECT_TRUE(blocks.IsBlocks());
    EXPECT_FLOAT_EQ(blocks.GetMinDistance(), 100.0f);
    EXPECT_EQ(blocks.GetMaxFloors(), 8);
    EXPECT_EQ(blocks.GetMinFloors(), 4);
    EXPECT_FLOAT_EQ(blocks.GetMaxSaturation(), 0.5f);
    EXPECT_FLOAT_EQ(blocks.GetMinSaturation(), 0.1f);
    EXPECT_FLOAT_EQ(blocks.GetFractalThreshold(), 0.6f);
    EXPECT_EQ(blocks.GetCount(), 20);
    // An exclude polygon first: the rest of the site is allowed.
    blocks.GetMask()->Build(1);
    // The opposite case to the trees: with an exclude polygon first, the far point (-500, -500)
    // that the trees' mask turned down is allowed, and just the polygon's inside is not.
    EXPECT_TRUE(blocks.GetMask()->Contains(-500.0f, -500.0f));
    EXPECT_FALSE(blocks.GetMask()->Contains(300.0f, -100.0f));
    blocks.GetMask()->Release();
    const CMHillHouses& houses = hill.GetHouses(1);
    EXPECT_FALSE(houses.IsBlocks());
    // No lower limit for houses.
    EXPECT_FLOAT_EQ(houses.GetMinDistance(), 0.5f);
    EXPECT_EQ(houses.GetSeed(), 6);
    ASSERT_NE(houses.GetMask(), nullptr);
    // Houses without polygons still get a mask, only an empty one, so the pointer alone does not
    // tell whether an area was restricted.
    EXPECT_EQ(houses.GetMask()->GetPolygonCount(), 0u);
}

TEST_F(MaximalHill, IdentityOfAnUnverifiedSignature)
{
    // The signature does not verify: the hill is known by the digest of its
    // bytes with the signature value cut out.
    std::string bytes = ReadBytes(FixtureFolder() + "maximal.xml");
    // This is the signature value written in the fixture and has to match it letter by letter. If
    // the text were not found, erase would throw because its position lies beyond the end.
    const std::string value = "0123ABCD";
    // Cuts out the value alone; the attribute's name and its empty quotes stay in the hashed
    // bytes.
    bytes.erase(bytes.find(value), value.size());
    std::u16string digest = ComputeMd5(bytes.data(), static_cast<uint32_t>(bytes.size())).ToHexText();
    // ToHexText leaves out leading zeros, so the digest is filled up to the 32 digits of an MD5
    // value. The subtraction can't wrap, since 128 bits never give more than 32 hex digits.
    digest = std::u16string(32 - digest.size(), u'0') + digest;
    EXPECT_EQ(Hill().GetIdentity(), digest);
    EXPECT_EQ(Hill().GetIdentityVersion(), 1u);
    // The asterisk marks a custom hill's id; a built-in hill's id is its bare file name. The
    // record file below is named by the identity without the asterisk, so renaming the hill file
    // does not lose its records.
    EXPECT_EQ(Hill().GetId(), digest + u"*");
    EXPECT_TRUE(Hill().IsCustom());
    EXPECT_EQ(Hill().GetFileName(), u"maximal");
    EXPECT_EQ(Hill().GetRecordFilePath(),
              GetDocumentsPath(u"Hovarin\\Hill Records\\Custom", true) + digest + u".rec");
}

namespace
{

// A complete inrun profile but no side profiles. Together with kLanding it is enough for a partial
// load, while a full load stops at the first missing side. It ends in one line break, and expected
// line numbers count on that.
const std::string kInrun =
    "<inrun><profile b1=\"0\" z0=\"0\" s=\"3\" alpha=\"11\" t=\"6.5\" r1=\"100\" gamma=\"35\" "
    "es=\"5\" e=\"90\" l=\"10\" f=\"2\"/></inrun>\n";
// A complete landing profile on a line of its own, with a K of 115. It opens and closes its own
// dhill element; tests add a second dhill after it, which the loader takes as a continuation.
const std::string kLanding =
    "<dhill><profile alpha=\"11\" beta-p=\"37\" beta=\"35\" beta-l=\"32\" h=\"58\" n=\"100\" l1=\"12\" "
    "l2=\"10\" "
    "r2=\"100\" a=\"100\" hr=\"2\" nr=\"30\" ar=\"3\" b0=\"10\" bk=\"30\" ba=\"40\"/></dhill>\n";

std::string HillText(const std::string& body, const std::string& version = "HVR4-1.13.0")
{
    return "<hill version=\"" + version + "\">\n" + body + "</hill>\n";
}

void LoadText(CMHill& hill, const std::string& text, bool partial,
              const std::u16string& path = u"snippet.xml")
{
    // Loads from memory as a custom hill, so the text needs no signed container. The path serves
    // as a name: the syntax error test finds it in the message though no such file is opened.
    hill.LoadFromMemory(path, true, 1000.0f, partial, CMByteBuffer(text.begin(), text.end()));
}

// Applies every element of the inrun, the landing hill and `body`; the load
// then stops at the first final check, since the file has no inrun sides.
// The hill keeps what the elements gave it.
void LoadElements(CMHill& hill, const std::string& body)
{
    // The expected message doubles as a check on the body: an element that was refused would throw
    // its own message earlier, and this comparison would fail.
    hvr4test::ExpectThrowWithMessage<CMExceptionInvalidData>(
        [&] { LoadText(hill, HillText(kInrun + kLanding + body), false); },
        u"No inrun left profile defined.");
}

// Turns the outcome into one string, so success and failure can be compared alike: a load that
// succeeds gives "(nothing thrown)". The exception's type is lost, and one that is not a
// CMException passes through to the test.
std::u16string MessageOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const CMException& error)
    {
        return error.GetMessage();
    }
    return u"(nothing thrown)";
}

} // namespace

TEST(HillLoader, MinimalHillAndItsDefaults)
{
    CMHill hill;
    hill.Load(Fixture("minimal.xml"), true, 1000.0f, false);
    EXPECT_EQ(hill.GetFileName(), u"minimal");
    EXPECT_EQ(hill.GetAuthor(), u"");
    EXPECT_EQ(hill.GetK(), 115u);
    EXPECT_EQ(hill.GetHs(), 125u);
    EXPECT_EQ(hill.GetFirstSnowDay(), 300);
    EXPECT_EQ(hill.GetLastSnowDay(), 90);
    EXPECT_FLOAT_EQ(hill.GetMaxSnow(), 1.0f);
    EXPECT_FLOAT_EQ(hill.GetPollution(), 2.0f);
    EXPECT_FLOAT_EQ(hill.GetPrecipitationProbability(), 0.2f);
    EXPECT_FLOAT_EQ(hill.GetFogProbability(), 0.1f);
    EXPECT_FLOAT_EQ(hill.GetMinHour(), 9.0f);
    EXPECT_FLOAT_EQ(hill.GetMaxHour(), 21.0f);
    EXPECT_FALSE(hill.HasHeadWindFactor());
    EXPECT_EQ(hill.GetPlasticColour(), 0x00FF00u);
    EXPECT_FALSE(hill.GetJudgeTower().IsDefined());
    EXPECT_TRUE(hill.HasUniformGates());
    ASSERT_NE(hill.GetTerrain(), nullptr);
    // Without an x0 of its own the terrain begins at the inrun's start; the maximal hill gives
    // -120 instead.
    EXPECT_FLOAT_EQ(hill.GetTerrainX0(), hill.GetInrunStartX());
    ASSERT_NE(hill.GetCamera(u"judge"), nullptr);
    // The audience camera is optional: the load succeeds without one and GetCamera answers
    // nullptr. The judge's view is required, as the errors fixture no_judge.xml shows.
    EXPECT_EQ(hill.GetCamera(u"audience"), nullptr);
    EXPECT_EQ(hill.GetModelCount(), 0u);
    // Guard profiles from the guard rail's construction values: z2 2 on the
    // left, z1 -2 on the right, over the whole inrun.
    const CMHillProfile* left = hill.GetProfile(u"inrun-left-guard", true);
    const CMHillProfile* right = hill.GetProfile(u"inrun-right-guard", true);
    EXPECT_FLOAT_EQ(left->GetExactY(-50.0f), 2.0f);
    EXPECT_FLOAT_EQ(right->GetExactY(-50.0f), -2.0f);
    EXPECT_FLOAT_EQ(left->GetSide(), 1.0f);
    EXPECT_FLOAT_EQ(right->GetSide(), -1.0f);
    EXPECT_FLOAT_EQ(left->GetFirstX(), hill.GetInrunStartX());
    // The generated guards end where this inrun ends, at the table edge x = 0.
    EXPECT_FLOAT_EQ(left->GetLastX(), 0.0f);
}

TEST(HillLoader, JudgeTowerStandsInForTheJudgeCamera)
{
    std::string text = ReadBytes(FixtureFolder() + "minimal.xml");
    // Has to equal the element in minimal.xml character by character; if it is not found, replace
    // throws because the position is out of range.
    const std::string camera = "<camera type=\"judge\" x=\"80\" y=\"10\" z=\"40\"/>";
    text.replace(text.find(camera), camera.size(),
                 "<dhill><judgetower q=\"30\" d=\"80\" c1=\"0\" m1=\"m\" t1=\"t\" c2=\"0\" m2=\"m\" "
                 "t2=\"t\"/></dhill>");
    CMHill hill;
    LoadText(hill, text, false);
    EXPECT_TRUE(hill.GetJudgeTower().IsDefined());
    // The height was left out of the tower element and becomes 0, which does not keep the tower
    // from counting as defined.
    EXPECT_FLOAT_EQ(hill.GetJudgeTower().GetH(), 0.0f);
    // No camera is invented from the tower. The load succeeds because a defined tower satisfies
    // the check for a judge, so code that asks for the judge camera has to expect nullptr.
    EXPECT_EQ(hill.GetCamera(u"judge"), nullptr);
}

TEST(HillLoader, PartialLoadKeepsSiteFactorsAndProfiles)
{
    CMHill hill;
    hill.Load(Fixture("maximal.xml"), true, 1000.0f, true);
    EXPECT_EQ(hill.GetAuthor(), u"Ann Author");
    EXPECT_EQ(hill.GetK(), 115u);
    EXPECT_EQ(hill.GetHs(), 125u);
    EXPECT_FLOAT_EQ(hill.GetHeadWindFactor(), 7.23f);
    EXPECT_FLOAT_EQ(hill.GetMinHour(), 10.0f);
    EXPECT_FLOAT_EQ(hill.GetOrientation(), kPi / 2);
    EXPECT_NE(hill.GetLandingLeftProfile(), nullptr);
    EXPECT_FLOAT_EQ(hill.GetLandingProfileStartX(), 1.0f);
    // The identity is the same as in a full load.
    EXPECT_EQ(hill.GetIdentityVersion(), 1u);
    // The digest has its full 32 digits, leading zeros included. A partial load still reads all
    // bytes of the file, otherwise the identity could not agree with that of a full load.
    EXPECT_EQ(hill.GetIdentity().size(), 32u);
    // Nothing else: no weather, records, cameras, terrain, guard profiles.
    EXPECT_EQ(hill.GetFirstSnowDay(), 300);
    // The same file gives 2 gate number records, 2 landing lights and 2 railings in a full load,
    // so these zeros show that a partial load passes over the elements and not that they are
    // absent.
    EXPECT_EQ(hill.GetGateNumbersCount(), 0u);
    EXPECT_EQ(hill.GetLandingLightsCount(), 0u);
    EXPECT_EQ(hill.GetRailingCount(), 0u);
    EXPECT_FALSE(hill.GetJudgeTower().IsDefined());
    EXPECT_EQ(hill.GetTerrain(), nullptr);
    EXPECT_EQ(hill.GetCamera(u"judge"), nullptr);
    EXPECT_EQ(hill.GetProfile(u"inrun-left", false), nullptr);
    EXPECT_EQ(hill.GetProfile(u"inrun-right-guard", false), nullptr);
    EXPECT_EQ(hill.GetModelCount(), 0u);
}

TEST(HillLoader, PartialLoadSkipsWhatAFullLoadRefuses)
{
    // An unknown top-level element, no inrun sides, no terrain, no judge.
    for (const char* name : {"unknown_element.xml", "no_inrun_left.xml", "no_judge.xml"})
    {
        SCOPED_TRACE(name);
        CMHill hill;
        // Three files that the fixture test expects to be refused load here because the last
        // argument is true. What a partial load accepts is therefore no proof that the hill can be
        // jumped.
        hill.Load(Fixture(std::string("errors/") + name), true, 1000.0f, true);
        EXPECT_EQ(hill.GetK(), 115u);
    }
    // Without the landing hill there are no sizes to show.
    CMHill noLanding;
    EXPECT_EQ(MessageOf([&] { LoadText(noLanding, HillText(kInrun), true); }),
              u"No downhill profile defined.");
    CMHill empty;
    // With neither profile present the inrun is the one reported, so it is checked before the
    // landing hill.
    EXPECT_EQ(MessageOf([&] { LoadText(empty, HillText(""), true); }), u"No inrun profile defined.");
}

// The jump builds a take-off face from the table edge down to 0.105 m above
// the landing hill's start, as wide as the landing hill there: a full load
// refuses a hill on which it could not stand; the information screens still
// read the hill partly.
TEST(HillLoader, TakeOffFaceNeedsHeightAndWidth)
{
    // The fixture has a table of 0.1 m, just under the limit, and a width of 10. Both are replaced
    // by each case's values below, so the fixture's spelling of the two attributes has to stay as
    // it is searched for.
    const std::string text = ReadBytes(FixtureFolder() + "errors/takeoff_low.xml");
    // The limits themselves are allowed: a table of exactly 0.105 and a width of exactly 0 load,
    // while 0.104 and -0.01 are refused. The cases change one value at a time from a good pair, so
    // each refusal has a single cause.
    const struct
    {
        const char* table;
        const char* width;
        bool loads;
    } cases[] = {
        {"0.105", "10", true}, {"0.104", "10", false}, {"3", "0", true},
        {"3", "-0.01", false}, {"-1", "10", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.table) + " " + c.width);
        std::string changed = text;
        // Replaces the first match in the copy made for this case. An attribute that can't be
        // found makes replace throw, so a case can't run on unchanged text by accident.
        const auto replace = [&changed](const std::string& from, const std::string& to)
        { changed.replace(changed.find(from), from.size(), to); };
        replace("s=\"0.1\"", std::string("s=\"") + c.table + "\"");
        replace("b0=\"10\"", std::string("b0=\"") + c.width + "\"");
        CMHill full;
        if (c.loads)
        {
            EXPECT_EQ(MessageOf([&] { LoadText(full, changed, false); }), u"(nothing thrown)");
            EXPECT_TRUE(full.HasTakeoffFace());
        }
        else
        {
            EXPECT_EQ(MessageOf([&] { LoadText(full, changed, false); }), u"Invalid take-off geometry.");
            // A fresh hill for the second attempt, because a failed load leaves in the first
            // whatever was read before the check.
            CMHill partly;
            LoadText(partly, changed, true);
            // The partial load accepts the hill but does not give it a take-off face, so
            // HasTakeoffFace tells whether there is one to draw.
            EXPECT_FALSE(partly.HasTakeoffFace());
        }
    }
}

TEST(HillLoader, SyntaxErrorNamesThePathAndTheLine)
{
    // The location element is opened and never closed, so the fault shows when the parser meets
    // the closing hill tag.
    const std::string text = HillText(kInrun + kLanding + "\n\n\n<location altitude=\"1\">\n");
    CMHill hill;
    try
    {
        LoadText(hill, text, false, u"C:\\hills\\broken.xml");
        FAIL();
    }
    catch (const CMExceptionInvalidFile& error)
    {
        const std::u16string message = error.GetMessage();
        // rfind limited to position 0 checks that the message begins with this text.
        // PathForMessage is applied to the expected path as well, so the test does not depend on
        // how paths are shortened or shown.
        EXPECT_EQ(message.rfind(u"Invalid file: " + PathForMessage(u"C:\\hills\\broken.xml") + u"\n", 0), 0u)
            << hvr4test::U8(message);
        // Tests that a line is named but not which one, since that is up to where the parser
        // notices the unclosed element.
        EXPECT_NE(message.find(u" at line "), std::u16string::npos);
    }
}

TEST(HillLoader, SiteAndFactorElements)
{
    CMHill hill;
    LoadElements(hill, "<location latitude=\"90\"/><factors head-wind=\"1.234\"/>"
                       "<time maxhour=\"18\"/>");
    EXPECT_FLOAT_EQ(hill.GetLatitude(), kPi / 2);
    // 1.234 rounds to 1.23. The two factors that were not given stay unset: asking for the
    // tail-wind factor gives 0, and the Has methods tell that from a factor of 0 in the file.
    EXPECT_FLOAT_EQ(hill.GetHeadWindFactor(), 1.23f);
    EXPECT_TRUE(hill.HasHeadWindFactor());
    EXPECT_FALSE(hill.HasTailWindFactor());
    EXPECT_FALSE(hill.HasGateFactor());
    EXPECT_FLOAT_EQ(hill.GetTailWindFactor(), 0.0f);
    EXPECT_FALSE(hill.HasWindFactors());
    // One end of the hours may be given alone: the minimum keeps its default of 9 while the
    // maximum becomes 18.
    EXPECT_FLOAT_EQ(hill.GetMinHour(), 9.0f);
    EXPECT_FLOAT_EQ(hill.GetMaxHour(), 18.0f);
}

TEST(HillLoader, ProfileSidesAndReferences)
{
    CMHill hill;
    LoadElements(hill, "<profile id=\"a\" side=\"Right\"><start x=\"0\" y=\"0\"/></profile>"
                       "<profile id=\"b\" side=\"right\"><start x=\"0\" y=\"0\"/></profile>"
                       "<refx id=\"r\" refx=\"inrun\" value=\"5\"/><refx id=\"s\" value=\"5\"/><refx "
                       "id=\"s\" value=\"7\"/>");
    // Only "right" is the right side.
    EXPECT_FLOAT_EQ(hill.GetProfile(u"a", true)->GetSide(), 1.0f);
    EXPECT_FLOAT_EQ(hill.GetProfile(u"b", true)->GetSide(), -1.0f);
    // The defaults of a profile without settings of its own: steps of at most 3 m and turns of at
    // most 30 degrees, kPi / 6.
    EXPECT_FLOAT_EQ(hill.GetProfile(u"a", true)->GetMaxStep(), 3.0f);
    EXPECT_NEAR(hill.GetProfile(u"a", true)->GetMaxTurn(), kPi / 6, 1e-6f);
    // A one-point profile answers with its height.
    EXPECT_FLOAT_EQ(hill.GetProfile(u"a", true)->GetExactY(10.0f), 0.0f);
    // "r" is 5 beyond "inrun", while "s" without a reference is the plain value, and its second
    // definition, 7, wins over the 5.
    EXPECT_FLOAT_EQ(hill.GetRefX(u"r"), hill.GetRefX(u"inrun") + 5.0f);
    EXPECT_FLOAT_EQ(hill.GetRefX(u"s"), 7.0f);
}

TEST(HillLoader, GuardRailAndTwigs)
{
    CMHill guard;
    LoadElements(guard, "<inrun><guardrail x=\"0\" z1=\"-3\" z2=\"3\"/></inrun>");
    // Since no twigs were given, the guard rail supplies them, 0.15 inside its z of 3 on either
    // side. The legacy z1 was left out too and takes z1.
    EXPECT_FLOAT_EQ(guard.GetTwigs().lz, 2.85f);
    EXPECT_FLOAT_EQ(guard.GetTwigs().rz, -2.85f);
    EXPECT_FLOAT_EQ(guard.GetGuardrail().GetLegacyZ1(), -3.0f);
    // Twigs set before the guard rail stay.
    CMHill twigs;
    LoadElements(twigs, "<inrun><twigs lz=\"1\" rz=\"-1\"/><guardrail x=\"0\" z1=\"-3\" z2=\"3\"/></inrun>");
    // The file's own twigs win in either order: set before the guard rail they are not
    // overwritten, and set after it they replace what it derived, as InrunFittings shows.
    EXPECT_FLOAT_EQ(twigs.GetTwigs().lz, 1.0f);
    EXPECT_FLOAT_EQ(twigs.GetTwigs().rz, -1.0f);
    // Without a guard rail the record keeps its construction values.
    CMHill none;
    LoadElements(none, "");
    EXPECT_FLOAT_EQ(none.GetGuardrail().GetZ1(), -2.0f);
    EXPECT_FLOAT_EQ(none.GetGuardrail().GetZ2(), 2.0f);
    EXPECT_FLOAT_EQ(none.GetGuardrail().GetLegacyZ2(), -2.0f);
    EXPECT_FLOAT_EQ(none.GetTwigs().lz, 0.0f);
}

TEST(HillLoader, StartGates)
{
    // The attributes the start gate needs for its first two materials. Nothing is given for the
    // third, so its values have to come from the second.
    const std::string materials = " c1=\"1\" m1=\"m\" t1=\"t\" c2=\"2\" m2=\"m2\" t2=\"t2\"";
    CMHill uniform;
    LoadElements(uniform,
                 "<inrun><gatenumbers c1=\"0\" c2=\"0\" y=\"0\" z=\"0\"/><startgate wind=\"1\" max=\"20\" "
                 "default=\"10\"" +
                     materials + "/></inrun>");
    EXPECT_TRUE(uniform.HasUniformGates());
    EXPECT_EQ(uniform.GetStartGate().GetGateCount(), 20u);
    // 20 gates without steps elements lie 0.5 apart: 19 steps of 0.5 put gate 20 at -9.5.
    EXPECT_FLOAT_EQ(uniform.GetStartGate().GetGateOffset(20), -9.5f);
    EXPECT_EQ(uniform.GetStartGate().GetMinGate(), 1u);
    // Gate numbers before the start gate default to the new hill's max, 1.
    EXPECT_EQ(uniform.GetGateNumbers(0).GetMax(), 1);
    // With default-adjust gate 1 lies on the 0.5 m grid from the inrun top,
    // plus 0.11.
    const float fromTop = uniform.GetGate1X() - 0.11f - uniform.GetInrunTopX();
    // On the grid the quotient is a whole number, so it has to agree with its own rounding. The
    // tolerance of 1e-3 is in steps, which is half a millimetre.
    EXPECT_NEAR(fromTop / 0.5f, std::round(fromTop / 0.5f), 1e-3f);
    CMHill built;
    built.BuildInrun(2.0f, 10.0f, 90.0f, 5.0f, Radians(35.0f), 100.0f, 6.5f, Radians(11.0f), 3.0f, 0.0f,
                     0.0f);
    // Together the two bounds say that the adjustment moves gate 1 towards the inrun top by less
    // than one step of 0.5 and never down towards the table. The added 1e-4 allows for a gate that
    // already lay on the grid.
    EXPECT_LE(uniform.GetGate1X() - 0.11f, built.GetGate1X() + 1e-4f);
    EXPECT_GT(uniform.GetGate1X() - 0.11f, built.GetGate1X() - 0.5f);

    CMHill stepped;
    LoadElements(stepped, "<inrun><startgate wind=\"1\" max=\"20\" default=\"10\"" + materials +
                              "><steps step=\"0.6\" n=\"10\"/></startgate></inrun>");
    EXPECT_FALSE(stepped.HasUniformGates());
    // The steps decide the number of gates: one run of 10 gives 10, although the start gate's max
    // is 20. The last offset is 9 x 0.6 = 5.4 behind gate 1.
    EXPECT_EQ(stepped.GetStartGate().GetGateCount(), 10u);
    EXPECT_FLOAT_EQ(stepped.GetStartGate().GetGateOffset(10), -5.4f);
    ExpectMaterial(stepped.GetStartGate().GetThirdMaterial(), u"t2", u"m2", 2);
}

TEST(HillLoader, LandingHillElements)
{
    CMHill hill;
    // Markings with an empty winter element still count as custom winter markings, without adding
    // any line. The label's 0x1000000 is the smallest colour with something in the top byte, so it
    // tests the edge of the rule that adds the season's alpha.
    LoadElements(hill, "<dhill><custom-markings><winter/></custom-markings>"
                       "<label season=\"winter\" c=\"0x1000000\" text=\"a|b|c\"/></dhill>");
    EXPECT_TRUE(hill.HasWinterMarkings());
    EXPECT_FALSE(hill.HasSummerMarkings());
    EXPECT_EQ(hill.GetCustomLineCount(), 0u);
    ASSERT_EQ(hill.GetLabelCount(), 1u);
    // A colour with an alpha byte keeps it.
    EXPECT_EQ(hill.GetLabel(0).GetColour(), 0x1000000u);
    // Each "|" in the file's text turns into a line break, not just the first.
    EXPECT_EQ(hill.GetLabel(0).GetText(), u"a\nb\nc");
    EXPECT_FALSE(hill.GetLabel(0).IsSummer());
}

TEST(HillLoader, StructureElements)
{
    CMHill hill;
    LoadElements(hill,
                 "<stairs rz=\"1\" rz2=\"3\" lz=\"2\" c1=\"0\" m1=\"m\" t1=\"t\" c2=\"0\" m2=\"m\" t2=\"t\"/>"
                 "<railing left=\"false\" right=\"false\" top=\"false\" bottom=\"false\" rear=\"false\" "
                 "front=\"false\"/>"
                 "<pillar x1=\"0\" x2=\"1\" c=\"0\" m=\"m\" t=\"t\"/>");
    ASSERT_EQ(hill.GetStairsCount(), 1u);
    // The first right end takes the general rz, 1, while the second has its own rz2, 3. The start
    // x, left out altogether, becomes the inrun's start.
    EXPECT_FLOAT_EQ(hill.GetStairs(0).GetRz1(), 1.0f);
    EXPECT_FLOAT_EQ(hill.GetStairs(0).GetRz2(), 3.0f);
    EXPECT_FLOAT_EQ(hill.GetStairs(0).GetX1(), hill.GetRefX(u"inrun"));
    // A railing with every part off needs no material.
    ASSERT_EQ(hill.GetRailingCount(), 1u);
    EXPECT_EQ(hill.GetRailing(0).GetTRefY(), u"inrun-top");
    EXPECT_FLOAT_EQ(hill.GetRailing(0).GetW(), 0.1f);
    EXPECT_FLOAT_EQ(hill.GetRailing(0).GetH(), 0.0f);
    ASSERT_EQ(hill.GetPillarCount(), 1u);
    // Without its own attributes a pillar stands once, has no top reference and has pt switched
    // on. That default differs from the start gate's materials, where a missing pt means off.
    EXPECT_EQ(hill.GetPillar(0).GetCount(), 1);
    EXPECT_EQ(hill.GetPillar(0).GetTRefY(), u"");
    EXPECT_TRUE(hill.GetPillar(0).GetMaterial().GetPt());
}

// An element with several faults reports the one its attributes reach
// first, in the file format's order (not the order the file writes them).
TEST(HillLoader, TheFirstAttributeReadReportsTheFault)
{
    // Valid material attributes, so the faults placed on purpose in each element are the ones that
    // can be reported.
    const std::string materials = " c1=\"0\" m1=\"m\" t1=\"t\" c2=\"0\" m2=\"m\" t2=\"t\"";
    const struct
    {
        // Most elements carry two faults and the message names the one found first, which pins the
        // order in which the loader reads the attributes. Reordering reads in the loader changes
        // these messages even if all values stay the same.
        std::string element;
        std::u16string message;
    } cases[] = {
        // The ends' z before their x.
        {"<stairs x1=\"bad\" z2=\"bad\" rz=\"1\" lz=\"1\"" + materials + "/>",
         u"Invalid float value \"bad\" for parameter \"z2\" in element <stairs> at line 4."},
        // The x references before everything else.
        {"<stairs refx2=\"nowhere\" d=\"bad\" rz=\"1\" lz=\"1\"" + materials + "/>",
         u"Referencing undefined refx: \"nowhere\"."},
        // A model instance resolves its reference after z and y.
        {"<model-instance id=\"box\" refx=\"nowhere\" x=\"bad\" z=\"bad\"/>",
         u"Invalid float value \"bad\" for parameter \"z\" in element <model-instance> at line 4."},
        // The general pt is read even where the face's own is given.
        {"<railing right=\"false\" top=\"false\" bottom=\"false\" rear=\"false\" front=\"false\" pt=\"bad\" "
         "pt1=\"true\" c=\"0\" m=\"m\" t=\"t\"/>",
         u"Invalid boolean value \"bad\" for parameter \"pt\" in element <railing> at line 4."},
        // A missing radius is named by the last of its alternatives.
        {"<beam edges=\"4\" c=\"0\" m=\"m\" t=\"t\"/>", u"Attribute \"r\" not defined for <beam> at line 4."},
        {"<pillar x2=\"1\" type=\"Normal\" c=\"0\" m=\"m\" t=\"t\"/>",
         u"Attribute \"x1\" not defined for <pillar> at line 4."},
        // The distances come after every other attribute.
        {"<dhill><distance-marker refz=\"a\" pole-r=\"bad\"/></dhill>",
         u"Invalid float value \"bad\" for parameter \"pole-r\" in element <distance-marker> at line 4."},
        // A label of both seasons reads the summer one first.
        {"<dhill><label winter-d=\"bad\" summer-d=\"bad\"/></dhill>",
         u"Invalid float value \"bad\" for parameter \"summer-d\" in element <label> at line 4."},
        {"<dhill><lights range=\"bad\" attn=\"bad\"/></dhill>",
         u"Invalid float value \"bad\" for parameter \"range\" in element <lights> at line 4."},
        {"<inrun><gatenumbers max=\"bad\" min=\"bad\"/></inrun>",
         u"Invalid dword value \"bad\" for parameter \"max\" in element <gatenumbers> at line 4."},
        {"<terrain><profile x0=\"bad\"/></terrain>",
         u"Invalid float value \"bad\" for parameter \"x0\" in element <profile> at line 4."},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.element);
        CMHill hill;
        EXPECT_EQ(MessageOf([&] { LoadText(hill, HillText(kInrun + kLanding + test.element), false); }),
                  test.message);
    }
}

// A rectangular beam's radii reach its corners: r x sqrt 2 formed in extended
// precision, which float arithmetic would miss by a few units.
TEST(HillLoader, RectangularBeamRadiiAndTextFallbacks)
{
    CMHill hill;
    LoadElements(hill,
                 "<beam rect=\"true\" r=\"0.001\" rb=\"0.002\" edges=\"4\" refz=\"z\" refz1=\"w\" c=\"0\" "
                 "m=\"m\" t=\"t\"/>"
                 "<beam r=\"0.001\" edges=\"4\" c=\"0\" m=\"m\" t=\"t\"/>"
                 "<pillar refy=\"a\" trefy=\"b\" x1=\"0\" x2=\"1\" c=\"0\" m=\"m\" t=\"t\"/>");
    ASSERT_EQ(hill.GetBeamCount(), 2u);
    const CMHillBeam& rectangular = hill.GetBeam(0);
    // Exact equality on purpose: the product is formed with more precision and rounded to float
    // once. EXPECT_FLOAT_EQ would accept the neighbouring values this test has to tell apart.
    EXPECT_EQ(rectangular.GetR1(), 0.00141421368f);
    EXPECT_EQ(rectangular.GetR2(), 0.00141421368f);
    // Guards the test itself: plain float arithmetic has to give another value for 0.001,
    // otherwise the exact checks could not show which way the radius was formed.
    EXPECT_NE(rectangular.GetR1(), 0.001f * std::sqrt(2.0f));
    EXPECT_EQ(rectangular.GetR1B(), 0.00282842736f);
    EXPECT_EQ(rectangular.GetR2B(), 0.00282842736f);
    // The second beam is not rectangular and keeps its r unscaled. Its other radii, not given,
    // fall back to r.
    EXPECT_EQ(hill.GetBeam(1).GetR1(), 0.001f);
    EXPECT_EQ(hill.GetBeam(1).GetR2B(), 0.001f);
    // A text without its own attribute takes the general one's.
    EXPECT_EQ(rectangular.GetRefZ1(), u"w");
    EXPECT_EQ(rectangular.GetRefZ2(), u"z");
    ASSERT_EQ(hill.GetPillarCount(), 1u);
    // The particular attribute wins over the general one whatever their order: trefy gives "b" for
    // the top, and the bottom, without its own, takes "a" from refy.
    EXPECT_EQ(hill.GetPillar(0).GetTRefY(), u"b");
    EXPECT_EQ(hill.GetPillar(0).GetBRefY(), u"a");
}

TEST(HillLoader, RecordCountsAreBounded)
{
    std::string body = kInrun;
    for (size_t i = 0; i <= CMHillLoader::kMaxEntryCount; ++i)
        body += "<refx id=\"" + std::to_string(i) + "\" value=\"0\"/>\n";
    CMHill hill;
    // The inrun stands on line 2 and defines the reference "inrun" itself.
    EXPECT_EQ(MessageOf([&] { LoadText(hill, HillText(body), false); }),
              u"Too many <refx> elements at line " +
                  hvr4test::U16(std::to_string(CMHillLoader::kMaxEntryCount + 2)) + u".");
    // Replacing an entry does not count.
    std::string again = kInrun;
    // The same number of elements under a single id takes up one place, so the limit counts
    // entries and not elements.
    for (size_t i = 0; i <= CMHillLoader::kMaxEntryCount; ++i)
        again += "<refx id=\"a\" value=\"0\"/>\n";
    CMHill replaced;
    // Getting as far as the final check proves that all the elements were accepted. The text has
    // no landing hill either, so in a full load the inrun's left side is checked before it.
    EXPECT_EQ(MessageOf([&] { LoadText(replaced, HillText(again), false); }),
              u"No inrun left profile defined.");
}

namespace
{

// The program's keys for one test: the built-in hills and the identity
// signatures each with a test key of their own.
class TestProgramKeys
{
public:
    // Installs the test keys for as long as the object lives, so it has to be declared before the
    // loads that need them. With false the "hills" key is left out, while the key for identity
    // signatures stays.
    explicit TestProgramKeys(bool withHills = true)
    {
        std::string text = "<keys version=\"HVR4-1.13.0\">\n";
        if (withHills)
            text += "<rsa id=\"hills\" exponent=\"10001\" modulus=\"" + hvr4test::U8(hvr4test::kTestModulus) +
                    "\"/>\n";
        text += "<rsa id=\"hill-signature\" exponent=\"10001\" modulus=\"" +
                hvr4test::U8(hvr4test::kOtherTestModulus) + "\"/>\n</keys>\n";
        m_folder.WriteFile("Keys.xml", text);
        CMPlainFileReader reader;
        m_keys.Load(reader, m_folder.Wide("Keys.xml"));
        // The old pointer is saved and replaced after the keys have loaded. If loading threw, the
        // destructor would not run, and the global pointer would still be the old one.
        m_previous = gProgramKeys;
        gProgramKeys = &m_keys;
    }
    // Puts the former keys back before the members are destroyed, so gProgramKeys never points at
    // a dead object and tests don't affect one another.
    ~TestProgramKeys() { gProgramKeys = m_previous; }

private:
    hvr4test::TempFolder m_folder;
    CMProgramKeys m_keys;
    CMProgramKeys* m_previous = nullptr;
};

// A built-in hill file: the body signed with the "hills" test key under its
// path.
std::u16string WriteBuiltInHill(const hvr4test::TempFolder& folder, const std::string& name,
                                const std::string& body)
{
    // The full path goes into the signature, so the hill has to be loaded under this very path; a
    // copy under another name is refused. The signing itself needs no program keys.
    const std::u16string path = folder.Wide(name);
    CMByteBuffer image;
    EncodeSignedFile(path, reinterpret_cast<const uint8_t*>(body.data()), static_cast<uint32_t>(body.size()),
                     hvr4test::TestSigner(), image);
    folder.WriteFile(name, std::string(image.begin(), image.end()));
    return path;
}

// The digest as UTF-8, filled up with zeros to 32 digits because ToHexText leaves leading ones
// out. The signed block below depends on this fixed length.
std::string DigestU8(const std::string& bytes)
{
    const std::u16string text = ComputeMd5(bytes.data(), static_cast<uint32_t>(bytes.size())).ToHexText();
    return std::string(32 - text.size(), '0') + hvr4test::U8(text);
}

// A custom hill whose identity element names `original`, signed with the
// "hill-signature" test key the way hill identities are signed.
std::string SignedCustomHill(const std::string& original, const std::string& version)
{
    // The text is split around the signature value: head ends with the opening quote and tail
    // begins with the closing one. Their sum is the file with an empty signature, which is what
    // the digest is taken of and what the loader gets after cutting the value out.
    const std::string head = "<hill version=\"HVR4-1.13.0\">\n<hill-identity version=\"" + version +
                             "\" original=\"" + original + "\" signature=\"";
    const std::string tail = "\"/>\n" + kInrun + kLanding + "</hill>\n";
    // The padded block of a PKCS #1 v1.5 signature for a 64-byte key, as hex digits. The full
    // block has 128: 4 for the leading "0001", 54 of F, 2 for the zero byte, 36 for the constant
    // and 32 for the digest. 74 is the sum of all but the F digits. The three leading zeros are
    // not written, as the block is read as a number.
    const std::string block = "1" + std::string(2 * 64 - 74, 'F') + "00" +
                              "3020300C06082A864886F70D020505000410" + DigestU8(head + tail);
    // Signs by raising the block to the private exponent modulo the key's modulus. It is the key
    // that TestProgramKeys installs under "hill-signature", so loading the result needs that
    // object in place.
    const CMBigInteger signature = BigIntegerPowMod(CMBigInteger(hvr4test::U16(block), 16),
                                                    CMBigInteger(hvr4test::kOtherTestPrivateExponent, 16),
                                                    CMBigInteger(hvr4test::kOtherTestModulus, 16));
    return head + hvr4test::U8(signature.ToHexText()) + tail;
}

} // namespace

TEST(HillLoader, BuiltInHillThroughTheSignedReader)
{
    const TestProgramKeys keys;
    const hvr4test::TempFolder folder;
    const std::u16string path =
        WriteBuiltInHill(folder, "abc.hil", ReadBytes(FixtureFolder() + "minimal.xml"));
    CMHill partial;
    partial.Load(path, false, 1000.0f, true);
    EXPECT_FALSE(partial.IsCustom());
    // The id of a built-in hill is its file name without the extension and without an asterisk.
    // Its identity stays empty, since the signed container already vouches for it.
    EXPECT_EQ(partial.GetId(), u"abc");
    EXPECT_EQ(partial.GetIdentity(), u"");
    EXPECT_EQ(partial.GetK(), 115u);
    CMHill full;
    full.Load(path, false, 1000.0f, false);
    EXPECT_EQ(full.GetId(), u"abc");
    EXPECT_NE(full.GetTerrain(), nullptr);

    // The plain file, or one signed under another name, is no built-in hill.
    folder.WriteFile("plain.hil", ReadBytes(FixtureFolder() + "minimal.xml"));
    CMHill plain;
    EXPECT_THROW(plain.Load(folder.Wide("plain.hil"), false, 1000.0f, true), CMExceptionInvalidFile);
    // Copies the bytes unchanged, so the different name is the sole reason for the refusal below.
    std::filesystem::copy_file(folder.Path() / "abc.hil", folder.Path() / "renamed.hil");
    CMHill renamed;
    EXPECT_THROW(renamed.Load(folder.Wide("renamed.hil"), false, 1000.0f, true), CMExceptionInvalidFile);
    CMHill missing;
    // A file that does not exist has its own kind of error and is not reported as an invalid file.
    EXPECT_THROW(missing.Load(folder.Wide("missing.hil"), false, 1000.0f, true), CMExceptionFileNotFound);
}

TEST(HillLoader, OlderVersionsAreForCustomHillsOnly)
{
    const TestProgramKeys keys;
    const hvr4test::TempFolder folder;
    for (const char* version : {"HVR4-1.11.0", "HVR4-1.10.0", "HVR4-1.8.0", "HVR4-1.7.0", "HVR4-1.5.0"})
    {
        SCOPED_TRACE(version);
        const std::string text = HillText(kInrun + kLanding, version);
        // Each pass writes the file anew under the same name. The name matters: the expected
        // message shows "Place HS125", made from its first two parts, with the country left out.
        const std::u16string path = WriteBuiltInHill(folder, "Place-HS125-NOR.hil", text);
        CMHill builtIn;
        const std::u16string message = MessageOf([&] { builtIn.Load(path, false, 1000.0f, true); });
        // version + 5 skips the five characters of "HVR4-", so "HVR4-1.11.0" appears in the
        // message as "1.11.0".
        EXPECT_EQ(message, u"Please update to HVR4 v" + hvr4test::U16(version + 5) +
                               u" or later version to play Place HS125.");
        // The same text with the same old version loads as a custom hill, so it is the combination
        // of an old version and a built-in hill that is refused.
        CMHill custom;
        LoadText(custom, text, true);
        EXPECT_EQ(custom.GetK(), 115u);
    }
}

TEST(HillLoader, BuiltInHillsNeedTheHillsKey)
{
    const hvr4test::TempFolder folder;
    const std::u16string path = WriteBuiltInHill(folder, "abc.hil", HillText(kInrun + kLanding));
    {
        // The inner block ends the life of the keys before the second half, which sets the global
        // pointer by hand.
        const TestProgramKeys keys(false);
        CMHill hill;
        const std::u16string message = MessageOf([&] { hill.Load(path, false, 1000.0f, true); });
        const std::u16string ending = u"\nMissing key \"hills\".";
        // Comes before the substr below, where a message shorter than the ending would make the
        // unsigned subtraction wrap. Only the end is compared, because other text stands before
        // it.
        ASSERT_GE(message.size(), ending.size());
        EXPECT_EQ(message.substr(message.size() - ending.size()), ending);
    }
    // Having no key store at all is a different error from a store without the key. EXPECT_THROW
    // does not leave the test when it fails, so the old pointer is put back in either case.
    CMProgramKeys* previous = gProgramKeys;
    gProgramKeys = nullptr;
    CMHill hill;
    EXPECT_THROW(hill.Load(path, false, 1000.0f, true), CMExceptionNullPointer);
    gProgramKeys = previous;
}

TEST(HillLoader, CustomHillIdentity)
{
    const TestProgramKeys keys;
    // A verified identity element names the hill.
    CMHill signedHill;
    // A partial load is enough, since the identity is worked out in both kinds of load.
    LoadText(signedHill, SignedCustomHill("Lillehammer-HS138-NOR", "3"), true);
    EXPECT_EQ(signedHill.GetIdentity(), u"Lillehammer-HS138-NOR");
    EXPECT_EQ(signedHill.GetIdentityVersion(), 3u);
    EXPECT_EQ(signedHill.GetId(), u"Lillehammer-HS138-NOR*");
    EXPECT_EQ(signedHill.GetRecordFilePath(),
              GetDocumentsPath(u"Hovarin\\Hill Records\\Custom", true) + u"Lillehammer-HS138-NOR.rec");

    // An unsigned file is known by its digest.
    const std::string text = HillText(kInrun + kLanding);
    CMHill unsignedHill;
    LoadText(unsignedHill, text, true);
    // Without an identity element there is nothing to cut out, so the digest covers the whole
    // text, and the version is 1.
    EXPECT_EQ(unsignedHill.GetIdentity(), hvr4test::U16(DigestU8(text)));
    EXPECT_EQ(unsignedHill.GetIdentityVersion(), 1u);
    EXPECT_EQ(unsignedHill.GetId(), hvr4test::U16(DigestU8(text)) + u"*");

    // A signed identity that would lead out of the records folder is refused.
    for (const std::string original : {"../evil", "a\\b", "x/y", ".."})
    {
        // Each name is signed correctly, so the refusal comes from the name and not from the
        // signature. It matters because the identity becomes part of the record file's path:
        // separators or ".." would lead elsewhere.
        SCOPED_TRACE(original);
        CMHill hill;
        EXPECT_EQ(MessageOf([&] { LoadText(hill, SignedCustomHill(original, "2"), true); }),
                  u"Invalid hill identity \"" + hvr4test::U16(original) + u"\" at line 2.");
    }
}

// A normal hill and a ski-flying hill, each with terrain, judge tower, start
// gates and distance markers.
TEST(HillLoader, HillsOfEveryClass)
{
    CMHill normal;
    normal.Load(Fixture("normal.xml"), true, 1000.0f, false);
    EXPECT_EQ(normal.GetK(), 90u);
    EXPECT_EQ(normal.GetHs(), 106u);
    // The category goes with the size of the hill: 2 for this one with an HS of 106, 4 for the
    // flying hill below.
    EXPECT_EQ(normal.GetHillCategory(), 2);
    EXPECT_FALSE(normal.IsFlyingHill());
    EXPECT_TRUE(normal.GetJudgeTower().IsDefined());
    EXPECT_EQ(normal.GetStartGate().GetGateCount(), 16u);
    EXPECT_EQ(normal.GetDistanceMarkerCount(), 2u);
    EXPECT_EQ(normal.GetDistanceMarker(0).distances.size(), 10u);
    // The argument 0 stands for calm air here only as far as the result shows: gate 8 of the 16
    // this hill has.
    EXPECT_EQ(normal.ComputeStartGate(0.0f), 8);
    EXPECT_NE(normal.GetTerrain(), nullptr);

    CMHill flying;
    flying.Load(Fixture("flying.xml"), true, 1000.0f, false);
    EXPECT_TRUE(flying.IsFlyingHill());
    // A lower bound, not an exact size, because the fixture has to be of flying size and its
    // precise HS does not matter to this test.
    EXPECT_GE(flying.GetHs(), 200u);
    EXPECT_EQ(flying.GetHillCategory(), 4);
    EXPECT_EQ(flying.GetStartGate().GetGateCount(), 30u);
    EXPECT_FALSE(flying.HasUniformGates());
    EXPECT_EQ(flying.GetDistanceMarker(0).distances.size(), 17u);
    EXPECT_EQ(flying.GetTreesCount(), 1u);
    EXPECT_NE(flying.GetTerrain(), nullptr);
}
