#include "frontend/kept_file.h"

#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/shown_path.h"

std::u16string KeepDamagedFile(const std::u16string& path)
{
    const std::u16string kept = MakeUniquePathWithDash(path);
    FileRename(path, kept);
    return kept;
}

std::u16string DescribeKeptFile(const CMLanguageTable& texts, const std::u16string& error,
                                const std::u16string& keptPath)
{
    return error + u"\n\n" + texts.GetText(u"KEPTFILE") + u"\n" + PathForMessage(keptPath);
}

std::u16string KeepAndDescribeDamagedFile(const CMLanguageTable& texts, const std::u16string& error,
                                          const std::u16string& path)
{
    try
    {
        return DescribeKeptFile(texts, error, KeepDamagedFile(path));
    }
    catch (const CMException& keepError)
    {
        return error + u"\n\n" + keepError.GetMessage();
    }
}
