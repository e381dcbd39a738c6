#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The settings that the setup program writes and the game reads, kept as
// typed values: each value has a name, a type number and its bytes, so that
// a missing value, a value of the wrong type and one of the wrong size stay
// distinct.
//
// The settings of a folder such as "Maker/Product" (a key) live in the file
// $XDG_CONFIG_HOME/Maker/Product/settings.conf ($XDG_CONFIG_HOME defaults to
// ~/.config); no file means no key. The file is text, one value a line:
//   ; comment
//   "Video Adapter"=sz:"5E0B41C6-2DA6-4C8E-9D07-3B4A4C1FDE21"
//   "Video Width"=dword:00000780
//   "Anything"=hex(4):01,02,03
// sz is a text stored with its terminating 0 byte (\\, \" and \xHH escape
// bytes), dword a 32-bit word, hex(type) any type with any bytes. Value names
// compare without regard to ASCII case. Every change rewrites the file
// atomically, so a crash leaves either the old or the new file.

namespace platform
{

constexpr uint32_t kSettingTypeString = 1; // text with its terminating 0 byte
constexpr uint32_t kSettingTypeBinary = 3;
constexpr uint32_t kSettingTypeWord = 4; // 32 bits, least significant byte first

struct SettingValue
{
    std::string name;
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

// A settings file larger than this is refused as damaged without being read:
// real settings take a few hundred bytes.
constexpr uint64_t kMaxSettingsFileBytes = 1024 * 1024;
// Why such a file is refused.
constexpr const char* kSettingsFileTooLarge =
    "The file is larger than 1 MiB: no settings file is that large.";
// Why a link whose target is not there is not replaced by a file.
constexpr const char* kSettingsLinkLeadsNowhere =
    "The settings file is a link to a place that is not there; the link is kept. Put its target back, or "
    "remove the link.";

// Reads the text form. Returns false when a line cannot be read; the values
// of the readable lines are still returned. A later line for a name replaces
// an earlier one.
bool ParseSettingsText(const std::string& text, std::vector<SettingValue>& values);
// The text form of the values, in their order.
std::string FormatSettingsText(const std::vector<SettingValue>& values);

// A text value, stored with its terminating 0 byte, and a 32-bit word.
SettingValue MakeStringSetting(const std::string& name, const std::string& text);
SettingValue MakeWordSetting(const std::string& name, uint32_t word);

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config (UTF-8,
// no trailing slash).
std::string GetConfigFolder();
// The settings file of a folder such as "Quillaron/Hovarin".
std::string GetSettingsFilePath(const std::string& folder);

// Creates a folder and its missing parents. False when that fails.
bool MakeFolderPath(const std::string& path);

} // namespace platform

// An open settings key: the values of its file, read once when opened.
class CMSettingsFile
{
public:
    enum class ReadStatus
    {
        Ok,
        Missing,
        WrongType,
        WrongSize // a word that is not 4 bytes, a text of no bytes at all
    };

    virtual ~CMSettingsFile();

    // A 4-byte word. False, with `value` untouched, when the value is missing,
    // of another type or another size, or the file was damaged.
    bool ReadDword(const std::string& name, uint32_t* value) const;
    // A text of at least one byte, up to its first 0 byte (all bytes when
    // none is 0). False, with `value` untouched, as above.
    bool ReadString(const std::string& name, std::string* value) const;
    // Whether a value of that name exists, of any type.
    bool HasValue(const std::string& name) const;

    // The outcome of the reads above, with the reason of a refusal.
    ReadStatus QueryWord(const std::string& name, uint32_t& value) const;
    ReadStatus QueryString(const std::string& name, std::string& value) const;

    // Store a value and rewrite the file; false when the file could not be
    // written (the value is then not kept either).
    bool WriteDword(const std::string& name, uint32_t value);
    bool WriteString(const std::string& name, const std::string& text);
    bool WriteValue(const std::string& name, uint32_t type, const std::vector<uint8_t>& data);
    // Stores several values with one rewrite of the file: afterwards the file
    // holds either all of them or, when it could not be written, none; then
    // `problem` (when given) gets the system's reason.
    bool WriteValues(const std::vector<platform::SettingValue>& changes, std::string* problem = nullptr);

    // Whether the file held lines that could not be read, or could not be
    // read as a settings file at all. Reads of a damaged key fail, so a
    // half-readable file is never taken for good settings.
    bool IsDamaged() const { return m_damaged; }
    // For a file that could not be read as a settings file at all: what
    // stands at its path instead ("A folder stands where the settings file
    // should be.") or the system's reason; empty otherwise. Neither program
    // replaces such a file, so the player has to clear the way.
    const std::string& GetProblem() const { return m_problem; }
    const std::string& GetFilePath() const { return m_filePath; }

private:
    friend std::unique_ptr<CMSettingsFile> OpenSettingsFile(const std::string& filePath, bool create,
                                                            std::string* problem);

    explicit CMSettingsFile(std::string filePath);
    const platform::SettingValue* Find(const std::string& name) const;

    std::string m_filePath;
    std::vector<platform::SettingValue> m_values;
    bool m_damaged = false;
    std::string m_problem;
};

// Opens the key of a folder such as "Quillaron/Hovarin". Null when
// its file does not exist. Something at the path that is no readable settings
// file (a folder, a pipe, a file over kMaxSettingsFileBytes, a read error)
// gives a damaged key with no values and its problem, never a wait for the
// file: what is no regular file is never opened.
std::unique_ptr<CMSettingsFile> OpenSettingsKey(const std::string& folder);
// Opens the key, or makes an empty one (its folder is created; the file is
// written with the first value). Null when the folder cannot be made or an
// existing file cannot be read; `problem` (when given) then tells why.
std::unique_ptr<CMSettingsFile> CreateSettingsKey(const std::string& folder, std::string* problem = nullptr);
// The same on a file named directly; with `create`, what is at the path and
// cannot be read gives null, as the writer must not replace it.
std::unique_ptr<CMSettingsFile> OpenSettingsFile(const std::string& filePath, bool create,
                                                 std::string* problem = nullptr);
