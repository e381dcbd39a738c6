/*
 * Runs the command line of a tool that makes, opens and checks the game's signed, scrambled and
 * user files, its archive and its key list. RunDataTool looks up the first argument in a table and
 * hands the rest to one command function, which parses them with CMArguments. Commands work on
 * whole files in memory and report failure by throwing; RunDataTool turns the exceptions into
 * messages and exit statuses. Signed output goes through SignBody, which opens the fresh image
 * again before any command writes it.
 */
#include "tools/data_tool/data_tool.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <stdexcept>

#include "core/exception.h"
#include "core/program_keys.h"
#include "core/resource_pack.h"
#include "core/scrambled_file_codec.h"
#include "core/signed_file_reader.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "tools/data_tool/archive_builder.h"
#include "tools/data_tool/key_settings.h"
#include "tools/data_tool/language_source.h"
#include "tools/data_tool/rsa_key.h"
#include "tools/data_tool/text_lines.h"

namespace datatool
{

namespace
{

const char kUsage[] =
    "usage: hvr4-data <command> [options] [arguments]\n"
    "  genkey [--bits N] [--keep] OUT.pem\n"
    "  pubkey KEY.pem\n"
    "  sign --key KEY.pem --name NAME IN OUT\n"
    "  open-signed --key KEY.pem --name NAME IN [OUT]\n"
    "  user-file KEYTEXT --relative PATH IN OUT\n"
    "  open-user-file KEYTEXT --relative PATH IN [OUT]\n"
    "  scramble KEYTEXT IN OUT\n"
    "  unscramble KEYTEXT IN [OUT]\n"
    "  pack --key KEY.pem --index OUT --data OUT [--version V] [--index-name N] [--data-name N] FOLDER...\n"
    "  list --game-dir DIR [--key KEY.pem] [--version V] [--index-name N]\n"
    "  verify --game-dir DIR [--key KEY.pem] [--version V] [--index-name N]\n"
    "  language --key KEY.pem --out OUT.lan [--folder F] SOURCE.txt\n"
    "  keys-xml --key-dir DIR --rsa-ids FILE --key-texts FILE --out OUT\n"
    "KEYTEXT is --key-text TEXT, or --key-texts FILE [--key-text-id ID] (default id \"user\");\n"
    "user files also take --binding-prefix P (else the key texts' \"binding-prefix\").\n";

// Marks a mistake in the command line as opposed to a failure of the work itself: RunDataTool
// answers it with the usage text and status 2 instead of 1.
struct CMUsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Options are "--name value" pairs except the flags; the rest are arguments.
class CMArguments
{
public:
    // Splits the words in one pass; options and arguments may come in any order. For genkey,
    // "--bits 4096 out.pem" gives the option bits = 4096 and one positional argument, out.pem.
    // Names are stored without their dashes, and an unlisted name throws, so each command must
    // list here what it later asks for.
    CMArguments(const std::vector<std::string>& args, const std::set<std::string>& allowed,
                const std::set<std::string>& flags = {})
    {
        for (size_t i = 0; i < args.size(); ++i)
        {
            const std::string& arg = args[i];
            if (arg.rfind("--", 0) != 0)
            {
                m_positional.push_back(arg);
                continue;
            }
            const std::string name = arg.substr(2);
            // Flags are tested before options because they take no value; the word after a flag is
            // parsed on its own. Repeating a flag is harmless, unlike repeating an option.
            if (flags.count(name) != 0)
            {
                m_flags.insert(name);
                continue;
            }
            if (allowed.count(name) == 0)
                throw CMUsageError("unknown option " + arg);
            if (i + 1 >= args.size())
                throw CMUsageError("option " + arg + " needs a value");
            // The increment consumes the value, so the loop does not see it as a word of its own,
            // even when it starts with "--". emplace keeps the first value and reports a repeat
            // through second.
            if (!m_options.emplace(name, args[++i]).second)
                throw CMUsageError("option " + arg + " given twice");
        }
    }

