#pragma once

#include <cstdint>
#include <string>

// Every error of the program is a CMException or one of its subclasses,
// thrown by value and carrying an English message as UTF-16 text. The
// subclasses carry no data of their own, but for CMExceptionNotAFile: they
// exist so that a caller can catch one kind and let the others pass.
class CMException
{
public:
    CMException(std::u16string message, std::string source = {}, int32_t line = 0);
    virtual ~CMException();

    CMException(const CMException&) = default;
    CMException& operator=(const CMException&) = default;

    // Never null; empty when the error has no message.
    const char16_t* GetMessageText() const { return m_message.c_str(); }
    const std::u16string& GetMessage() const { return m_message; }
    const char* GetSource() const { return m_source.c_str(); }
    int32_t GetLine() const { return m_line; }

private:
    std::string m_source;
    int32_t m_line;
    std::u16string m_message;
};

// Declares a subclass whose message is fixed.
#define HVR4_FIXED_EXCEPTION(Name, Base, Text)                                                               \
    class Name : public Base                                                                                 \
    {                                                                                                        \
    public:                                                                                                  \
        explicit Name(std::string source = {}, int32_t line = 0) : Base(Text, std::move(source), line) {}    \
                                                                                                             \
    protected:                                                                                               \
        Name(std::u16string message, std::string source, int32_t line)                                       \
            : Base(std::move(message), std::move(source), line)                                              \
        {                                                                                                    \
        }                                                                                                    \
    };

// Declares a subclass whose message the thrower gives.
#define HVR4_GIVEN_EXCEPTION(Name, Base)                                                                     \
    class Name : public Base                                                                                 \
    {                                                                                                        \
    public:                                                                                                  \
        explicit Name(std::u16string message, std::string source = {}, int32_t line = 0)                     \
            : Base(std::move(message), std::move(source), line)                                              \
        {                                                                                                    \
        }                                                                                                    \
    };

// A value shown in a message (a path, a setting) cut to 200 characters, with
// "..." where it was cut, so a huge value cannot swamp the message.
std::u16string ShortenForMessage(const std::u16string& text);

// What a message about missing or unusable settings asks the player to do:
// "Please run <the settings program>." or, for settings that were there,
// "... again.". The one place that names the program.
std::u16string GetSettingsAdvice(bool again);
// What a message about a missing language file asks the player to do:
// "Please choose a language in <the settings program>.".
std::u16string GetLanguageAdvice();

HVR4_FIXED_EXCEPTION(CMExceptionOutOfMemory, CMException, u"Out of memory.")
HVR4_FIXED_EXCEPTION(CMExceptionNullPointer, CMException, u"Null pointer exception.")

// Malformed data. Without a message it reads "Invalid data exception."; value
// readers and converters give their own.
class CMExceptionInvalidData : public CMException
{
public:
    CMExceptionInvalidData() : CMException(u"Invalid data exception.") {}
    explicit CMExceptionInvalidData(std::u16string message, std::string source = {}, int32_t line = 0)
        : CMException(std::move(message), std::move(source), line)
    {
    }
};

// "Invalid file: " + subject (a file name, sometimes with more text).
class CMExceptionInvalidFile : public CMException
{
public:
    explicit CMExceptionInvalidFile(const std::u16string& subject) : CMException(u"Invalid file: " + subject)
    {
    }
};

// "Invalid version: " + file name.
class CMExceptionInvalidVersion : public CMException
{
public:
    explicit CMExceptionInvalidVersion(const std::u16string& fileName)
        : CMException(u"Invalid version: " + fileName)
    {
    }
};

HVR4_GIVEN_EXCEPTION(CMExceptionXML, CMException)

// Composed by the XML reader; the message ends " at line " + number + ".".
class CMExceptionXMLSyntaxError : public CMExceptionXML
{
public:
    using CMExceptionXML::CMExceptionXML;
    // The text followed by " at line ", the line and a full stop.
    static CMExceptionXMLSyntaxError FromElement(const std::u16string& text, uint32_t line);
};

HVR4_GIVEN_EXCEPTION(CMExceptionXMLMissingAttribute, CMExceptionXML)
HVR4_GIVEN_EXCEPTION(CMExceptionXMLDuplicateAttribute, CMExceptionXML)

// Base of the file errors; also thrown with a given message.
HVR4_GIVEN_EXCEPTION(CMExceptionFile, CMException)

// The system's reason, when there is one, on a line of its own below the
// path.
std::u16string WithReasonLine(std::u16string message, const std::u16string& reason);

// File errors that name one path: prefix + path [+ "\n" + reason].
#define HVR4_PATH_EXCEPTION(Name, Prefix)                                                                    \
    class Name : public CMExceptionFile                                                                      \
    {                                                                                                        \
    public:                                                                                                  \
        explicit Name(const std::u16string& path, const std::u16string& reason = {})                         \
            : CMExceptionFile(WithReasonLine(u"" Prefix + path, reason))                                     \
        {                                                                                                    \
        }                                                                                                    \
    };

// File errors that name a source and a target: prefix + from + " -> " + to
// [+ "\n" + reason].
#define HVR4_PATH_PAIR_EXCEPTION(Name, Prefix)                                                               \
    class Name : public CMExceptionFile                                                                      \
    {                                                                                                        \
    public:                                                                                                  \
        Name(const std::u16string& from, const std::u16string& to, const std::u16string& reason = {})        \
            : CMExceptionFile(WithReasonLine(u"" Prefix + from + u" -> " + to, reason))                      \
        {                                                                                                    \
        }                                                                                                    \
    };

