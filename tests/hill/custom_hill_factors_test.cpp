/*
 * Checks the user's own gate and wind factors for a hill: how they are limited, written as XML,
 * read back and laid over the hill's own factors. The first tests work on a factors object in
 * memory; the fixture tests go through real files in the user's documents folder. There a hill
 * gives a file path, the file gives a set of optional values, and only the values it defines
 * replace those of the hill. Files left by one step are often the input of the next, so the order
 * of the steps within a test matters.
 */
#include "hill/custom_hill_factors.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/shown_path.h"
#include "core/xml_element.h"
#include "hill/hill.h"
#include "tests/hill/hill_files_test_support.h"
#include "tests/hill/hill_test_access.h"

namespace
{

using hilltest::ExistsOnDisk;
using hilltest::ExpectThrowWithMessage;
using hilltest::ReadOnDisk;
using hilltest::WriteOnDisk;

// Each factor is held to the range -20 to 20, so 25 is stored as 20 and -30 as -20. An undefined
// factor reads as 0, which is why the Has methods are needed to tell it from a factor set to zero.
TEST(CustomFactors, ValuesAreLimitedAndCleared)
{
    CMCustomFactors factors;
    EXPECT_FALSE(factors.HasGate() || factors.HasHeadWind() || factors.HasTailWind());
    factors.SetGate(25.0f);
    factors.SetHeadWind(-30.0f);
    factors.SetTailWind(1.5f);
    EXPECT_TRUE(factors.HasGate() && factors.HasHeadWind() && factors.HasTailWind());
    EXPECT_EQ(factors.GetGate(), 20.0f);
    EXPECT_EQ(factors.GetHeadWind(), -20.0f);
    EXPECT_EQ(factors.GetTailWind(), 1.5f);
    factors.ClearHeadWind();
    EXPECT_FALSE(factors.HasHeadWind());
    EXPECT_EQ(factors.GetHeadWind(), 0.0f);
    EXPECT_TRUE(factors.HasGate());
    factors.Clear();
    EXPECT_FALSE(factors.HasGate() || factors.HasTailWind());
    EXPECT_EQ(factors.GetGate(), 0.0f);
}

// Undefined factors leave no attribute at all. The attributes come out as head wind, tail wind,
// gate, whatever the order of the setters, and with two decimals, so 3.5 is written as 3.50.
TEST(CustomFactors, BuildsOnlyTheDefinedValues)
{
    CMCustomFactors factors;
    std::u16string text;
    factors.BuildXml()->Write(text, 0);
    EXPECT_EQ(text, u"<custom-factors version=\"HVR4-1.13.0\"/>\n");
    factors.SetGate(3.5f);
    factors.SetTailWind(-0.75f);
    factors.SetHeadWind(1.5f);
    text.clear();
    factors.BuildXml()->Write(text, 0);
    EXPECT_EQ(
        text,
        u"<custom-factors version=\"HVR4-1.13.0\" head-wind=\"1.50\" tail-wind=\"-0.75\" gate=\"3.50\"/>\n");
}

class CustomFactorsFile : public hilltest::UserFilesTest
{
protected:
    // File names are appended to this path directly, so it has to end with a separator.
    static std::u16string Folder() { return GetDocumentsPath(u"Hovarin\\Factors", true); }
    // The attributes go in right after the version, so the text passed must begin with a space.
    // Version and root name can be replaced to make files that must be refused.
    static void WriteFactors(const std::u16string& path, const std::string& attributes,
                             const std::string& version = "HVR4-1.13.0",
                             const std::string& root = "custom-factors")
    {
        WriteOnDisk(path, "\xEF\xBB\xBF<" + root + " version=\"" + version + "\"" + attributes + "/>");
    }
    // A built-in hill with its own factors, or a custom one.
    static void MakeHill(CMHill& hill, const std::u16string& name, bool custom)
    {
        // Source path, custom flag and id have to agree, because the factors file is chosen by the
        // kind of hill as well as by its name.
        CMHillTestAccess::SetSource(hill, u"Data Files\\Hills\\" + name + (custom ? u".xml" : u".hil"),
                                    custom, custom ? u"ID" : u"", custom ? 1 : 0);
        // Three different values, so that a factor written to the wrong place or changed by
        // mistake shows up.
        hill.SetGateFactor(7.0f);
        hill.SetHeadWindFactor(8.0f);
        hill.SetTailWindFactor(9.0f);
    }
};

// The "-C" suffix keeps a custom hill from sharing the factors of a built-in hill with the same
// name.
TEST_F(CustomFactorsFile, BuiltInAndCustomHillsHaveFilesOfTheirOwn)
{
    CMHill builtIn;
    MakeHill(builtIn, u"Planica", false);
    CMHill custom;
    MakeHill(custom, u"Planica", true);
    EXPECT_EQ(CMCustomFactors::GetFilePath(builtIn), Folder() + u"Planica.xml");
    EXPECT_EQ(CMCustomFactors::GetFilePath(custom), Folder() + u"Planica-C.xml");
}

TEST_F(CustomFactorsFile, ReadsRoundsAndLimits)
{
    const std::u16string path = Folder() + u"a.xml";
    WriteFactors(path, " gate=\"3.5\"");
    CMCustomFactors factors;
    // Set beforehand to show that loading replaces the whole set: the file has no head wind, so
    // this value must be gone afterwards.
    factors.SetHeadWind(2.0f);
    factors.Load(path);
    EXPECT_TRUE(factors.HasGate());
    EXPECT_EQ(factors.GetGate(), 3.5f);
    EXPECT_FALSE(factors.HasHeadWind());
    EXPECT_FALSE(factors.HasTailWind());

    // Values from a file pass the same limits as the setters and are rounded to two decimals:
    // 1.237 becomes 1.24.
    WriteFactors(path, " head-wind=\"25\" tail-wind=\"-30\" gate=\"1.237\"");
    factors.Load(path);
    EXPECT_EQ(factors.GetHeadWind(), 20.0f);
    EXPECT_EQ(factors.GetTailWind(), -20.0f);
    EXPECT_FLOAT_EQ(factors.GetGate(), 1.24f);

    // Saved and read back.
    factors.SetGate(-0.75f);
    factors.ClearTailWind();
    factors.Save(path);
    const std::string saved = ReadOnDisk(path);
    // Searching backwards from position 0 can only match at the very start, so this compares the
    // beginning of the file and leaves the line end after the element open.
    EXPECT_EQ(
        saved.rfind(
            "\xEF\xBB\xBF<custom-factors version=\"HVR4-1.13.0\" head-wind=\"20.00\" gate=\"-0.75\"/>", 0),
        0u)
        << saved;
    CMCustomFactors again;
    again.Load(path);
    EXPECT_EQ(again.GetHeadWind(), 20.0f);
    EXPECT_FALSE(again.HasTailWind());
    EXPECT_EQ(again.GetGate(), -0.75f);
}

TEST_F(CustomFactorsFile, RefusedFilesNameTheirPath)
{
    const std::u16string path = Folder() + u"bad.xml";
    CMCustomFactors factors;

    WriteFactors(path, " gate=\"1\"", "HVR4-1.12.0");
    ExpectThrowWithMessage<CMExceptionInvalidVersion>([&] { factors.Load(path); },
                                                      u"Invalid version: " + PathForMessage(path));
    WriteFactors(path, " gate=\"1\"", "HVR4-1.13.0", "factors");
    ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { factors.Load(path); },
                                                   u"Invalid file: " + PathForMessage(path));
    // The tag is never closed. Load reports such broken XML as an invalid file with its path, not
    // as a syntax error.
    WriteOnDisk(path, "<custom-factors version=\"HVR4-1.13.0\" gate=\"1\"");
    ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { factors.Load(path); },
                                                   u"Invalid file: " + PathForMessage(path));
    WriteOnDisk(path, "<custom-factors gate=\"1\"/>");
    EXPECT_THROW(factors.Load(path), CMExceptionXMLMissingAttribute);
    EXPECT_THROW(factors.Load(Folder() + u"none.xml"), CMExceptionFileNotFound);

    // A value that is no number: nothing of the file is kept.
    factors.SetTailWind(4.0f);
    // The head wind is valid and would be read without trouble, yet the bad gate discards it too,
    // along with the tail wind set before the call.
    WriteFactors(path, " head-wind=\"2\" gate=\"fast\"");
    EXPECT_THROW(factors.Load(path), CMExceptionXMLSyntaxError);
    EXPECT_FALSE(factors.HasHeadWind() || factors.HasTailWind() || factors.HasGate());

    // Parsed roots give the bare texts.
    CMXmlElement root;
    root.SetName(u"custom-factors");
    root.AddAttribute(u"version", u"HVR4-2.0.0");
    // ReadXml knows no path, so its message ends after the colon; Load is what adds the path.
    ExpectThrowWithMessage<CMExceptionInvalidVersion>([&] { factors.ReadXml(root); }, u"Invalid version: ");
    root.SetName(u"other");
    ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { factors.ReadXml(root); }, u"Invalid file: ");
}

