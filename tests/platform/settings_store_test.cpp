/*
 * Drives the settings file code from two sides: through keys opened on a real settings.conf in a
 * temporary folder, and through the text parser and formatter on strings in memory. Key tests
 * either put raw text on disk and open it for reading, or write values through one key and check
 * what a second key or the file itself shows. The checks keep three outcomes apart: null when
 * nothing is there, a key marked damaged when something is there but cannot be used, and a
 * per-value status when the file is good but a value does not fit. Some tests change permissions
 * or environment variables, so their closing steps matter to whatever runs next in the process.
 */
#include "platform/settings_store.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/temp_folder.h"

namespace
{

using Status = CMSettingsFile::ReadStatus;

// gtest builds a new fixture for each test, so a settings.conf made by one test is not seen by the
// next.
class SettingsStore : public ::testing::Test
{
protected:
    std::string FilePath() const { return (m_folder.Path() / "settings.conf").string(); }
    // Puts the text on disk without going through the writer, so a test can present lines the
    // writer would not produce. The result can be a key that is damaged, so a non-null pointer
    // alone does not mean that the text was understood.
    std::unique_ptr<CMSettingsFile> Open(const std::string& text)
    {
        m_folder.WriteFile("settings.conf", text);
        return OpenSettingsFile(FilePath(), false);
    }

