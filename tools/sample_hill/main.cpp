// Runs from the program folder (build-release/game), whose keys give a signed
// hill its identity as in the game.
//
// hvr4-sample-hill <hill file> [<cpu table>]: copies the sample custom hill
// into the player's "Hovarin\Custom Hills" when that folder holds no hill
// yet, so that a new player finds one custom hill to practise on; with a CPU
// table (the file the build stores in <build>/sample-hill/), also that table
// into "Hovarin\Custom Hills AI" under the hill's identity, where the
// competitions read it, while the folder holds the sample hill and no table
// of that identity. A player's own table is never replaced. Used by ./play.
//
// hvr4-sample-hill --table-name <hill file>: prints the path below
// "Hovarin" of the hill's table, "Custom Hills AI\<identity>.cpu", the name
// a stored table is signed and protected for (the build's and
// tools/custom-cpu-table's).
// hvr4-sample-hill --table-path <hill file>: prints where the competitions
// read that table in this user's folders.
#include <cstdio>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "core/program_keys.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "core/user_folders.h"
#include "hill/hill_identity.h"
#include "platform/file_system.h"
#include "tools/run_on_argument.h"

namespace
{

// The identity the game gives the hill file: its digest, or for a hill whose
// identity signature verifies with the program folder's key the identity
// the signature names.
std::u16string IdentityOf(const CMProgramKeys& keys, const std::u16string& path)
{
    CMByteBuffer bytes;
    FileLoad(path, bytes);
    const CMRsaPublicKey& key = keys.GetRsaKey(program_key::kHillSignature);
    CMHillIdentity identity(key.exponent, key.modulus);
    identity.Compute(bytes);
    return identity.GetId();
}

// Where the competitions read the CPU table of the hill of that identity.
std::u16string TablePath(const std::u16string& identity)
{
    return GetUserFilePath(kCustomHillAiFolder, identity + u".cpu");
}

void Report(const char* what, const std::u16string& path)
{
    // The player reads the path in the form the system shows it.
    std::printf("Copied the sample custom hill%s to %s\n", what, platform::GetPathForDisplay(path).c_str());
}

int Install(const CMProgramKeys& keys, const std::u16string& source, const std::u16string* table)
{
    const std::u16string folder = GetDocumentsPath(kCustomHillsFolder, false);
    DirCreate(GetDocumentsPath());
    DirCreate(GetDocumentsPath(kUserFolder, false));
    DirCreate(folder);
    const std::u16string hill = folder + u"\\" + GetFileName(source, true);
    if (CMFileList(folder + u"\\", u"xml", true, false).GetCount() == 0)
    {
        FileCopy(source, hill);
        Report("", hill);
    }
    if (table == nullptr || !FileExists(hill))
        return 0;
    // A file of that name that the player changed, or that no longer reads,
    // is a hill of the player's own.
    const std::u16string identity = IdentityOf(keys, source);
    try
    {
        if (IdentityOf(keys, hill) != identity)
            return 0;
    }
    catch (const CMException&)
    {
        return 0;
    }
    const std::u16string target = TablePath(identity);
    if (FileExists(target))
        return 0;
    DirCreate(GetDocumentsPath(kCustomHillAiFolder, false));
    FileCopy(*table, target);
    Report("'s CPU table", target);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* const usage = "<hill file> [<cpu table>] | --table-name <hill file> | --table-path <hill file>";
    return toolsupport::RunOnArguments(
        argc, argv, "hvr4-sample-hill", usage, 1, 2,
        [usage](const std::vector<std::u16string>& arguments)
        {
            // The keys of the program folder, as the game reads them.
            CMProgramKeys keys;
            keys.Load(*gPlainFileReader, CMProgramKeys::kPath);
            const bool name = arguments[0] == u"--table-name";
            if (name || arguments[0] == u"--table-path")
            {
                if (arguments.size() != 2)
                {
                    std::fprintf(stderr, "usage: hvr4-sample-hill %s\n", usage);
                    return 2;
                }
                const std::u16string path = TablePath(IdentityOf(keys, arguments[1]));
                std::printf("%s\n", name ? WideToUtf8(GetUserFileRelativePath(path)).c_str()
                                         : platform::GetPathForDisplay(path).c_str());
                return 0;
            }
            return Install(keys, arguments[0], arguments.size() == 2 ? &arguments[1] : nullptr);
        });
}
