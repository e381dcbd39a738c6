/*
 * Joins player folders and names into paths and picks the season folder.
 */
#include "core/user_folders.h"

#include "core/file_system.h"

std::u16string GetUserFilePath(const char16_t* folder, const std::u16string& fileName)
{
    return GetDocumentsPath(folder, true) + fileName;
}

std::u16string GetUserSubfolder(const char16_t* folder, const std::u16string& name)
{
    // The parentheses make a string first, since two raw pointers cannot be added.
    return folder + (u"\\" + name);
}

const char16_t* GetSeasonUserFolder(bool runtimeMode)
{
    return runtimeMode ? kRuntimeFolder : kOfflineGameFolder;
}
