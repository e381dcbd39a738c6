/*
 * Tests that the language list takes its names from the .lan entries in a program folder's "Data
 * Files/Languages", sorts them and finds them by exact name. LanguageFolder builds such a folder
 * in a temporary place, and Names turns the list into a vector that can be compared in one step.
 */
#include "setup/language_list.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace
{

using setup::CMLanguageList;
namespace fs = std::filesystem;

// A program folder with these entries in "Data Files/Languages".
class LanguageFolder
{
public:
    explicit LanguageFolder(const std::vector<std::string>& names)
    {
        fs::create_directories(Languages());
        for (const std::string& name : names)
            m_folder.WriteFile("Data Files/Languages/" + name, "");
    }
    fs::path Languages() const { return m_folder.Path() / "Data Files" / "Languages"; }
    std::string Program() const { return m_folder.Path().string(); }

private:
    hvr4test::TempFolder m_folder;
};

std::vector<std::string> Names(const CMLanguageList& list)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        names.push_back(list.GetName(i));
    return names;
}

TEST(LanguageList, NamesOfLanFilesSortedByUnsignedBytes)
{
    // The ending is compared with its case and taken off once: "x.lan.lan" gives "x.lan", while
    // "Upper.LAN" and "lan" are left out.
    LanguageFolder folder({"deutsch.lan", "Suomi.lan", "English.lan", "x.lan.lan", "Notes.txt", "Upper.LAN",
                           "lan", "Eng.lan", "\xC3\x89ire.lan"});
    // Entries of any kind count.
    fs::create_directory(folder.Languages() / "Folder.lan");
    CMLanguageList list;
    list.EnumerateFolder(folder.Program());
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Eng", "English", "Folder", "Suomi", "deutsch", "x.lan",
                                                     "\xC3\x89ire"}));
    EXPECT_EQ(list.Find("Suomi"), 3);
    EXPECT_EQ(list.Find("suomi"), -1);
    EXPECT_EQ(list.Find("x.lan"), 5);
}

TEST(LanguageList, NoFolderOrNoFilesIsAnEmptyList)
{
    hvr4test::TempFolder empty;
    CMLanguageList list;
    list.EnumerateFolder(empty.Path().string());
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.Find(""), -1);
    // The same list object is filled again here, this time from a folder that exists but has no
    // .lan entry.
    LanguageFolder other({"readme.txt"});
    list.EnumerateFolder(other.Program());
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(LanguageList, EnumerateLooksBesideTheRunningProgram)
{
    // The test program has no languages beside it: an empty list, no error.
    CMLanguageList list;
    list.Enumerate();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(LanguageList, CompareLanguageNames)
{
    EXPECT_TRUE(setup::CompareLanguageNames("Suomi", "deutsch"));
    EXPECT_TRUE(setup::CompareLanguageNames("Eng", "English"));
    EXPECT_FALSE(setup::CompareLanguageNames("English", "Eng"));
    // The byte 0xC3 must count as 195 and sort after "z"; as a signed char it would be negative
    // and come first.
    EXPECT_TRUE(setup::CompareLanguageNames("z", "\xC3\x89"));
    // Equal names are not before each other, as a comparison used for sorting requires.
    EXPECT_FALSE(setup::CompareLanguageNames("a", "a"));
}

} // namespace
