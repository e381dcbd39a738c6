/*
 * Resolves and loads the standard records file; a load that fails leaves the set empty instead of
 * passing the CMException on.
 */
#include "records/global_records_file.h"

#include "core/exception.h"
#include "core/file_system.h"
#include "core/user_folders.h"
#include "hill/global_hill_records.h"

std::u16string GetGlobalHillRecordsPath()
{
    return GetUserFilePath(kHillRecordsFolder, CMGlobalHillRecords::kFileName);
}

std::u16string LoadGlobalHillRecordsFile(CMGlobalHillRecords& records)
{
    const std::u16string path = GetGlobalHillRecordsPath();
    try
    {
        records.Load(path);
        return {};
    }
    catch (const CMExceptionFileNotFound&)
    {
        records.Clear();
        return {};
    }
    catch (const CMException& error)
    {
        // Clearing drops whatever a load that failed midway may have left.
        records.Clear();
        std::u16string message = error.GetMessage();
        try
        {
            FileRename(path, MakeUniquePathWithDash(path));
        }
        catch (const CMException& moveError)
        {
            // A failed rename is added to the load error on a new line.
            message += u"\n" + moveError.GetMessage();
        }
        return message;
    }
}