TEST_F(CustomFactorsFile, AppliedToAHillOverrideOnlyWhatTheyDefine)
{
    CMHill hill;
    MakeHill(hill, u"Lahti-HS130-FIN", true);
    CMCustomFactors factors;
    // A leftover value: even when the hill has no file and LoadForHill returns false, the object
    // must end up empty.
    factors.SetGate(1.0f);
    EXPECT_FALSE(factors.LoadForHill(hill));
    EXPECT_FALSE(factors.HasGate());
    EXPECT_FALSE(CMCustomFactors::ApplyToHill(hill));
    EXPECT_EQ(hill.GetGateFactor(), 7.0f);

    WriteFactors(CMCustomFactors::GetFilePath(hill), " gate=\"3.5\"");
    EXPECT_TRUE(CMCustomFactors::ApplyToHill(hill));
    EXPECT_EQ(hill.GetGateFactor(), 3.5f);
    EXPECT_EQ(hill.GetHeadWindFactor(), 8.0f);
    EXPECT_EQ(hill.GetTailWindFactor(), 9.0f);

    WriteFactors(CMCustomFactors::GetFilePath(hill), " head-wind=\"1\" tail-wind=\"2\" gate=\"3\"");
    EXPECT_TRUE(factors.LoadForHill(hill));
    EXPECT_EQ(factors.GetTailWind(), 2.0f);
    EXPECT_TRUE(CMCustomFactors::ApplyToHill(hill));
    EXPECT_EQ(hill.GetHeadWindFactor(), 1.0f);
    EXPECT_EQ(hill.GetTailWindFactor(), 2.0f);
    EXPECT_EQ(hill.GetGateFactor(), 3.0f);

    // The built-in hill of the same name has no file.
    CMHill builtIn;
    MakeHill(builtIn, u"Lahti-HS130-FIN", false);
    EXPECT_FALSE(CMCustomFactors::ApplyToHill(builtIn));

    // A damaged file leaves the hill alone.
    WriteFactors(CMCustomFactors::GetFilePath(hill), " gate=\"4\"", "HVR4-1.0.0");
    // The version is refused before the hill is touched, so the gate factor stays at 3 from the
    // previous step and does not become 4.
    EXPECT_THROW(CMCustomFactors::ApplyToHill(hill), CMExceptionInvalidVersion);
    EXPECT_EQ(hill.GetGateFactor(), 3.0f);
}

TEST_F(CustomFactorsFile, AHillNameThatCouldLeaveTheFolderNamesNoFile)
{
    CMHill hill;
    // Without its extension this file name is "..", which must not be used to build a path.
    CMHillTestAccess::SetSource(hill, u"Data Files\\Hills\\...hil", false, u"", 0);
    ASSERT_EQ(hill.GetFileName(), u"..");
    // The file exists under the name that would result, so the false results below come from
    // refusing the hill name and not from a file that is absent.
    WriteOnDisk(Folder() + u"...xml", "<custom-factors version=\"HVR4-1.13.0\" gate=\"1\"/>");
    ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { CMCustomFactors::GetFilePath(hill); },
                                                   u"Invalid file: ..");
    CMCustomFactors factors;
    // GetFilePath throws for such a name, but loading and applying treat the hill as one without
    // factors, so the caller needs no handler.
    EXPECT_FALSE(factors.LoadForHill(hill));
    EXPECT_FALSE(CMCustomFactors::ApplyToHill(hill));
    EXPECT_TRUE(ExistsOnDisk(Folder() + u"...xml"));
}

} // namespace
