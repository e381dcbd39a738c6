// hvr4-sample-hill <hill file>: copies the sample custom hill into the
// player's "Hovarin\Custom Hills" when that folder holds no hill yet, so that
// a new player finds one custom hill to practise on. Used by ./play.
#include <cstdio>
#include <string>

#include "core/exception.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "platform/file_system.h"
#include "tools/run_on_argument.h"

int main(int argc, char** argv)
{
    return toolsupport::RunOnArgument(
        argc, argv, "hvr4-sample-hill", "<hill file>",
        [](const std::u16string& source)
        {
            const std::u16string product = GetDocumentsPath(kUserFolder, false);
            const std::u16string folder = GetDocumentsPath(kCustomHillsFolder, false);
            DirCreate(GetDocumentsPath());
            DirCreate(product);
            DirCreate(folder);
            if (CMFileList(folder + u"\\", u"xml", true, false).GetCount() != 0)
                return 0;
            const std::u16string target = folder + u"\\" + GetFileName(source, true);
            FileCopy(source, target);
            // The player reads the path in the form the system shows it.
            std::printf("Copied the sample custom hill to %s\n", platform::GetPathForDisplay(target).c_str());
            return 0;
        });
}
