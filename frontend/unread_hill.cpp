#include "frontend/unread_hill.h"

#include "core/display_settings.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/text_conversion.h"
#include "frontend/kept_file.h"
#include "frontend/unwritten_file.h"
#include "hill/custom_hill_factors.h"
#include "hill/hill.h"
#include "hill/safe_hill_name.h"

std::u16string ShownHillFile(const std::u16string& name, bool custom)
{
    const std::u16string path = CMHill::GetHillFilePath(name, custom);
    if (custom)
        return ShownUserFile(path);
    // The built-in hills lie below the game's folder, as the player finds
    // them there; where the game is installed is no part of the message.
    return u"\"" + ReplaceAll(path, u"\\", u"/") + u"\"";
}

void LoadHillTellingTheFile(const CMLanguageTable& texts, CMHill& hill, const std::u16string& name,
                            bool custom, float terrainParameter, bool partial)
{
    const std::u16string path = CMHill::GetHillFilePath(name, custom);
    try
    {
        hill.Load(path, custom, terrainParameter, partial);
    }
    catch (const CMExceptionFileNotFound&)
    {
        throw;
    }
    catch (const CMException&)
    {
        // Something stands at the path: a damaged file, a folder, a pipe, a
        // file the game may not read.
        throw CMExceptionFile(DescribeUnreadFile(texts, ShownHillFile(name, custom), path));
    }
}

std::u16string FindHillUnreadCause(const CMLanguageTable& texts, const std::u16string& name, bool custom)
{
    if (!IsSafeHillName(name))
        return std::u16string(); // no file can have the name
    const std::u16string path = CMHill::GetHillFilePath(name, custom);
    if (!FileExists(path))
        return std::u16string();
    try
    {
        CMHill().Load(path, custom, GetVisibilitySetting(), true);
        return std::u16string();
    }
    catch (const CMException&)
    {
        return DescribeUnreadCause(texts, FindUnreadFault(path));
    }
}

bool CheckHillReads(const CMLanguageTable& texts, const std::u16string& name, bool custom, bool withFactors,
                    std::u16string& message)
{
    CMHill hill;
    try
    {
        LoadHillTellingTheFile(texts, hill, name, custom, GetVisibilitySetting(), true);
    }
    catch (const CMException& error)
    {
        message = error.GetMessage();
        return false;
    }
    if (!withFactors)
        return true;
    try
    {
        CMCustomFactors factors;
        factors.LoadForHill(hill);
    }
    catch (const CMException&)
    {
        const std::u16string path = CMCustomFactors::GetFilePath(hill);
        message = DescribeUnreadFile(texts, ShownUserFile(path), path);
        return false;
    }
    return true;
}
