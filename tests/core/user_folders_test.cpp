/*
 * Checks how folder constants, which are relative to the documents folder, are turned into file
 * and subfolder paths, and which folder a season works in. Asking for a path must not create
 * anything on disk.
 */
#include "core/user_folders.h"

#include <string>

#include <gtest/gtest.h>

#include "core/file_system.h"
#include "tests/support/user_folder_test.h"

namespace
{

using hvr4test::U8;

class UserFolders : public hvr4test::UserFolderTest
{
};

TEST_F(UserFolders, FilePathsLieInTheFolderBelowTheDocumentsFolder)
{
    const std::u16string documents = GetDocumentsPath();
    // The documents path already ends with a separator, so the relative part is appended directly.
    EXPECT_EQ(U8(GetUserFilePath(kReplaysFolder, u"Jump.rpl")),
              U8(documents + u"Hovarin\\Replays\\Jump.rpl"));
    EXPECT_EQ(U8(GetUserFilePath(kCustomLeaderBibsFolder, u"Gold\\bib.png")),
              U8(documents + u"Hovarin\\Custom Leader Bibs\\Gold\\bib.png"));
    // An empty file name yields the folder itself.
    EXPECT_EQ(U8(GetUserFilePath(kUserFolder, u"")), U8(GetDocumentsPath(u"Hovarin", true)));
    // Nothing is created.
    EXPECT_FALSE(FileExists(GetDocumentsPath(kReplaysFolder, false)));
}

TEST_F(UserFolders, SubfoldersStayBelowTheDocumentsFolder)
{
    EXPECT_EQ(U8(GetUserSubfolder(kCustomOutfitsFolder, u"Bibs")), U8(kCustomBibsFolder));
    EXPECT_EQ(U8(GetUserSubfolder(kUserFolder, u"Teams")), U8(kTeamsFolder));
    EXPECT_EQ(U8(GetUserSubfolder(kRuntimeFolder, u"Cups")), U8(kRuntimeCupsFolder));
}

TEST_F(UserFolders, RuntimeModeWorksOnTheRunningSeason)
{
    // The flag selects the folder: true gives the runtime copy, false the offline game.
    EXPECT_EQ(U8(GetSeasonUserFolder(true)), "Hovarin\\Runtime");
    EXPECT_EQ(U8(GetSeasonUserFolder(false)), "Hovarin\\Offline Game");
}

} // namespace