    // Belongs to the fixture, so it outlives the keys, which are locals of the test bodies.
    hvr4test::TempFolder m_folder;
};

// With false as second argument the open must not create anything: the result is null, and the
// second check makes sure that no empty file was left behind as a side effect.
TEST_F(SettingsStore, MissingFileIsMissingKey)
{
    EXPECT_EQ(OpenSettingsFile(FilePath(), false), nullptr);
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
}

// The inner block destroys the writing key before the file is opened again. The values checked
// below therefore come from the file, not from the memory of the first key.
TEST_F(SettingsStore, TypedValuesReadBackAfterReopening)
{
    {
        auto key = OpenSettingsFile(FilePath(), true);
        ASSERT_NE(key, nullptr);
        // Holds a quote, a backslash and a control byte, which would break a quoted text on one
        // line if they were written without escaping.
        EXPECT_TRUE(key->WriteString("Video Device", "screen \"0\" \\ \x01 ok"));
        EXPECT_TRUE(key->WriteDword("Video Width", 0x780));
        EXPECT_TRUE(key->WriteString("Empty", ""));
        EXPECT_TRUE(key->WriteString("Umlaut", "M\xC3\xBCller"));
    }
    auto key = OpenSettingsFile(FilePath(), false);
    ASSERT_NE(key, nullptr);
    EXPECT_FALSE(key->IsDamaged());
    std::string text;
    uint32_t word = 0;
    EXPECT_TRUE(key->ReadString("Video Device", &text));
    EXPECT_EQ(text, "screen \"0\" \\ \x01 ok");
    EXPECT_TRUE(key->ReadDword("Video Width", &word));
    EXPECT_EQ(word, 0x780u);
    // A written empty text is one 0 byte, which reads back as empty text.
    EXPECT_TRUE(key->ReadString("Empty", &text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(key->ReadString("umlaut", &text)) << "names compare without ASCII case";
    EXPECT_EQ(text, "M\xC3\xBCller");
}

// A value that is absent, has another type or has the wrong length gives its own status, while the
// plain Read calls fold all of these into false.
TEST_F(SettingsStore, MissingWrongTypeAndWrongSizeStayDistinct)
{
    auto key = Open("\"Text\"=sz:\"abc\"\n"
                    "\"Word\"=dword:00000010\n"
                    "\"Short word\"=hex(4):01,02\n"
                    "\"Long word\"=hex(4):01,02,03,04,05\n"
                    "\"Empty text\"=hex(1):\n"
                    "\"Binary\"=hex:00,01\n");
    ASSERT_NE(key, nullptr);
    EXPECT_FALSE(key->IsDamaged());
    // Start values that no line of the file holds. Finding 77 and "untouched" again after the
    // failed calls proves that a failing query leaves its output alone, so callers can preset a
    // default.
    uint32_t word = 77;
    std::string text = "untouched";
    EXPECT_EQ(key->QueryWord("Nothing", word), Status::Missing);
    EXPECT_EQ(key->QueryWord("Text", word), Status::WrongType);
    EXPECT_EQ(key->QueryWord("Binary", word), Status::WrongType);
    // A word needs exactly four bytes. Two and five are both refused, so a value is neither padded
    // nor cut to fit.
    EXPECT_EQ(key->QueryWord("Short word", word), Status::WrongSize);
    EXPECT_EQ(key->QueryWord("Long word", word), Status::WrongSize);
    EXPECT_EQ(key->QueryString("Word", text), Status::WrongType);
    // The value has type 1 but no bytes at all, not even a closing zero, and that counts as a
    // wrong size. A text written as empty has one zero byte and reads back well.
    EXPECT_EQ(key->QueryString("Empty text", text), Status::WrongSize);
    EXPECT_EQ(key->QueryString("Nothing", text), Status::Missing);
    EXPECT_FALSE(key->ReadDword("Short word", &word));
    EXPECT_FALSE(key->ReadString("Empty text", &text));
    EXPECT_EQ(word, 77u);
    EXPECT_EQ(text, "untouched");
    // Asks only whether the name is there, so a value that cannot be read as text still counts.
    EXPECT_TRUE(key->HasValue("Empty text"));
    EXPECT_FALSE(key->HasValue("Nothing"));
    EXPECT_TRUE(key->ReadDword("Word", &word));
    // The digits after dword: are hexadecimal, so 00000010 is 16.
    EXPECT_EQ(word, 16u);
}

// For T the bytes 41,42,00,43 give "AB" and the 43 after the zero is dropped. U has no zero, so
// its text ends with the data; a reader must not look for a terminator past the last byte.
TEST_F(SettingsStore, TextRunsToFirstZeroByte)
{
    auto key = Open("\"T\"=hex(1):41,42,00,43\n\"U\"=hex(1):41,42\n");
    std::string text;
    EXPECT_TRUE(key->ReadString("T", &text));
    EXPECT_EQ(text, "AB");
    EXPECT_TRUE(key->ReadString("U", &text));
    EXPECT_EQ(text, "AB");
}

// Damage belongs to the whole file, not to a line. The width line is well formed, but the zz in
// the height line makes the width unreadable too, so a caller cannot end up with half of the
// settings.
TEST_F(SettingsStore, UnreadableLineMakesEveryReadFail)
{
    auto key = Open("\"Video Width\"=dword:00000780\n\"Video Height\"=dword:zz\n");
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->IsDamaged());
    uint32_t word = 0;
    EXPECT_FALSE(key->ReadDword("Video Width", &word));
}

// Each row is parsed into a fresh vector. For refused rows only the result is compared; what the
// vector holds after a failure is left open.
TEST_F(SettingsStore, ParserTable)
{
    struct Case
    {
        const char* line;
        bool ok;
        uint32_t type;
        std::vector<uint8_t> data;
    };
    const Case cases[] = {
        {"\"a\"=sz:\"x\"", true, 1, {'x', 0}},
        {"  \"a\" = sz:\"x\"  \r", true, 1, {'x', 0}},
        {"\"a\"=sz:\"\\x41\\\\\\\"\"", true, 1, {'A', '\\', '"', 0}},
        {"\"a\"=dword:FFFFFFFF", true, 4, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"\"a\"=dword:1", true, 4, {1, 0, 0, 0}},
        {"\"a\"=hex(4):", true, 4, {}},
        {"\"a\"=hex(B):0a, 0B", true, 11, {0x0A, 0x0B}},
        {"\"a\"=dword:100000000", false, 0, {}},
        {"\"a\"=dword:", false, 0, {}},
        {"\"a\"=sz:\"x", false, 0, {}},
        {"\"a\"=sz:\"x\" junk", false, 0, {}},
        {"\"a\"=sz:\"\\q\"", false, 0, {}},
        {"\"a\"=hex(4):1,2", false, 0, {}},
        {"\"a\"=hex(4):01,", false, 0, {}},
        {"\"a\"=text:1", false, 0, {}},
        {"a=sz:\"x\"", false, 0, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<platform::SettingValue> values;
        EXPECT_EQ(platform::ParseSettingsText(c.line, values), c.ok) << c.line;
        if (c.ok)
        {
            ASSERT_EQ(values.size(), 1u) << c.line;
            EXPECT_EQ(values[0].type, c.type) << c.line;
            EXPECT_EQ(values[0].data, c.data) << c.line;
        }
    }
    std::vector<platform::SettingValue> values;
    // Comments, a section heading and a blank line are passed over without making a value, so the
    // two lines for the one name are all that count.
    EXPECT_TRUE(platform::ParseSettingsText("; comment\n# also\n[Section]\n\n\"a\"=dword:1\n\"A\"=dword:2\n",
                                            values));
    ASSERT_EQ(values.size(), 1u) << "a later line for a name replaces the earlier";
    EXPECT_EQ(values[0].data[0], 2);
}

TEST_F(SettingsStore, LaterLinesReplaceEarlierOnesOfTheSameName)
{
    struct Case
    {
        const char* what;
        const char* text;
        std::vector<std::pair<std::string, std::vector<uint8_t>>> values; // in file order
    };
    // In the third row a=1, b=2, a=3 gives a=3 and then b=2: the later line overwrites the entry
    // in its place instead of moving it to the end. The bytes C3 84 and C3 A4 are the UTF-8 forms
    // of a capital and a small letter; since only ASCII letters are folded, they stay two names.
    const Case cases[] = {
        {"same name", "\"a\"=hex(3):01\n\"a\"=hex(3):02\n", {{"a", {2}}}},
        {"ASCII case ignored, first spelling kept", "\"Ab\"=hex(3):01\n\"aB\"=hex(3):02\n", {{"Ab", {2}}}},
        {"place of the first line kept",
         "\"a\"=hex(3):01\n\"b\"=hex(3):02\n\"a\"=hex(3):03\n",
         {{"a", {3}}, {"b", {2}}}},
        {"type replaced too", "\"a\"=dword:1\n\"a\"=sz:\"x\"\n", {{"a", {'x', 0}}}},
        {"other letters keep their case",
         "\"\xC3\x84\"=hex(3):01\n\"\xC3\xA4\"=hex(3):02\n",
         {{"\xC3\x84", {1}}, {"\xC3\xA4", {2}}}},
        {"blanks inside a name count",
         "\"a b\"=hex(3):01\n\"a  b\"=hex(3):02\n",
         {{"a b", {1}}, {"a  b", {2}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<platform::SettingValue> values;
        ASSERT_TRUE(platform::ParseSettingsText(c.text, values));
        // Has to stop the test on a mismatch, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(values.size(), c.values.size());
        for (size_t i = 0; i < values.size(); ++i)
        {
            EXPECT_EQ(values[i].name, c.values[i].first);
            EXPECT_EQ(values[i].data, c.values[i].second);
        }
    }
}

// Null is kept for "nothing there", so a caller can tell a first start from settings that exist
// but cannot be used. Opening such a thing for writing gives null and a reason, and does not
// replace it.
TEST_F(SettingsStore, WhatIsNoReadableSettingsFileIsDamagedNotMissing)
{
    const std::string value = "\"Video Width\"=dword:00000780\n";
    // Pads a valid file with comment lines to exactly `size` bytes.
    auto padded = [&](size_t size)
    {
        std::string text = value;
        // A round adds one byte more than the smaller of 80 and the gap. With 10 bytes missing it
        // adds a semicolon, 9 x and a newline, 11 in all; the resize then cuts the newline and the
        // last x is turned into one, so the size is exact and the last line is still complete.
        while (text.size() < size)
            text += ";" + std::string(std::min<size_t>(size - text.size(), 80) - 1, 'x') + "\n";
        text.resize(size);
        text.back() = '\n';
        return text;
    };
    // The inner function keeps only the pointer, which is enough because the targets are string
    // literals. Making a link does not need its target to exist, so the same helper also builds
    // the link that leads nowhere.
    const auto link = [](const char* target)
    { return [target](const std::string& path) { std::filesystem::create_symlink(target, path); }; };
    struct Case
    {
        const char* what;
        std::function<void(const std::string&)> make;
        // What the player is told stands in the way; empty: nothing does.
        std::string problem;
    };
    const Case cases[] = {
        {"file at the size cap",
         [&](const std::string& path) { std::ofstream(path) << padded(platform::kMaxSettingsFileBytes); },
         ""},
        {"file one byte over the cap",
         [&](const std::string& path) { std::ofstream(path) << padded(platform::kMaxSettingsFileBytes + 1); },
         platform::kSettingsFileTooLarge},
        {"folder", [](const std::string& path) { std::filesystem::create_directory(path); },
         "A folder stands where the settings file should be."},
        // Opening a pipe for reading would wait for a writer for ever.
        {"pipe without a writer", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "A pipe stands where the settings file should be."},
        // Never read: it would give zeros without end.
        {"link to a device", link("/dev/zero"), "A device stands where the settings file should be."},
        {"link to a folder", link("/"), "A folder stands where the settings file should be."},
        // Its target's folder is away (not mounted, moved): the link is the
        // user's, never replaced by a plain file.
        {"link into a missing folder", link("/nonexistent-hvr4-folder/settings.conf"),
         platform::kSettingsLinkLeadsNowhere},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears what the round before left. For a link this removes the link itself and does not
        // follow it, which matters here because some links point to a device and to the root
        // folder.
        std::filesystem::remove_all(FilePath());
        c.make(FilePath());
        // The expected problem text also decides whether the row counts as damaged, so the two
        // cannot contradict each other in the table.
        const bool damaged = !c.problem.empty();
        auto key = OpenSettingsFile(FilePath(), false);
        ASSERT_NE(key, nullptr) << "something is there, so the settings are not missing";
        EXPECT_EQ(key->IsDamaged(), damaged);
        EXPECT_EQ(key->GetProblem(), c.problem);
        uint32_t word = 0;
        EXPECT_EQ(key->ReadDword("Video Width", &word), !damaged);
        if (damaged)
        {
            std::string problem;
            EXPECT_EQ(OpenSettingsFile(FilePath(), true, &problem), nullptr) << "a writer leaves it alone";
            EXPECT_EQ(problem, c.problem) << "and says why";
        }
    }
    // A file the user may not read is no settings of the user's.
    std::filesystem::remove_all(FilePath());
    // The path has to be cleared first: the last row left a link into a missing folder there, and
    // this write would follow it.
    std::ofstream(FilePath()) << value;
    std::filesystem::permissions(FilePath(), std::filesystem::perms::none);
    if (::access(FilePath().c_str(), R_OK) != 0) // not when running as root
    {
        auto key = OpenSettingsFile(FilePath(), false);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->GetProblem(), "Permission denied");
    }
    // A file where the key's folder goes.
    std::string problem;
    // Relies on the plain file the step above left at FilePath(): the path asked for treats that
    // file as a folder.
    EXPECT_EQ(OpenSettingsFile(FilePath() + "/settings.conf", true, &problem), nullptr);
    EXPECT_EQ(problem, "Not a directory");
}

// Includes values that do not fit the usual form of their type, such as a text without its closing
// zero and a type 4 value of one byte. They must come back byte for byte and not be tidied up, or
// rewriting the file would change values nobody touched.
TEST_F(SettingsStore, EveryValueSurvivesFormatAndParse)
{
    std::vector<platform::SettingValue> values = {
        {"plain", 1, {'a', 'b', 0}},         {"no terminator", 1, {'a', 'b'}},
        {"inner zero", 1, {'a', 0, 'b', 0}}, {"empty", 1, {}},
        {"word", 4, {1, 2, 3, 4}},           {"short", 4, {1}},
        {"big type", 0x12345678, {0xFF}},    {"name \"quoted\"\\", 3, {}},
    };
    std::vector<platform::SettingValue> back;
    ASSERT_TRUE(platform::ParseSettingsText(platform::FormatSettingsText(values), back));
    ASSERT_EQ(back.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
    {
        EXPECT_EQ(back[i].name, values[i].name);
        EXPECT_EQ(back[i].type, values[i].type) << values[i].name;
        EXPECT_EQ(back[i].data, values[i].data) << values[i].name;
    }
}

TEST_F(SettingsStore, WritesReplaceTheFileAtomically)
{
    auto key = OpenSettingsFile(FilePath(), true);
    ASSERT_TRUE(key->WriteDword("A", 1));
    ASSERT_TRUE(key->WriteDword("A", 2));
    // Only the settings file is left: no temporary files remain.
    int files = 0;
    // Two writes have been made by now, so anything a write leaves beside the settings file would
    // show up in this count.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
    {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
    // Compares the whole file, which fixes the heading line and the eight digits, and shows that
    // the line with the earlier value is gone.
    EXPECT_EQ(m_folder.ReadFile("settings.conf"),
              "; Settings of Hovarin, written by its setup program.\n\"A\"=dword:00000002\n");

    // A failed write keeps the old file and the old value, and says why.
    std::filesystem::permissions(m_folder.Path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The folder lost its write permission but the file kept its own. The write is expected to
    // fail all the same, because replacing a file needs a change in its folder.
    if (::access(m_folder.Path().c_str(), W_OK) != 0) // not when running as root
    {
        std::string problem;
        EXPECT_FALSE(key->WriteValues({platform::MakeWordSetting("A", 3)}, &problem));
        EXPECT_EQ(problem, "Permission denied");
        EXPECT_FALSE(key->WriteDword("A", 3));
        uint32_t word = 0;
        // The open key must still answer 2: a failed write may not leave the value in memory ahead
        // of the one on disk.
        EXPECT_TRUE(key->ReadDword("A", &word));
        EXPECT_EQ(word, 2u);
        EXPECT_NE(m_folder.ReadFile("settings.conf").find("dword:00000002"), std::string::npos);
    }
    // Stands outside the condition so that it also runs for root. Without it the file could not be
    // deleted from the folder afterwards. The checks since the permission was taken away are all
    // EXPECT, since a failing ASSERT would leave the test before this line.
    std::filesystem::permissions(m_folder.Path(), std::filesystem::perms::owner_all);
}

TEST_F(SettingsStore, KeyFoldersLieInTheConfigFolder)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied, because the pointer from getenv may no longer be valid once setenv has changed the
    // variable. Later the pointer is only compared with null.
    std::string saved = old != nullptr ? old : "";
    const char* oldHome = std::getenv("HOME");
    std::string savedHome = oldHome != nullptr ? oldHome : "/";
    ::setenv("XDG_CONFIG_HOME", (m_folder.Path() / "config").c_str(), 1);
    EXPECT_EQ(platform::GetSettingsFilePath("Quillaron/Hovarin"),
              (m_folder.Path() / "config/Quillaron/Hovarin/settings.conf").string());
    // Asking for the path made nothing, so opening still finds no key. CreateSettingsKey then
    // makes the whole chain of folders, before any value is written.
    EXPECT_EQ(OpenSettingsKey("Quillaron/Hovarin"), nullptr);
    auto created = CreateSettingsKey("Quillaron/Hovarin");
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(m_folder.Path() / "config/Quillaron/Hovarin"));
    EXPECT_TRUE(created->WriteString("Game Language", "English"));
    auto opened = OpenSettingsKey("Quillaron/Hovarin");
    ASSERT_NE(opened, nullptr);
    std::string language;
    EXPECT_TRUE(opened->ReadString("Game Language", &language));
    EXPECT_EQ(language, "English");
    // Relative XDG_CONFIG_HOME is ignored, as the XDG rules say.
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    ::setenv("HOME", m_folder.Path().c_str(), 1);
    EXPECT_EQ(platform::GetConfigFolder(), (m_folder.Path() / ".config").string());
    ::setenv("HOME", savedHome.c_str(), 1);
    // A variable that was not set is removed again, not left behind as an empty one.
    if (old != nullptr)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