HVR4_PATH_EXCEPTION(CMExceptionFileNotFound, "File not found:\n")
HVR4_PATH_EXCEPTION(CMExceptionFileAccess, "File access denied:\n")
HVR4_PATH_EXCEPTION(CMExceptionFileLoad, "Could not load the file:\n")
HVR4_PATH_EXCEPTION(CMExceptionFileSave, "Could not save the file:\n")
HVR4_PATH_EXCEPTION(CMExceptionFileDelete, "Could not delete the file:\n")
HVR4_PATH_EXCEPTION(CMExceptionFileRename, "Could not rename the file:\n")
HVR4_PATH_PAIR_EXCEPTION(CMExceptionFileMove, "Could not move the file:\n")
HVR4_PATH_PAIR_EXCEPTION(CMExceptionFileCopy, "Could not copy the file:\n")
HVR4_PATH_EXCEPTION(CMExceptionDirCreate, "Could not create the directory:\n")
HVR4_PATH_EXCEPTION(CMExceptionDirRemove, "Could not remove the directory:\n")

// Something other than a file (a folder, a pipe, a device) stands where a
// file is needed: "Not a file:\n" + path. Keeps the path as given and
// whether a folder stands there, for the screens that tell the player in
// their own words.
class CMExceptionNotAFile : public CMExceptionFile
{
public:
    CMExceptionNotAFile(const std::u16string& path, bool folder)
        : CMExceptionFile(u"Not a file:\n" + path), m_path(path), m_folder(folder)
    {
    }
    const std::u16string& GetPath() const { return m_path; }
    bool IsFolder() const { return m_folder; }

private:
    std::u16string m_path;
    bool m_folder;
};

HVR4_FIXED_EXCEPTION(CMExceptionDirectoryMonitor, CMException, u"Directory monitoring failed.")
HVR4_FIXED_EXCEPTION(CMExceptionFilesMonitor, CMException, u"Directory monitoring failed.")

HVR4_GIVEN_EXCEPTION(CMExceptionGraphics, CMException)
HVR4_FIXED_EXCEPTION(CMExceptionGraphicsDevice, CMExceptionGraphics, u"Graphics device exception.")
HVR4_FIXED_EXCEPTION(CMExceptionGraphicsCreate, CMExceptionGraphics,
                     u"Could not initialize the graphics system.")
HVR4_FIXED_EXCEPTION(CMExceptionGraphicsCreateDevice, CMExceptionGraphics,
                     u"Could not create the graphics device.")
HVR4_FIXED_EXCEPTION(CMExceptionGraphicsAdapterNotFound, CMExceptionGraphics,
                     u"Could not find the selected video adapter.\n" + GetSettingsAdvice(false))

HVR4_GIVEN_EXCEPTION(CMExceptionSound, CMException)
HVR4_FIXED_EXCEPTION(CMExceptionSoundInit, CMExceptionSound, u"Could not initialize the sound device.")
HVR4_FIXED_EXCEPTION(CMExceptionSoundCreate, CMExceptionSound, u"Could not open the sound device.")
HVR4_FIXED_EXCEPTION(CMExceptionSoundDriverNotFound, CMExceptionSound,
                     u"Could not find the selected audio driver.\n" + GetSettingsAdvice(false))
HVR4_FIXED_EXCEPTION(CMExceptionSoundBuffer, CMExceptionSound, u"Sound buffer failure.")
HVR4_FIXED_EXCEPTION(CMExceptionSoundEnumerate, CMExceptionSound, u"Could not list the sound devices")

HVR4_FIXED_EXCEPTION(CMExceptionInputCreate, CMException, u"Could not initialize the input devices.")

// Base of the mouse errors; also thrown itself with a given message.
HVR4_GIVEN_EXCEPTION(CMExceptionMouse, CMException)

class CMExceptionMouseInit : public CMExceptionMouse
{
public:
    explicit CMExceptionMouseInit(std::string source = {}, int32_t line = 0)
        : CMExceptionMouse(u"Failed to initialize the mouse.", std::move(source), line)
    {
    }
};

class CMExceptionMouseCreate : public CMExceptionMouse
{
public:
    explicit CMExceptionMouseCreate(std::string source = {}, int32_t line = 0)
        : CMExceptionMouse(u"Could not open the mouse.", std::move(source), line)
    {
    }
};

HVR4_GIVEN_EXCEPTION(CMExceptionNetwork, CMException)

class CMExceptionNetworkInit : public CMExceptionNetwork
{
public:
    explicit CMExceptionNetworkInit(std::string source = {}, int32_t line = 0)
        : CMExceptionNetwork(u"Could not initialize the sockets.", std::move(source), line)
    {
    }
};

HVR4_FIXED_EXCEPTION(CMExceptionTimer, CMException, u"Clock error!")
HVR4_GIVEN_EXCEPTION(CMExceptionInvalidHill, CMException)
HVR4_GIVEN_EXCEPTION(CMExceptionDownloadHR, CMException)
HVR4_GIVEN_EXCEPTION(CMExceptionSubmitHR, CMException)

#undef HVR4_FIXED_EXCEPTION
#undef HVR4_GIVEN_EXCEPTION
#undef HVR4_PATH_EXCEPTION
#undef HVR4_PATH_PAIR_EXCEPTION
