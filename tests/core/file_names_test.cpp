/*
 * Checks how texts become file names and paths: the coding of characters a file name may not hold,
 * the validity test, splitting a path, and the search for a name that is still free. The coding,
 * validity and splitting tests work on strings alone. The MakeUnique tests put real files into a
 * TempFolder and expect the next candidate once the previous one is taken, so the order of their
 * steps matters. Paths given to the tested functions end their folders with backslashes, while
 * TempFolder::WriteFile gets the same place with forward slashes.
 */
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/file_system.h"
#include "tests/support/temp_folder.h"

namespace
{

namespace fs = std::filesystem;
using hvr4test::TempFolder;
using hvr4test::U8;

TEST(EncodeFileName, ReplacesForbiddenCharactersAndTilde)
{
    struct Case
    {
        std::u16string text;
        std::u16string encoded;
    };
    // The digit after a tilde is the position in \/:*?"<>|~ counted from 0, so the slash becomes
    // ~1 and the tilde itself ~9. A text that is a device name as a whole, in any of the cases
    // tried, gets ~a at its end; con.txt and com10 are not device names and stay as they are.
    const Case cases[] = {
        {u"a/b", u"a~1b"},
        {u"x~y", u"x~9y"},
        {u"\\/:*?\"<>|~", u"~0~1~2~3~4~5~6~7~8~9"},
        {u"con", u"con~a"},
        {u"CON", u"CON~a"},
        {u"Lpt3", u"Lpt3~a"},
        {u"clock$", u"clock$~a"},
        {u"CON1", u"CON1"},
        {u"com10", u"com10"},
        {u"con.txt", u"con.txt"},
        {u"", u""},
        {u"Tab\tand\nnewline", u"Tab\tand\nnewline"},
        {u"J\u00e4rvinen", u"J\u00e4rvinen"},
    };
    for (const Case& c : cases)
    {
        // Rows are checked in both directions, so a new row must be a pair that decodes back to
        // exactly its text.
        EXPECT_EQ(U8(EncodeFileName(c.text)), U8(c.encoded)) << U8(c.text);
        EXPECT_EQ(U8(DecodeFileName(c.encoded)), U8(c.text)) << U8(c.encoded);
    }
}

TEST(EncodeFileName, ResultIsValidAndRoundTrips)
{
    // Random texts over an alphabet rich in the special characters and in
    // pieces of device names.
    const std::u16string alphabet = u"\\/:*?\"<>|~a0cCoOnNuUlLpPtT1$kK .";
    // The standard fixes the output of mt19937 for a given seed, so a failing text turns up again
    // on the next run.
    std::mt19937 random(12345);
    for (int i = 0; i < 2000; ++i)
    {
        std::u16string text;
        // Lengths run from 1 to 7. Zero is left out because an empty text encodes to an empty one,
        // which IsValidFileName rejects.
        const size_t length = 1 + random() % 7;
        for (size_t k = 0; k < length; ++k)
            text.push_back(alphabet[random() % alphabet.size()]);
        const std::u16string encoded = EncodeFileName(text);
        EXPECT_TRUE(IsValidFileName(encoded)) << U8(text);
        EXPECT_EQ(DecodeFileName(encoded), text) << U8(text);
    }
    // The alphabet above has no x, r or M, so aux, prn and COM9 could not come up by chance.
    for (const char16_t* reserved : {u"aux", u"Nul", u"prn", u"COM9", u"lpt1", u"CLOCK$"})
        EXPECT_EQ(DecodeFileName(EncodeFileName(reserved)), reserved);
}

TEST(DecodeFileName, LenientWithUnlistedSequences)
{
    // A tilde with no known code after it is dropped and the next character is kept, so the second
    // tilde of ~~ survives. The code ~a vanishes as a whole even in the middle of a name: a~ab
    // gives ab, not aab.
    EXPECT_EQ(U8(DecodeFileName(u"ab~")), "ab");
    EXPECT_EQ(U8(DecodeFileName(u"~x")), "x");
    EXPECT_EQ(U8(DecodeFileName(u"~~")), "~");
    EXPECT_EQ(U8(DecodeFileName(u"a~ab")), "ab");
    EXPECT_EQ(U8(DecodeFileName(u"plain name")), "plain name");
}

TEST(IsValidFileName, Table)
{
    struct Case
    {
        std::u16string text;
        bool valid;
    };
    // The row with a NUL states its length of 3, since a plain literal would end at the NUL and
    // test only the valid name "a". A tilde must be valid because encoded names contain it.
    const Case cases[] = {
        {u"", false},
        {u"a:b", false},
        {u"Lpt3", false},
        {u"a\tb", false},
        {std::u16string(u"a\0b", 3), false},
        {u"\x1f", false},
        {u"English", true},
        {u"a~b", true},
        {u"a\\b", false},
        {u"a/b", false},
        {u"a*", false},
        {u"a?", false},
        {u"\"q\"", false},
        {u"<", false},
        {u">", false},
        {u"|", false},
        {u"con", false},
        {u"CLOCK$", false},
        {u"COM1", false},
        {u"COM0", true},
        {u"CON1", true},
        {u"con.txt", true},
        {u"..", true},
        {u".", true},
        {u" ", true},
        {u"Deutsch (\u00d6sterreich)", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidFileName(c.text), c.valid) << U8(c.text);
}

TEST(GetFileName, Table)
{
    struct Case
    {
        std::u16string path;
        std::u16string withExtension;
        std::u16string withoutExtension;
    };
    // The name starts after the last backslash and its extension at the last dot within the name,
    // so a.b.rpl loses only .rpl and dots in a folder do not count. A name like .txt is all
    // extension and leaves nothing.
    const Case cases[] = {
        {u"Data Files\\Hills\\Oslo.hil", u"Oslo.hil", u"Oslo"},
        {u"/home/u/Documents\\Hovarin\\Replays\\a.b.rpl", u"a.b.rpl", u"a.b"},
        {u"plain", u"plain", u"plain"},
        {u"folder\\.txt", u".txt", u""},
        {u"folder\\", u"", u""},
        {u"dots.in.folder\\name", u"name", u"name"},
        {u"trailing.", u"trailing.", u"trailing"},
        {u"", u"", u""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(U8(GetFileName(c.path, true)), U8(c.withExtension)) << U8(c.path);
        EXPECT_EQ(U8(GetFileName(c.path, false)), U8(c.withoutExtension)) << U8(c.path);
    }
}

TEST(MakeUniquePath, CountsFromTwoBesideATakenName)
{
    TempFolder temp;
    fs::create_directory(temp.Path() / "Stats");
    const std::u16string stats = temp.Wide() + u"\\Stats\\";
    // The free name comes back unchanged. From here on the test creates the name it was given
    // before it asks again, which moves the answer on by one.
    EXPECT_EQ(U8(MakeUniquePath(stats + u"Results.txt")), U8(stats + u"Results.txt"));
    temp.WriteFile("Stats/Results.txt", "");
    EXPECT_EQ(U8(MakeUniquePath(stats + u"Results.txt")), U8(stats + u"Results[2].txt"));
    // A folder of the candidate's name is taken too.
    fs::create_directory(temp.Path() / "Stats" / "Results[2].txt");
    EXPECT_EQ(U8(MakeUniquePath(stats + u"Results.txt")), U8(stats + u"Results[3].txt"));
    temp.WriteFile("Stats/Results[3].txt", "");
    EXPECT_EQ(U8(MakeUniquePath(stats + u"Results.txt")), U8(stats + u"Results[4].txt"));
    // No extension.
    temp.WriteFile("Stats/Notes", "");
    EXPECT_EQ(U8(MakeUniquePath(stats + u"Notes")), U8(stats + u"Notes[2]"));
}

TEST(MakeUniquePath, NameThatIsOnlyAnExtensionNeverStaysBare)
{
    TempFolder temp;
    const std::u16string folder = temp.Wide() + u"\\";
    // With nothing before the extension the bare name is passed over even in an empty folder, and
    // the count starts at 1 instead of 2.
    EXPECT_EQ(U8(MakeUniquePath(folder + u".txt")), U8(folder + u"[1].txt"));
    temp.WriteFile("[1].txt", "");
    EXPECT_EQ(U8(MakeUniquePath(folder + u".txt")), U8(folder + u"[2].txt"));
}

TEST(MakeUniquePathWithDash, UsesADashAndNumber)
{
    TempFolder temp;
    const std::u16string folder = temp.Wide() + u"\\";
    EXPECT_EQ(U8(MakeUniquePathWithDash(folder + u"Oslo.hil")), U8(folder + u"Oslo.hil"));
    temp.WriteFile("Oslo.hil", "");
    EXPECT_EQ(U8(MakeUniquePathWithDash(folder + u"Oslo.hil")), U8(folder + u"Oslo-2.hil"));
    temp.WriteFile("Oslo-2.hil", "");
    EXPECT_EQ(U8(MakeUniquePathWithDash(folder + u"Oslo.hil")), U8(folder + u"Oslo-3.hil"));
    // The same rule with a dash: no name before the extension, so the first candidate is already
    // numbered, from 1.
    EXPECT_EQ(U8(MakeUniquePathWithDash(folder + u".hil")), U8(folder + u"-1.hil"));
}

TEST(MakeUniqueFileName, FirstCandidateIsTheEncodedNameUncut)
{
    TempFolder temp;
    // The expected paths are the folder text followed directly by the name, so the folder has to
    // bring its own trailing backslash.
    const std::u16string folder = temp.Wide() + u"\\";
    // This name has 47 characters against a maximum of 30; the limit applies only once a counter
    // is added.
    const std::u16string longName = u"A ski jumper with a name far longer than thirty";
    EXPECT_EQ(U8(MakeUniqueFileName(folder, longName, u".xml", 30)), U8(folder + longName + u".xml"));
    EXPECT_EQ(U8(MakeUniqueFileName(folder, u"AC/DC", u".xml", 30)), U8(folder + u"AC~1DC.xml"));
    EXPECT_EQ(U8(MakeUniqueFileName(folder, u"con", u".xml", 30)), U8(folder + u"con~a.xml"));
}

TEST(MakeUniqueFileName, CounterKeepsWithinTheMaximum)
{
    TempFolder temp;
    const std::u16string folder = temp.Wide() + u"\\";
    const std::u16string name = u"abcdefghijklmnopqrstuvwxyz0123"; // 30 characters
    ASSERT_EQ(name.size(), 30u);
    temp.WriteFile(U8(name) + ".xml", "");
    const std::u16string second = MakeUniqueFileName(folder, name, u".xml", 30);
    // The counter [2] takes 3 of the 30 characters, which leaves 27 for the name.
    EXPECT_EQ(U8(second), U8(folder + name.substr(0, 27) + u"[2].xml"));
    temp.WriteFile(U8(name.substr(0, 27)) + "[2].xml", "");
    EXPECT_EQ(U8(MakeUniqueFileName(folder, name, u".xml", 30)),
              U8(folder + name.substr(0, 27) + u"[3].xml"));

    // Short names are not cut.
    temp.WriteFile("Team.xml", "");
    EXPECT_EQ(U8(MakeUniqueFileName(folder, u"Team", u".xml", 24)), U8(folder + u"Team[2].xml"));
    // The limit counts characters before encoding.
    const std::u16string slashes = u"a/b/c/d/e/f/g/h/i/j/k/l/"; // 24 characters
    temp.WriteFile(U8(EncodeFileName(slashes)) + ".plr", "");
    // Of the 24 characters 21 stay beside [2]: the letters a to k and ten slashes, 31 characters
    // once encoded. Cutting before encoding also means that a code such as ~1 is never split.
    EXPECT_EQ(U8(MakeUniqueFileName(folder, slashes, u".plr", 24)),
              U8(folder + EncodeFileName(slashes.substr(0, 21)) + u"[2].plr"));
}

TEST(MakeUniqueFileName, EmptyNameAndTinyMaximum)
{
    TempFolder temp;
    const std::u16string folder = temp.Wide() + u"\\";
    EXPECT_EQ(U8(MakeUniqueFileName(folder, u"", u".xml", 30)), U8(folder + u"[1].xml"));
    temp.WriteFile("[1].xml", "");
    EXPECT_EQ(U8(MakeUniqueFileName(folder, u"", u".xml", 30)), U8(folder + u"[2].xml"));
    // A maximum shorter than the counter leaves no room for the name at all.
    temp.WriteFile("Name.xml", "");
    // The counter needs 3 characters and the maximum is 2, so the room for the name must stop at
    // zero instead of going negative. [2].xml is still free, as the call above only asked for it.
    EXPECT_EQ(U8(MakeUniqueFileName(folder, u"Name", u".xml", 2)), U8(folder + u"[2].xml"));
}

TEST(MakeUniqueFileName, NeverCutsASurrogatePairInHalf)
{
    TempFolder temp;
    const std::u16string folder = temp.Wide() + u"\\";
    // The name has 10 units. A maximum of 9 less 3 for the counter leaves 6, which would end
    // between the halves of the pair, so the cut moves back to 5.
    const std::u16string name = u"abcde\U0001F3BFxyz"; // the pair at units 5 and 6
    temp.WriteFile(U8(name) + ".xml", "");
    EXPECT_EQ(U8(MakeUniqueFileName(folder, name, u".xml", 9)), U8(folder + u"abcde[2].xml"));
}

} // namespace
