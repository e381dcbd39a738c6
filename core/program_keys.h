#pragma once

#include <map>
#include <string>

#include "core/file_reader.h"

// The keys of the program folder's "Data Files\Keys.xml", read at start:
//   <keys version="HVR4-1.13.0">
//     <rsa id="archive" exponent="10001" modulus="...512 hexadecimal digits..."/>
//     <text id="user" value="..."/>
//   </keys>
// RSA public keys open signed data (the private halves stay with the data
// build); key texts key the protected user files and the binding prefix leads
// their narrow path binding. The data build writes the file; see data/README.md.
struct CMRsaPublicKey
{
    std::u16string exponent; // hexadecimal
    std::u16string modulus;  // hexadecimal
};

// Ids in the file.
namespace program_key
{
// RSA public keys.
inline constexpr char16_t kArchive[] = u"archive";              // the resource archive
inline constexpr char16_t kData[] = u"data";                    // signed data files (the language files)
inline constexpr char16_t kHills[] = u"hills";                  // built-in hills
inline constexpr char16_t kHillSignature[] = u"hill-signature"; // identity signatures of custom hills
inline constexpr char16_t kCpuTables[] = u"cpu-tables";         // CPU jumper tables of the built-in hills
inline constexpr char16_t kCustomCpuTables[] = u"custom-cpu-tables"; // CPU tables of custom hills (the hills server's)
// Key texts.
inline constexpr char16_t kUser[] = u"user";                      // user files, hill records, replays
inline constexpr char16_t kAiTimestamps[] = u"ai-timestamps";     // the CPU-table download time stamps
inline constexpr char16_t kBindingPrefix[] = u"binding-prefix";   // see GetBindingPrefix
inline constexpr char16_t kLoginPrefix[] = u"login-prefix";       // see GetLoginPrefix
inline constexpr char16_t kLoginSeparator[] = u"login-separator"; // see GetLoginSeparator
} // namespace program_key

class CMProgramKeys
{
public:
    static constexpr const char16_t* kPath = u"Data Files\\Keys.xml";
    static constexpr const char16_t* kVersion = u"HVR4-1.13.0";

    // Reads the file through `reader`; its errors pass out. Refused, leaving
    // the keys as they were: a root other than "keys" or a key without a
    // usable id, hexadecimal texts or value, or an id given twice:
    // CMExceptionInvalidFile "Invalid file: " + path (+ a line naming the
    // key); another version: CMExceptionInvalidVersion.
    void Load(CMFileReader& reader, const std::u16string& path);

    // A missing id throws CMExceptionInvalidFile "Invalid file: " + path +
    // "\nMissing key \"" + id + "\".".
    const CMRsaPublicKey& GetRsaKey(const std::u16string& id) const;
    const std::u16string& GetKeyText(const std::u16string& id) const;
    // The key text "binding-prefix" as narrow text: exactly 11 ASCII
    // characters, a folder name of ten and a backslash; another value throws
    // CMExceptionInvalidFile as above with "Invalid key".
    std::string GetBindingPrefix() const;
    // The key texts "login-prefix" (five characters) and "login-separator"
    // (one character) of a player's log-in hash, shared with the statistics
    // server; another length throws CMExceptionInvalidFile as above.
    const std::u16string& GetLoginPrefix() const;
    const std::u16string& GetLoginSeparator() const;

private:
    // The key text, which must have exactly `length` characters.
    const std::u16string& GetKeyTextOfLength(const char16_t* id, size_t length) const;

    // The file as messages name it.
    std::u16string m_shownPath;
    std::map<std::u16string, CMRsaPublicKey> m_rsaKeys;
    std::map<std::u16string, std::u16string> m_texts;
};

// The program's keys, loaded by the start-up before the readers that need
// them are made; null before that and after the shutdown.
extern CMProgramKeys* gProgramKeys;
