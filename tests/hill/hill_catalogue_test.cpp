/*
 * Checks the catalogue that maps hill files to identities and versions and back. ProcessChanges
 * does the reading: the first call scans the folder, and later calls pick up what the watching
 * thread has noticed. A signed hill is known by its original name and version, a file without an
 * identity element by its digest and version 1. The fixture puts a test key in place of the
 * program's signature key, because the constructor needs one. Tests of a changing folder poll,
 * since changes arrive with a delay.
 */
#include "hill/hill_catalogue.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/big_integer.h"
#include "core/exception.h"
#include "core/file_globals.h"
#include "core/md5.h"
#include "core/program_keys.h"
#include "tests/hill/hill_digest.h"
#include "tests/support/codec_test_keys.h"
#include "tests/support/temp_folder.h"

namespace
{

namespace fs = std::filesystem;
using hilltest::Digest;
using hvr4test::TempFolder;
using hvr4test::U16;

// A custom hill file whose identity element names `original` and `version`,
// signed with the test key (512 bits) in the way hill files are signed.
std::string SignedHill(const std::string& original, const std::string& version, const std::string& body = "")
{
    // Called twice: with an empty signature for the text that is digested, then with the real one
    // for the finished file. Both must otherwise be identical, or the digest would not match.
    const auto file = [&](const std::string& signature)
    {
        return "<hill version=\"HVR4-1.13.0\">\n<hill-identity version=\"" + version + "\" original=\"" +
               original + "\" signature=\"" + signature + "\"/>\n" + body + "</hill>\n";
    };
    // Pads the digest to the key's size in the PKCS #1 v1.5 layout. A 512-bit key has 128 hex
    // digits; 74 of them are not F: three leading zeros that a number drops, the 1, the 00, 36
    // digits of prefix and 32 of digest. That leaves 54 F's.
    const std::u16string block = u"1" + std::u16string(2 * 64 - 74, u'F') + u"00" +
                                 u"3020300C06082A864886F70D020505000410" + Digest(file(""));
    const std::u16string signature = hvr4test::TestSigner()(CMBigInteger(block, 16)).ToHexText();
    return file(std::string(signature.begin(), signature.end()));
}

// Has no identity element, so copies of it share one digest and thus one identity.
const std::string kPlainHill = "<hill version=\"HVR4-1.13.0\">\n<location altitude=\"300\"/>\n</hill>\n";

// Polls ProcessChanges (as the frame loop does) until `done`, for at most
// five seconds; no call may throw.
bool Poll(CMHillCatalogue& catalogue, const std::function<bool()>& done)
{
    // A steady clock, so that setting the system time cannot shorten or stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline)
    {
        // Runs before the condition is asked, so done sees the state after the latest changes.
        EXPECT_NO_THROW(catalogue.ProcessChanges());
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Catalogues with the test key as the program's hill-signature key.
class HillCatalogueTest : public ::testing::Test
{
protected:
    // Loads the test key from a real key file and swaps the global pointer. This must happen
    // before a test constructs a catalogue.
    void SetUp() override
    {
        m_keyFolder.WriteFile("Keys.xml",
                              "<keys version=\"HVR4-1.13.0\">\n<rsa id=\"hill-signature\" exponent=\"" +
                                  Narrow(hvr4test::kTestExponent) + "\" modulus=\"" +
                                  Narrow(hvr4test::kTestModulus) + "\"/>\n</keys>\n");
        m_keys.Load(*gPlainFileReader, m_keyFolder.Wide("Keys.xml"));
        m_oldKeys = gProgramKeys;
        gProgramKeys = &m_keys;
    }
    // Runs after the test body even when an assertion failed, so the global does not keep pointing
    // at a fixture that is gone.
    void TearDown() override { gProgramKeys = m_oldKeys; }

    static std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }
    // The catalogue gets its folder with the trailing separator.
    std::u16string Folder() const { return dir.Wide() + u"\\"; }
    void Write(const std::string& name, const std::string& bytes) { dir.WriteFile(name + ".xml", bytes); }
    // Makes "name.xml" appear or change in one step, as a save does.
    void Arrive(const std::string& name, const std::string& bytes)
    {
        // Written under another extension first, so the catalogue, which looks for "xml", cannot
        // meet a half-written file.
        dir.WriteFile(name + ".part", bytes);
        fs::rename(dir.Path() / (name + ".part"), dir.Path() / (name + ".xml"));
    }

    TempFolder dir;

private:
    // Separate from the hill folder, as Keys.xml would otherwise be listed as a hill.
    TempFolder m_keyFolder;
    CMProgramKeys m_keys;
    CMProgramKeys* m_oldKeys = nullptr;
};

TEST_F(HillCatalogueTest, AnswersByFileAndByIdentity)
{
    Write("A", SignedHill("Lahti", "2"));
    Write("B", SignedHill("Lahti", "3", "<location altitude=\"1\"/>\n"));
    Write("hill2", kPlainHill);
    Write("hill10", kPlainHill);
    Write("Hill10", kPlainHill);
    Write("open", "<hill><hill-identity version=\"1\"");
    Write("other", "not a hill");
    CMHillCatalogue catalogue(Folder(), u"xml");
    // Constructing the catalogue reads no hills yet; the entries come with the first
    // ProcessChanges.
    EXPECT_EQ(catalogue.GetEntryCount(), 0u);
    EXPECT_TRUE(catalogue.ProcessChanges());
    // The count includes "hill10" and "Hill10" as two files, which needs a file system that tells
    // upper and lower case apart.
    EXPECT_EQ(catalogue.GetEntryCount(), 7u);

    ASSERT_NE(catalogue.GetIdByFile(u"A"), nullptr);
    EXPECT_EQ(*catalogue.GetIdByFile(u"A"), u"Lahti");
    EXPECT_EQ(catalogue.GetVersionByFile(u"A"), 2u);
    EXPECT_EQ(catalogue.GetBestVersion(u"Lahti"), 3u);
    ASSERT_NE(catalogue.FindFileById(u"Lahti"), nullptr);
    // Both files claim Lahti; B wins with version 3 over 2.
    EXPECT_EQ(*catalogue.FindFileById(u"Lahti"), u"B");

    // Equal copies: the same digest and version 1; the name that sorts last
    // in natural order ("hill10" after "Hill10", both after "hill2") wins.
    const std::u16string digest = Digest(kPlainHill);
    EXPECT_EQ(*catalogue.GetIdByFile(u"hill2"), digest);
    EXPECT_EQ(catalogue.GetVersionByFile(u"hill10"), 1u);
    EXPECT_EQ(catalogue.GetBestVersion(digest), 1u);
    EXPECT_EQ(*catalogue.FindFileById(digest), u"hill10");

    // An identity element without its end: empty identity, version 0.
    EXPECT_EQ(*catalogue.GetIdByFile(u"open"), u"");
    EXPECT_EQ(catalogue.GetVersionByFile(u"open"), 0u);
    EXPECT_EQ(*catalogue.FindFileById(u""), u"open");
    EXPECT_EQ(*catalogue.GetIdByFile(u"other"), Digest("not a hill"));

    // Unknown names and identities; names compare exactly.
    EXPECT_EQ(catalogue.GetIdByFile(u"a"), nullptr);
    EXPECT_EQ(catalogue.GetVersionByFile(u"a"), 0u);
    EXPECT_EQ(catalogue.FindFileById(u"lahti"), nullptr);
    EXPECT_EQ(catalogue.GetBestVersion(u"lahti"), 0u);

    // Removing the winner hands the identity to the next best file, A with version 2. A second
    // removal finds nothing and returns false.
    EXPECT_TRUE(catalogue.RemoveFile(u"B"));
    EXPECT_FALSE(catalogue.RemoveFile(u"B"));
    EXPECT_EQ(*catalogue.FindFileById(u"Lahti"), u"A");
    EXPECT_EQ(catalogue.GetBestVersion(u"Lahti"), 2u);
    catalogue.Reset();
    EXPECT_EQ(catalogue.GetEntryCount(), 0u);
}

TEST_F(HillCatalogueTest, FilesThatCannotBeIdentifiedGetNoEntry)
{
    Write("bad-utf8", "<hill><hill-identity version=\"1\" original=\"\xC3\x28\" signature=\"1\"/></hill>");
    // The identity element is complete here but the XML around it is not well formed, so there is
    // no entry. That differs from a file that ends inside the element, which is listed with an
    // empty identity.
    Write("not-closed", "<hill><hill-identity version=\"1\" original=\"x\" signature=\"1\"></hill>");
    Write("no-signature", "<hill><hill-identity version=\"1\" original=\"x\"/></hill>");
    Write("bad-version", "<hill><hill-identity version=\"v1\" original=\"x\" signature=\"1\"/></hill>");
    // These three carry proper signatures, so the characters in the name alone cause the refusal.
    Write("climbs-out", SignedHill("..\\..\\Settings", "5"));
    Write("slash", SignedHill("a/b", "5"));
    Write("control", SignedHill("a\tb", "5"));
    Write("good", kPlainHill);
    CMHillCatalogue catalogue(Folder(), u"xml");
    EXPECT_NO_THROW(catalogue.ProcessChanges());
    EXPECT_EQ(catalogue.GetEntryCount(), 1u);
    EXPECT_NE(catalogue.GetIdByFile(u"good"), nullptr);
    for (const char16_t* name :
         {u"bad-utf8", u"not-closed", u"no-signature", u"bad-version", u"climbs-out", u"slash", u"control"})
        EXPECT_EQ(catalogue.GetIdByFile(name), nullptr) << hvr4test::U8(name);
    EXPECT_EQ(catalogue.FindFileById(u"..\\..\\Settings"), nullptr);
    // Nothing is left to retry: these are no file errors.
    EXPECT_FALSE(catalogue.ProcessChanges());
}

TEST_F(HillCatalogueTest, FollowsTheFolder)
{
    Write("Lahti", kPlainHill);
    CMHillCatalogue catalogue(Folder(), u"xml");
    // Lists the existing file before the thread starts, so what follows comes from watching.
    catalogue.ProcessChanges();
    ASSERT_TRUE(catalogue.StartThread());

    // A new file.
    Arrive("Oslo", SignedHill("Oslo", "1"));
    ASSERT_TRUE(Poll(catalogue, [&] { return catalogue.GetIdByFile(u"Oslo") != nullptr; }));
    EXPECT_EQ(*catalogue.GetIdByFile(u"Oslo"), u"Oslo");

    // Replaced by a newer version.
    Arrive("Oslo", SignedHill("Oslo", "4", "<location altitude=\"2\"/>\n"));
    ASSERT_TRUE(Poll(catalogue, [&] { return catalogue.GetVersionByFile(u"Oslo") == 4; }));
    EXPECT_EQ(catalogue.GetBestVersion(u"Oslo"), 4u);
    // Lahti and Oslo: a replaced file updates its entry and does not add one.
    EXPECT_EQ(catalogue.GetEntryCount(), 2u);

    // A file that cannot be identified, written before a good one.
    Write("broken", "<hill><hill-identity version=\"1\" original=\"\xFF\" signature=\"1\"/></hill>");
    Arrive("Falun", kPlainHill);
    // Falun serves as the signal that the earlier write has been passed, which gives the check for
    // "broken" its meaning.
    ASSERT_TRUE(Poll(catalogue, [&] { return catalogue.GetIdByFile(u"Falun") != nullptr; }));
    EXPECT_EQ(catalogue.GetIdByFile(u"broken"), nullptr);

    // A good file that turns bad loses its entry.
    Arrive("Falun", "<hill><hill-identity version=\"1\"/></hill>");
    ASSERT_TRUE(Poll(catalogue, [&] { return catalogue.GetIdByFile(u"Falun") == nullptr; }));

    // Deleted.
    fs::remove(dir.Path() / "Lahti.xml");
    ASSERT_TRUE(Poll(catalogue, [&] { return catalogue.GetIdByFile(u"Lahti") == nullptr; }));
    // Only Oslo is left, as Falun turned bad and Lahti was deleted.
    EXPECT_EQ(catalogue.GetEntryCount(), 1u);
    catalogue.StopThread();
}

TEST_F(HillCatalogueTest, WithoutASignatureKeyTheProgramFolderIsAtFault)
{
    CMProgramKeys empty;
    // Points at a local object, which is fine because TearDown restores the old pointer before
    // another test uses it.
    gProgramKeys = &empty;
    EXPECT_THROW(CMHillCatalogue(Folder(), u"xml"), CMExceptionInvalidFile);
}

TEST_F(HillCatalogueTest, AFolderThatCannotBeWatchedIsRefused)
{
    // The failure comes from the constructor itself, before any ProcessChanges or StartThread.
    EXPECT_THROW(CMHillCatalogue(Folder() + u"missing\\", u"xml"), CMExceptionFilesMonitor);
}

} // namespace
