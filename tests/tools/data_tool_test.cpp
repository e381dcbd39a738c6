/*
 * Tests the data tool by calling its functions and its command line inside the test process, then
 * reading the results back, often with the game's own readers. The first groups cover language
 * sources, archive bodies and the saving of files without any keys. The command tests share two
 * generated key files, a and b, so that a file made with one can be refused with the other. Files
 * go through temporary folders, and each command's exit code and messages are captured as text.
 */
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/language_table.h"
#include "core/program_keys.h"
#include "core/resource_pack.h"
#include "core/scrambled_file_codec.h"
#include "core/signed_file_reader.h"
#include "core/user_file_codec.h"
#include "core/xml_parser.h"
#include "tests/support/codec_test_keys.h"
#include "tests/support/memory_reader.h"
#include "tests/support/temp_folder.h"
#include "tools/data_tool/archive_builder.h"
#include "tools/data_tool/data_tool.h"
#include "tools/data_tool/language_source.h"
#include "tools/data_tool/text_lines.h"

namespace
{

namespace fs = std::filesystem;
using hvr4test::TempFolder;
using hvr4test::U16;
using hvr4test::U8;

// What one run of the tool gives back. The tests expect code 0 for success, 1 for work that failed
// or was refused, and 2 for a wrong command line.
struct ToolRun
{
    int code;
    std::string out;
    std::string err;
};

// Calls the tool as a function with string streams in place of the console, so no program is
// started and its messages can be compared.
ToolRun RunTool(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int code = datatool::RunDataTool(args, out, err);
    return {code, out.str(), err.str()};
}

using hvr4test::MemoryReader;

// ---- Language sources

TEST(LanguageSource, BuildsTheLanguageDocument)
{
    TempFolder temp;
    // The source mixes a byte order mark, both kinds of line ending, comments, an empty line and
    // one of only blanks; none of these may turn into an entry.
    temp.WriteFile("German.txt", "\xEF\xBB\xBF# comment\r\n\r\n@name\tDeutsch\r\n"
                                 "HELLO\tHallo Welt\r\n"
                                 "  \t \n"
                                 "# another comment\n"
                                 "LINES\tzwei|Zeilen \xC2\xA4 & \"quoted\" <tag> 'x'\n"
                                 "EMPTY\t\n"
                                 "CC-GER\tDeutschland\tmit Tab\n");
    const auto root = datatool::BuildLanguageDocument((temp.Path() / "German.txt").string());
    const std::string text = datatool::WriteDocument(*root);
    // Parsing the written text again also tests the escaping: the ampersand, quotes and angle
    // brackets must come back unchanged from the attributes.
    const auto parsed =
        ParseXmlBuffer(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->GetName(), u"language");
    EXPECT_EQ(std::u16string(parsed->GetAttribute(u"version")), u"HVR4-1.13.0");
    EXPECT_EQ(std::u16string(parsed->GetAttribute(u"name")), u"Deutsch");
    std::vector<std::pair<std::u16string, std::u16string>> strings;
    for (uint32_t i = 0; i < parsed->GetChildCount(); ++i)
    {
        const CMXmlElement* child = parsed->GetChild(i);
        if (child->GetName() == u"string")
            strings.emplace_back(child->GetAttribute(u"id"), child->GetAttribute(u"content"));
    }
    // Entries keep the order of the source. Only the first tab separates key from text, so CC-GER
    // keeps its second tab, and a key with nothing after the tab stays as an empty text.
    const std::vector<std::pair<std::u16string, std::u16string>> expected = {
        {u"HELLO", u"Hallo Welt"},
        {u"LINES", u"zwei|Zeilen \u00A4 & \"quoted\" <tag> 'x'"},
        {u"EMPTY", u""},
        {u"CC-GER", u"Deutschland\tmit Tab"}};
    EXPECT_EQ(strings, expected);
}

TEST(LanguageSource, RefusesMalformedSources)
{
    TempFolder temp;
    // Each source is paired with a part of the message it must cause. The line numbers count from
    // 1 and include the @name line, so the second KEY is reported at :3:.
    const std::pair<std::string, std::string> cases[] = {
        {"KEY\ttext\n", "the first line must be @name"},
        {"@name\t\nKEY\ttext\n", "the first line must be @name"},
        {"# only comments\n", "no @name line"},
        {"@name\tX\nKEY text\n", ":2: expected KEY<TAB>text"},
        {"@name\tX\nKEY\ta\nKEY\tb\n", ":3: repeated key \"KEY\""},
        {"@name\tX\nK Y\ta\n", "bad key"},
        {"@name\tX\n\ta\n", "empty key"},
        {"@name\tX\nKEY\t\xFF\xFE\n", "not UTF-8"},
    };
    for (const auto& [source, message] : cases)
    {
        temp.WriteFile("L.txt", source);
        try
        {
            datatool::BuildLanguageDocument((temp.Path() / "L.txt").string());
            // Reached only when the source was accepted, as a refusal leaves the try block by
            // exception.
            ADD_FAILURE() << "accepted: " << source;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

// ---- Archive building

TEST(ArchiveBuilder, EntriesAreRelativePathsWithBackslashes)
{
    TempFolder temp;
    fs::create_directories(temp.Path() / "a" / "Case");
    fs::create_directories(temp.Path() / "a" / "Sounds" / "Deep");
    fs::create_directories(temp.Path() / "a" / ".hidden");
    fs::create_directories(temp.Path() / "b" / "Textures");
    temp.WriteFile("a/Case/uppercase.xml", "UP");
    temp.WriteFile("a/Sounds/Deep/j\xC3\xBC.ogg", "OGG");
    temp.WriteFile("a/.swap", "x");
    temp.WriteFile("a/.hidden/file", "x");
    temp.WriteFile("a/empty", "");
    temp.WriteFile("b/Textures/snow.png", "PNG");
    // The folder "missing" does not exist and is passed over without an error. Names beginning
    // with a dot are left out, and so is everything below such a folder.
    const auto entries = datatool::CollectArchiveEntries(
        {(temp.Path() / "a").string(), (temp.Path() / "b").string(), (temp.Path() / "missing").string()});
    std::vector<std::u16string> names;
    for (const auto& entry : entries)
        names.push_back(entry.name);
    // The entries of both folders form one sorted list: "empty" from the first folder comes after
    // the second folder's Textures, because capitals sort before small letters.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Case\\uppercase.xml", u"Sounds\\Deep\\j\u00FC.ogg",
                                                  u"Textures\\snow.png", u"empty"}));

    CMByteBuffer index;
    CMByteBuffer data;
    // The bodies are used unsigned. The pack below is told only of "i", so the name "d" has to
    // reach it through the index, and both sides get the same version text.
    datatool::BuildArchiveBodies(entries, u"HVR4-1.12.3", u"d", index, data);
    MemoryReader reader;
    reader.files[u"i"] = index;
    reader.files[u"d"] = data;
    CMResourcePack pack(u"i", u"HVR4-1.12.3", reader);
    CMByteBuffer out;
    EXPECT_EQ(pack.Read(u"Sounds\\Deep\\j\u00FC.ogg", out), 3u);
    EXPECT_EQ(std::string(out.begin(), out.end()), "OGG");
    // An empty file is a real entry: reading it gives 0 bytes, and it is one of the four names
    // counted next.
    EXPECT_EQ(pack.Read(u"empty", out), 0u);
    EXPECT_EQ(pack.GetEntryNames().size(), 4u);

    // The same entry from two folders is an error.
    temp.WriteFile("b/empty", "again");
    EXPECT_THROW(
        datatool::CollectArchiveEntries({(temp.Path() / "a").string(), (temp.Path() / "b").string()}),
        std::runtime_error);
}

TEST(ToolFiles, OutputLinksAreWrittenThroughNotReplaced)
{
    TempFolder temp;
    temp.WriteFile("target", "old");
    // Saving by renaming a new file over the link would leave "target" with its old text, so the
    // writer has to follow the link first.
    fs::create_symlink(temp.Path() / "target", temp.Path() / "link");
    datatool::WriteWholeFile((temp.Path() / "link").string(), "new");
    EXPECT_TRUE(fs::is_symlink(temp.Path() / "link"));
    EXPECT_EQ(temp.ReadFile("target"), "new");
    // The folder "sub" does not exist yet; the writer has to create it.
    datatool::WriteWholeFile((temp.Path() / "sub" / "plain").string(), "made");
    EXPECT_EQ(temp.ReadFile("sub/plain"), "made");
    EXPECT_FALSE(fs::exists(temp.Path() / "sub" / "plain.tmp"));
}

TEST(ToolFiles, OutputIsSavedAsTheGameSavesFiles)
{
    // The game's atomic save: its temporary file never clashes with a file of
    // the user's, and none is left behind.
    TempFolder temp;
    temp.WriteFile("out.lan", "old");
    // A writer that simply added .tmp to the output's name for its temporary file would destroy
    // this one.
    temp.WriteFile("out.lan.tmp", "someone's file");
    datatool::WriteWholeFile((temp.Path() / "out.lan").string(), "new");
    EXPECT_EQ(temp.ReadFile("out.lan"), "new");
    EXPECT_EQ(temp.ReadFile("out.lan.tmp"), "someone's file");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp.Path()))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives names in no fixed order, so they are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"out.lan", "out.lan.tmp"}));
    // A folder in the way is reported, not entered.
    fs::create_directory(temp.Path() / "folder");
    EXPECT_THROW(datatool::WriteWholeFile((temp.Path() / "folder").string(), "x"), std::runtime_error);
}