    bool Has(const std::string& name) const { return m_options.count(name) != 0; }
    bool Flag(const std::string& name) const { return m_flags.count(name) != 0; }
    // Makes an option mandatory at the moment it is asked for, not during parsing. A command may
    // therefore have done some work before a missing option is reported.
    std::string Get(const std::string& name) const
    {
        const auto found = m_options.find(name);
        if (found == m_options.end())
            throw CMUsageError("missing option --" + name);
        return found->second;
    }
    // The fallback applies only when the option is absent; an option given with an empty value
    // returns that empty value.
    std::string Get(const std::string& name, const std::string& fallback) const
    {
        return Has(name) ? Get(name) : fallback;
    }
    const std::vector<std::string>& Positional() const { return m_positional; }
    // Both bounds are inclusive. Commands with an optional output file pass a maximum one above
    // the minimum.
    void ExpectPositional(size_t minimum, size_t maximum) const
    {
        if (m_positional.size() < minimum || m_positional.size() > maximum)
            throw CMUsageError("wrong number of arguments");
    }

private:
    std::map<std::string, std::string> m_options;
    std::set<std::string> m_flags;
    std::vector<std::string> m_positional;
};

CMByteBuffer ReadBytes(const std::string& path)
{
    const std::string text = ReadWholeFile(path);
    // Callers cast the size to uint32_t for the codecs; this bound keeps those casts exact.
    if (text.size() > 0xFFFFFF00u)
        throw std::runtime_error(path + ": too large");
    return CMByteBuffer(text.begin(), text.end());
}

void WriteBytes(const std::string& path, const CMByteBuffer& bytes)
{
    WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
}

// Writes the decoded bytes to the output argument, if there is one.
void Emit(const CMArguments& args, size_t index, const CMByteBuffer& bytes)
{
    if (args.Positional().size() > index)
        WriteBytes(args.Positional()[index], bytes);
}

// Signs the body under the name the game will use for it and returns the complete file image. The
// name takes part in both encoding and decoding, so it has to be the game's name and not the
// output path. Callers pass the result straight to WriteBytes, so if the check throws, that output
// file is not touched.
CMByteBuffer SignBody(const CMRsaKeyPair& key, const std::u16string& name, const CMByteBuffer& body)
{
    CMByteBuffer image;
    EncodeSignedFile(name, body.data(), static_cast<uint32_t>(body.size()), MakeSigner(key), image);
    // The image must open with the public half, as the game will open it.
    CMByteBuffer check;
    CMSignedFileReader(ExponentText(key), ModulusText(key))
        .Decode(name, image.data(), static_cast<uint32_t>(image.size()), check);
    return image;
}

std::u16string KeyText(const CMArguments& args)
{
    // A text given directly wins over a file of key texts. With neither option, the Get of
    // key-texts below throws the usage error.
    if (args.Has("key-text"))
        return Utf8ToWide(args.Get("key-text"));
    return Utf8ToWide(FindKeyText(args.Get("key-texts"), args.Get("key-text-id", "user")));
}

// Finds the prefix that the user file codecs take beside the key text. It is looked up separately
// from KeyText: a run with only --key-text must add --binding-prefix, while one with --key-texts
// can take both values from the same file.
std::string BindingPrefix(const CMArguments& args)
{
    if (args.Has("binding-prefix"))
        return args.Get("binding-prefix");
    if (!args.Has("key-texts"))
        throw CMUsageError("give --binding-prefix or --key-texts");
    return FindKeyText(args.Get("key-texts"), "binding-prefix");
}

// Shared by the four commands that go through Transcode. Being listed only makes an option
// acceptable; the Get calls in each step decide which ones are required.
const std::set<std::string> kKeyTextOptions = {"key-text", "key-texts", "key-text-id", "binding-prefix",
                                               "relative"};

// The file of the program folder that the game opens under a name.
std::string GamePath(const std::string& folder, const std::u16string& name)
{
    std::string path = WideToUtf8(name);
    // Game names separate their parts with "\", the file system with "/": in folder "game", the
    // name "Data Files\Resources\Resource.000" becomes "game/Data Files/Resources/Resource.000".
    std::replace(path.begin(), path.end(), '\\', '/');
    return folder + "/" + path;
}

// Reads the program folder's signed files by their game names.
class CMGameFolderReader : public CMFileReader
{
public:
    CMGameFolderReader(std::string folder, const std::u16string& exponent, const std::u16string& modulus)
        : m_folder(std::move(folder)), m_signed(exponent, modulus)
    {
    }