// ---- The command line

class DataToolCommands : public ::testing::Test
{
protected:
    // Runs once before the suite's first test, so the two keys are generated only once. Tests must
    // leave both files as they are, because the later ones use them too.
    static void SetUpTestSuite()
    {
        s_keys = new TempFolder;
        ASSERT_EQ(RunTool({"genkey", "--bits", "512", (s_keys->Path() / "a.pem").string()}).code, 0);
        ASSERT_EQ(RunTool({"genkey", "--bits", "512", (s_keys->Path() / "b.pem").string()}).code, 0);
    }
    static void TearDownTestSuite()
    {
        delete s_keys;
        s_keys = nullptr;
    }

    static std::string Key(const char* id) { return (s_keys->Path() / (std::string(id) + ".pem")).string(); }
    std::string Path(const std::string& name) const { return (m_temp.Path() / name).string(); }

    // Static because the suite's setup runs before any fixture object exists; m_temp, by contrast,
    // is a new folder for each test.
    static TempFolder* s_keys;
    TempFolder m_temp;
};

TempFolder* DataToolCommands::s_keys = nullptr;

TEST_F(DataToolCommands, KeysAreKeptAndPrivate)
{
    const auto before = fs::last_write_time(Key("a"));
    // ReadFile takes names relative to its own folder, so the path climbs to the parent and down
    // into the key folder. This needs both temporary folders to lie side by side.
    const std::string pem = m_temp.ReadFile("../" + s_keys->Path().filename().string() + "/a.pem");
    // With --keep an existing key counts as success and is not written again, which the unchanged
    // time of the file shows.
    EXPECT_EQ(RunTool({"genkey", "--keep", "--bits", "512", Key("a")}).code, 0);
    EXPECT_EQ(fs::last_write_time(Key("a")), before);
    // Masking with the group and others bits leaves nothing when only the owner has rights to the
    // private key.
    EXPECT_EQ(fs::status(Key("a")).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
    EXPECT_NE(pem.find("PRIVATE KEY"), std::string::npos);
    const ToolRun pub = RunTool({"pubkey", Key("a")});
    EXPECT_EQ(pub.code, 0);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // exponent is printed in hexadecimal: 10001 is 65537.
    EXPECT_EQ(pub.out.rfind("exponent 10001\nmodulus ", 0), 0u) << pub.out;
}

TEST_F(DataToolCommands, SignAndOpen)
{
    m_temp.WriteFile("body.xml", "<hill/>");
    // The name signed with the file is its path inside the game, independent of where the file
    // lies on disk.
    const std::string name = "Data Files\\Hills\\Oslo.hil";
    ASSERT_EQ(RunTool({"sign", "--key", Key("a"), "--name", name, Path("body.xml"), Path("Oslo.hil")}).code,
              0);
    EXPECT_EQ(
        RunTool({"open-signed", "--key", Key("a"), "--name", name, Path("Oslo.hil"), Path("out.xml")}).code,
        0);
    EXPECT_EQ(m_temp.ReadFile("out.xml"), "<hill/>");
    EXPECT_EQ(RunTool({"open-signed", "--key", Key("b"), "--name", name, Path("Oslo.hil")}).code, 1);
    // Right key and unchanged bytes, but another name: the signature covers the name, so a hill
    // file cannot pass as a different hill.
    const ToolRun renamed = RunTool(
        {"open-signed", "--key", Key("a"), "--name", "Data Files\\Hills\\Lahti.hil", Path("Oslo.hil")});
    EXPECT_EQ(renamed.code, 1);
    EXPECT_NE(renamed.err.find("Invalid file: " + Path("Oslo.hil")), std::string::npos)
        << renamed.err;

    // The game's own reader opens it with the public half.
    const ToolRun pub = RunTool({"pubkey", Key("a")});
    // Skips the 8 characters of "modulus " and takes the rest of the output, so the modulus has to
    // be printed last. The newline at its end is cut off where the reader is built.
    const std::string modulus = pub.out.substr(pub.out.find("modulus ") + 8);
    const std::string image = m_temp.ReadFile("Oslo.hil");
    CMByteBuffer out;
    CMSignedFileReader(u"10001", U16(modulus.substr(0, modulus.size() - 1)))
        .Decode(U16(name), reinterpret_cast<const uint8_t*>(image.data()),
                static_cast<uint32_t>(image.size()), out);
    EXPECT_EQ(std::string(out.begin(), out.end()), "<hill/>");
}

TEST_F(DataToolCommands, UserAndScrambledFiles)
{
    // One key text per line, as id, tab and text. The entry "user" is the one used unless
    // --key-text-id names another.
    m_temp.WriteFile("texts.txt", "user\tthe user key\nbinding-prefix\tTestFolder\\\nother\tx\n");
    m_temp.WriteFile("body", "settings body");
    const std::vector<std::string> keyTexts = {"--key-texts", Path("texts.txt")};
    auto with = [&](std::vector<std::string> args)
    {
        // Inserts the option right after the command's name, so the list must not be empty:
        // "user-file --relative ..." becomes "user-file --key-texts <path> --relative ...".
        args.insert(args.begin() + 1, keyTexts.begin(), keyTexts.end());
        return RunTool(args);
    };
    ASSERT_EQ(with({"user-file", "--relative", "Settings\\Settings.cfg", Path("body"), Path("user")}).code,
              0);
    EXPECT_EQ(
        with({"open-user-file", "--relative", "Settings\\Settings.cfg", Path("user"), Path("back")}).code, 0);
    EXPECT_EQ(m_temp.ReadFile("back"), "settings body");
    // The file is bound to its relative path: the same bytes and key text are refused under
    // Practice.
    EXPECT_EQ(with({"open-user-file", "--relative", "Practice\\Settings.cfg", Path("user")}).code, 1);
    EXPECT_EQ(with({"open-user-file", "--key-text-id", "other", "--relative", "Settings\\Settings.cfg",
                    Path("user")})
                  .code,
              1);
    // The codec of the game reads what the tool wrote.
    const std::string image = m_temp.ReadFile("user");
    CMByteBuffer out;
    EXPECT_TRUE(CMUserFileReader(u"the user key", "TestFolder\\")
                    .Decode(u"Settings\\Settings.cfg", reinterpret_cast<const uint8_t*>(image.data()),
                            static_cast<uint32_t>(image.size()), out));

    ASSERT_EQ(RunTool({"scramble", "--key-text", "replay key", Path("body"), Path("replay")}).code, 0);
    EXPECT_EQ(RunTool({"unscramble", "--key-text", "replay key", Path("replay"), Path("back2")}).code, 0);
    EXPECT_EQ(m_temp.ReadFile("back2"), "settings body");
    // A wrong key text is noticed and refused; it does not yield garbled output with a code of 0.
    // Scrambled files take no path, so the key text alone decides.
    EXPECT_EQ(RunTool({"unscramble", "--key-text", "another key", Path("replay")}).code, 1);
}

TEST_F(DataToolCommands, PackListAndVerifyAProgramFolder)
{
    fs::create_directories(m_temp.Path() / "src" / "Case");
    m_temp.WriteFile("src/Case/uppercase.xml", "<case version=\"HVR4-1.11.0\"/>");
    m_temp.WriteFile("src/readme", "12345");
    m_temp.WriteFile("texts.txt", "user\tu\nbinding-prefix\tQuillaron4\\\n");
    m_temp.WriteFile("ids.txt", "# keys\narchive\n");
    fs::create_directories(m_temp.Path() / "keys");
    // The id listed in ids.txt has to match the key file's name without .pem, hence the copy
    // called archive.pem.
    fs::copy_file(Key("a"), m_temp.Path() / "keys" / "archive.pem");
    const std::string game = Path("game");
    const std::string index = game + "/Data Files/Resources/Resource.000";
    const std::string data = game + "/Data Files/Resources/Resource.001";
    const ToolRun pack = RunTool({"pack", "--key", Key("a"), "--index", index, "--data", data, Path("src")});
    ASSERT_EQ(pack.code, 0) << pack.err;
    // Keys.xml has to be in place before the commands below, since the game folder is all that
    // "list" and the last "verify" are given.
    ASSERT_EQ(RunTool({"keys-xml", "--key-dir", Path("keys"), "--rsa-ids", Path("ids.txt"), "--key-texts",
                       Path("texts.txt"), "--out", game + "/Data Files/Keys.xml"})
                  .code,
              0);

    const ToolRun list = RunTool({"list", "--game-dir", game});
    EXPECT_EQ(list.code, 0) << list.err;
    // Sizes are in bytes of the plain content: the case file's single element has 29 characters
    // and readme has 5, in the sorted order of the entries.
    EXPECT_EQ(list.out, "29\tCase\\uppercase.xml\n5\treadme\n");
    const ToolRun verify = RunTool({"verify", "--game-dir", game, "--key", Key("a")});
    EXPECT_EQ(verify.code, 0) << verify.err;
    EXPECT_EQ(RunTool({"verify", "--game-dir", game, "--key", Key("b")}).code, 1);
    // No version was passed to "pack", so the archive carries the tool's default, and asking for a
    // different one is refused.
    EXPECT_EQ(RunTool({"verify", "--game-dir", game, "--version", "HVR4-1.12.2"}).code, 1);

    // Either file damaged: refused.
    const std::string original = m_temp.ReadFile("game/Data Files/Resources/Resource.001");
    std::string damaged = original;
    // Flips the lowest bit of the last byte but one. The length stays the same, so only a check of
    // the content can notice it.
    damaged[damaged.size() - 2] ^= 1;
    datatool::WriteWholeFile(data, damaged);
    const ToolRun bad = RunTool({"verify", "--game-dir", game});
    EXPECT_EQ(bad.code, 1);
    // The message must name the damaged data file and not the index, which is still intact.
    EXPECT_NE(bad.err.find("Invalid file: " + game + "/Data Files/Resources/Resource.001"), std::string::npos)
        << bad.err;
}

TEST_F(DataToolCommands, LanguageFileLoadsIntoTheTable)
{
    m_temp.WriteFile("Testish.txt", "@name\tTestish\nMMTIT\tMain|menu \xC2\xA4 bar\n");
    // No name is given here, yet the file opens below as Data Files\Languages\Testish.lan, so the
    // command itself has to sign it under that game path.
    ASSERT_EQ(
        RunTool({"language", "--key", Key("b"), "--out", Path("Testish.lan"), Path("Testish.txt")}).code, 0);
    const std::string image = m_temp.ReadFile("Testish.lan");
    const ToolRun pub = RunTool({"pubkey", Key("b")});
    const std::string modulus = pub.out.substr(pub.out.find("modulus ") + 8, std::string::npos);
    CMSignedFileReader signedReader(u"10001", U16(modulus.substr(0, modulus.size() - 1)));
    MemoryReader reader;
    const std::u16string name = u"Data Files\\Languages\\Testish.lan";
    // Indexing the map creates the entry, and the decoded bytes go straight into it; the table
    // then loads them under the same name.
    signedReader.Decode(name, reinterpret_cast<const uint8_t*>(image.data()),
                        static_cast<uint32_t>(image.size()), reader.files[name]);
    CMLanguageTable table;
    table.Load(reader, name, u"HVR4-1.13.0");
    EXPECT_EQ(table.GetName(), u"Testish");
    // In a language text a bar stands for a line break and U+00A4 for a real bar. The bar made
    // from U+00A4 must not become a line break in turn, so "Main|menu ¤ bar" gives two lines, the
    // second "menu | bar".
    EXPECT_EQ(table.GetText(u"MMTIT"), u"Main\nmenu | bar");
}

TEST_F(DataToolCommands, KeysXmlRefusesABadBindingPrefix)
{
    m_temp.WriteFile("texts.txt", "user\tu\nbinding-prefix\tTooShort\\\n");
    // The id "a" matches the shared a.pem, which leaves the prefix as the only thing wrong with
    // this run.
    m_temp.WriteFile("ids.txt", "a\n");
    const ToolRun run =
        RunTool({"keys-xml", "--key-dir", s_keys->Path().string(), "--rsa-ids", Path("ids.txt"),
                 "--key-texts", Path("texts.txt"), "--out", Path("Keys.xml")});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("binding-prefix"), std::string::npos) << run.err;
    // The refusal has to come before anything is written, so no half-made Keys.xml is left behind.
    EXPECT_FALSE(fs::exists(Path("Keys.xml")));
}

TEST_F(DataToolCommands, UsageErrors)
{
    // Code 2 is for command lines that cannot be carried out as written: no command, an unknown
    // one, an option without its value, an unknown option, or "pack" without a source folder.
    EXPECT_EQ(RunTool({}).code, 2);
    EXPECT_EQ(RunTool({"nonsense"}).code, 2);
    EXPECT_EQ(RunTool({"sign", "--key"}).code, 2);
    EXPECT_EQ(RunTool({"sign", "--bogus", "x", "a", "b"}).code, 2);
    EXPECT_EQ(RunTool({"pack", "--key", Key("a"), "--index", "i", "--data", "d"}).code, 2);
    // This command line is well formed and fails only on the absent key file, so it gives 1 and
    // not 2.
    EXPECT_EQ(RunTool({"sign", "--key", Path("missing.pem"), "--name", "n", Path("a"), Path("b")}).code, 1);
}

} // namespace