    // The name serves twice: turned into a path it locates the file on disk, and unchanged it goes
    // to the decoder, which needs the name the file was signed under.
    uint32_t Read(const std::u16string& name, CMByteBuffer& out) override
    {
        const std::string path = GamePath(m_folder, name);
        const CMByteBuffer image = ReadBytes(path);
        try
        {
            return m_signed.Decode(name, image.data(), static_cast<uint32_t>(image.size()), out);
        }
        catch (const CMExceptionInvalidFile&)
        {
            // The reader knows the file by its game name; whoever runs the tool
            // looks for it in the folder given.
            throw CMExceptionInvalidFile(Utf8ToWide(path));
        }
    }
    // Tells only that a file lies at that path; its signature is not looked at until Read.
    bool Exists(const std::u16string& name) override
    {
        return std::filesystem::exists(GamePath(m_folder, name));
    }

private:
    std::string m_folder;
    CMSignedFileReader m_signed;
};

// Opens the archive of a program folder for list and verify. The public key comes from the PEM
// file if --key is given, otherwise from the folder's own key list, so a folder can be checked
// without the private key.
std::unique_ptr<CMResourcePack> OpenGameArchive(const CMArguments& args)
{
    const std::string folder = args.Get("game-dir");
    CMRsaPublicKey key;
    if (args.Has("key"))
    {
        const CMRsaKeyPair pair = LoadRsaKey(args.Get("key"));
        key = {ExponentText(pair), ModulusText(pair)};
    }
    else
    {
        CMProgramKeys keys;
        // The key list is read with the plain reader because the signed reader cannot be built
        // until this file has supplied its key.
        CMPlainFileReader files;
        keys.Load(files, Utf8ToWide(GamePath(folder, CMProgramKeys::kPath)));
        key = keys.GetRsaKey(program_key::kArchive);
    }
    // This reader lives only until the function returns, while the pack goes on to the caller, so
    // the pack must not depend on it after construction.
    CMGameFolderReader reader(folder, key.exponent, key.modulus);
    return std::make_unique<CMResourcePack>(Utf8ToWide(args.Get("index-name", WideToUtf8(kArchiveIndexName))),
                                            Utf8ToWide(args.Get("version", WideToUtf8(kArchiveVersion))),
                                            reader);
}

int GenKey(const std::vector<std::string>& raw, std::ostream&)
{
    const CMArguments args(raw, {"bits"}, {"keep"});
    args.ExpectPositional(1, 1);
    const std::string& path = args.Positional()[0];
    // With --keep an existing file ends the command successfully before --bits is even parsed,
    // which lets a script run it repeatedly without replacing the key. Only the file's existence
    // is tested, not its content or key size.
    if (args.Flag("keep") && std::filesystem::exists(path))
        return 0;
    GenerateRsaKey(path, static_cast<int>(TextToUnsignedDecimal(Utf8ToWide(args.Get("bits", "2048")))));
    return 0;
}

// Prints the public half as two lines, "exponent ..." and "modulus ...", in the same text form
// that CMSignedFileReader is given elsewhere in this tool.
int PubKey(const std::vector<std::string>& raw, std::ostream& out)
{
    const CMArguments args(raw, {});
    args.ExpectPositional(1, 1);
    const CMRsaKeyPair key = LoadRsaKey(args.Positional()[0]);
    out << "exponent " << WideToUtf8(ExponentText(key)) << "\nmodulus " << WideToUtf8(ModulusText(key))
        << "\n";
    return 0;
}

int Sign(const std::vector<std::string>& raw, std::ostream&)
{
    const CMArguments args(raw, {"key", "name"});
    args.ExpectPositional(2, 2);
    const CMRsaKeyPair key = LoadRsaKey(args.Get("key"));
    // Input and signing are finished before WriteBytes starts, so a failure in either leaves an
    // existing output file as it was.
    WriteBytes(args.Positional()[1],
               SignBody(key, Utf8ToWide(args.Get("name")), ReadBytes(args.Positional()[0])));
    return 0;
}

// Needs the same --name as the signing did. Without a second file argument the body is decoded and
// dropped, which makes the command a pure check of the signature.
int OpenSigned(const std::vector<std::string>& raw, std::ostream&)
{
    const CMArguments args(raw, {"key", "name"});
    args.ExpectPositional(1, 2);
    const CMRsaKeyPair key = LoadRsaKey(args.Get("key"));
    const CMByteBuffer image = ReadBytes(args.Positional()[0]);
    CMByteBuffer body;
    try
    {
        CMSignedFileReader(ExponentText(key), ModulusText(key))
            .Decode(Utf8ToWide(args.Get("name")), image.data(), static_cast<uint32_t>(image.size()), body);
    }
    catch (const CMExceptionInvalidFile&)
    {
        // The name is the one the file was signed under, not where it lies.
        throw CMExceptionInvalidFile(Utf8ToWide(args.Positional()[0]));
    }
    Emit(args, 1, body);
    return 0;
}

// One way of a file codec: the key text options as given, the bytes read and
// the bytes to write.
using CodecStep = std::function<void(const CMArguments& args, const CMByteBuffer& from, CMByteBuffer& to)>;

// The codec commands: the file named first, passed through `step` into the
// file named second. Encoding needs both; a decoding without the second only
// checks the first.
int Transcode(const std::vector<std::string>& raw, size_t minimumFiles, const CodecStep& step)
{
    const CMArguments args(raw, kKeyTextOptions);
    args.ExpectPositional(minimumFiles, 2);
    const CMByteBuffer input = ReadBytes(args.Positional()[0]);
    CMByteBuffer output;
    // A step reports failure by throwing, which skips Emit, so a failed run creates no output.
    step(args, input, output);
    Emit(args, 1, output);
    return 0;
}

// The relative path is an input to the encoding, so open-user-file has to be given the same
// --relative, key text and binding prefix to get the body back.
int UserFile(const std::vector<std::string>& raw, std::ostream&)
{
    return Transcode(raw, 2,
                     [](const CMArguments& args, const CMByteBuffer& body, CMByteBuffer& image)
                     {
                         CMUserFileWriter(KeyText(args), BindingPrefix(args))
                             .Encode(Utf8ToWide(args.Get("relative")), body.data(),
                                     static_cast<uint32_t>(body.size()), image);
                     });
}

int OpenUserFile(const std::vector<std::string>& raw, std::ostream&)
{
    return Transcode(raw, 1,
                     [](const CMArguments& args, const CMByteBuffer& image, CMByteBuffer& body)
                     {
                         // This decoder answers a mismatch with false instead of an exception.
                         // Without the throw, Transcode would go on to write the output and return
                         // success.
                         if (!CMUserFileReader(KeyText(args), BindingPrefix(args))
                                  .Decode(Utf8ToWide(args.Get("relative")), image.data(),
                                          static_cast<uint32_t>(image.size()), body))
                             throw std::runtime_error(args.Positional()[0] +
                                                      ": not a protected file of that path and key");
                     });
}

// Uses the key text alone; unlike a user file, the result is not tied to a path or prefix, so it
// can be decoded wherever it lies.
int Scramble(const std::vector<std::string>& raw, std::ostream&)
{
    return Transcode(raw, 2,
                     [](const CMArguments& args, const CMByteBuffer& body, CMByteBuffer& image) {
                         CMScrambledFileWriter(KeyText(args))
                             .Encode(body.data(), static_cast<uint32_t>(body.size()), image);
                     });
}

int Unscramble(const std::vector<std::string>& raw, std::ostream&)
{
    return Transcode(raw, 1,
                     [](const CMArguments& args, const CMByteBuffer& image, CMByteBuffer& body) {
                         CMScrambledFileReader(KeyText(args))
                             .Decode(image.data(), static_cast<uint32_t>(image.size()), body);
                     });
}

// Packs the folders into a signed data file and a signed index. --data and --index say where the
// files are written, while --data-name and --index-name are the game names they are signed under;
// the two kinds are independent. All entries are collected and both bodies built before the first
// write.
int Pack(const std::vector<std::string>& raw, std::ostream& out)
{
    const CMArguments args(raw, {"key", "index", "data", "version", "index-name", "data-name"});
    // There is no upper limit on folders, so ExpectPositional is not used here.
    if (args.Positional().empty())
        throw CMUsageError("no folders to pack");
    const CMRsaKeyPair key = LoadRsaKey(args.Get("key"));
    const std::u16string indexName = Utf8ToWide(args.Get("index-name", WideToUtf8(kArchiveIndexName)));
    const std::u16string dataName = Utf8ToWide(args.Get("data-name", WideToUtf8(kArchiveDataName)));
    const std::u16string version = Utf8ToWide(args.Get("version", WideToUtf8(kArchiveVersion)));
    const std::vector<CMArchiveInput> entries = CollectArchiveEntries(args.Positional());
    CMByteBuffer indexBody;
    CMByteBuffer dataBody;
    // dataName goes into the index and is also the name the data is signed under below; both uses
    // must stay the same for the index to lead to a file that opens.
    BuildArchiveBodies(entries, version, dataName, indexBody, dataBody);
    WriteBytes(args.Get("data"), SignBody(key, dataName, dataBody));
    WriteBytes(args.Get("index"), SignBody(key, indexName, indexBody));
    // The byte count is that of the unsigned data body, version text included: empty folders with
    // the default version print "packed 0 entries, 24 bytes".
    out << "packed " << entries.size() << " entries, " << dataBody.size() << " bytes\n";
    return 0;
}

// Prints one line per entry, size, tab and name. The size is what Read returns, so listing reads
// the content of every entry and an unreadable one ends the list with an error.
int List(const std::vector<std::string>& raw, std::ostream& out)
{
    const CMArguments args(raw, {"game-dir", "key", "version", "index-name"});
    args.ExpectPositional(0, 0);
    const std::unique_ptr<CMResourcePack> pack = OpenGameArchive(args);
    for (const std::u16string& name : pack->GetEntryNames())
    {
        CMByteBuffer bytes;
        out << pack->Read(name, bytes) << "\t" << WideToUtf8(name) << "\n";
    }
    return 0;
}

// Reading is the whole check: opening the archive decodes its signed files, then each entry is
// read and its bytes dropped. The summary line appears only if nothing threw on the way.
int Verify(const std::vector<std::string>& raw, std::ostream& out)
{
    const CMArguments args(raw, {"game-dir", "key", "version", "index-name"});
    args.ExpectPositional(0, 0);
    const std::unique_ptr<CMResourcePack> pack = OpenGameArchive(args);
    // 64 bits wide, so adding up the entry sizes cannot wrap at 4 GiB.
    uint64_t total = 0;
    const std::vector<std::u16string> names = pack->GetEntryNames();
    for (const std::u16string& name : names)
    {
        CMByteBuffer bytes;
        total += pack->Read(name, bytes);
    }
    out << "archive verified: " << names.size() << " entries, " << total << " bytes\n";
    return 0;
}

// Turns a language source text into a signed language file. The document is built before the key
// is loaded, so errors in the source are reported first.
int Language(const std::vector<std::string>& raw, std::ostream&)
{
    const CMArguments args(raw, {"key", "out", "folder"});
    args.ExpectPositional(1, 1);
    const std::string source = args.Positional()[0];
    const std::unique_ptr<CMXmlElement> document = BuildLanguageDocument(source);
    const std::string text = WriteDocument(*document);
    // The signed name comes from the source file's stem, not from --out: "texts/english.txt" is
    // signed as "Data Files\Languages\english.lan". Renaming the source therefore changes the name
    // under which the result opens.
    const std::u16string name = Utf8ToWide(args.Get("folder", "Data Files\\Languages") + "\\" +
                                           std::filesystem::path(source).stem().string() + ".lan");
    const CMRsaKeyPair key = LoadRsaKey(args.Get("key"));
    WriteBytes(args.Get("out"), SignBody(key, name, CMByteBuffer(text.begin(), text.end())));
    return 0;
}

// Memory reader for checking a written Keys.xml before it is saved.
class CMSingleFileReader : public CMFileReader
{
public:
    explicit CMSingleFileReader(const std::string& text) : m_bytes(text.begin(), text.end()) {}
    // Ignores the name and hands out a copy of the one text, so whatever path the key list asks
    // for gets the bytes just made.
    uint32_t Read(const std::u16string&, CMByteBuffer& out) override
    {
        out = m_bytes;
        return static_cast<uint32_t>(out.size());
    }
    bool Exists(const std::u16string&) override { return true; }

private:
    CMByteBuffer m_bytes;
};

// Assembles the key list from the key folder, the list of RSA key ids and the key texts, then
// loads it back through CMProgramKeys. The output is written last, so a list that fails a check
// never replaces an existing file.
int KeysXml(const std::vector<std::string>& raw, std::ostream&)
{
    const CMArguments args(raw, {"key-dir", "rsa-ids", "key-texts", "out"});
    args.ExpectPositional(0, 0);
    const std::vector<std::string> ids = ReadRsaKeyIds(args.Get("rsa-ids"));
    const auto texts = ReadKeyTexts(args.Get("key-texts"));
    const std::string xml = MakeKeysXml(args.Get("key-dir"), ids, texts);
    // Read back as the game reads it: every key usable, the binding prefix valid.
    CMSingleFileReader reader(xml);
    CMProgramKeys keys;
    keys.Load(reader, CMProgramKeys::kPath);
    for (const std::string& id : ids)
    {
        const CMRsaPublicKey& key = keys.GetRsaKey(Utf8ToWide(id));
        // Built only for its constructor, which has to accept the exponent and modulus texts; the
        // object is then discarded.
        CMSignedFileReader check(key.exponent, key.modulus);
    }
    // Called for its check alone; the returned prefix is not needed.
    keys.GetBindingPrefix();
    WriteWholeFile(args.Get("out"), xml);
    return 0;
}

} // namespace

// Returns the exit status: a command's own result, which is 0 on success, 1 when the work failed,
// and 2 for a wrong command line. Results go to out, messages to err.
int RunDataTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    using Command = std::function<int(const std::vector<std::string>&, std::ostream&)>;
    const std::map<std::string, Command> commands = {
        {"genkey", GenKey},      {"pubkey", PubKey},
        {"sign", Sign},          {"open-signed", OpenSigned},
        {"user-file", UserFile}, {"open-user-file", OpenUserFile},
        {"scramble", Scramble},  {"unscramble", Unscramble},
        {"pack", Pack},          {"list", List},
        {"verify", Verify},      {"language", Language},
        {"keys-xml", KeysXml}};
    // Testing for an empty list first keeps args[0] valid, and testing the name keeps the at()
    // below from throwing.
    if (args.empty() || commands.count(args[0]) == 0)
    {
        err << kUsage;
        return 2;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    try
    {
        return commands.at(args[0])(rest, out);
    }
    catch (const CMUsageError& e)
    {
        // This handler has to stand before the one for std::exception: CMUsageError derives from
        // it and would otherwise end as status 1 without the usage text.
        err << "hvr4-data " << args[0] << ": " << e.what() << "\n" << kUsage;
        return 2;
    }
    catch (const CMException& e)
    {
        // The game's exceptions carry their message as UTF-16, so it is converted before it is
        // printed.
        err << "hvr4-data " << args[0] << ": " << WideToUtf8(e.GetMessage()) << "\n";
    }
    catch (const std::exception& e)
    {
        err << "hvr4-data " << args[0] << ": " << e.what() << "\n";
    }
    // Reached only from the two handlers above that do not return.
    return 1;
}

} // namespace datatool
