// Arbitrary bytes as "Practice\Settings.cfg" or "Settings\Replay.cfg" (the
// first byte picks which), decoded and parsed through a memory reader and
// read into the values. Every refusal must be a CMException; what is read
// must write, read back and write again to the same text.
#include <cstddef>
#include <cstdint>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/xml_file.h"
#include "practice/practice_settings_file.h"
#include "practice/replay_settings.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/fuzz_user_folder.h"
#include "tests/support/memory_reader.h"

using fuzztest::Require;

namespace
{

std::unique_ptr<CMXmlElement> Parse(const CMByteBuffer& bytes)
{
    hvr4test::MemoryReader reader;
    reader.files[u"Settings.cfg"] = bytes;
    return LoadXmlFile(reader, u"Settings.cfg");
}

CMByteBuffer Written(const CMXmlElement& root)
{
    CMByteBuffer copy;
    SaveXmlFile(*gPlainFileWriter, root, std::u16string(), &copy);
    return copy;
}

void PracticeSettings(const CMByteBuffer& bytes)
{
    CMPracticeSettingsValues values;
    try
    {
        const std::unique_ptr<CMXmlElement> root = Parse(bytes);
        if (root == nullptr)
            return;
        practice_settings_file::Read(*root, u"Settings.cfg", values);
    }
    catch (const CMException&)
    {
        return;
    }
    CMByteBuffer first;
    try
    {
        first = Written(*practice_settings_file::Write(values));
    }
    catch (const CMExceptionInvalidData&)
    {
        // A text the writer cannot store faithfully is refused, not garbled.
        return;
    }
    CMPracticeSettingsValues again;
    const std::unique_ptr<CMXmlElement> root = Parse(first);
    Require(root != nullptr);
    practice_settings_file::Read(*root, u"Settings.cfg", again);
    Require(Written(*practice_settings_file::Write(again)) == first);
}

void ReplaySettings(const CMByteBuffer& bytes)
{
    CMReplaySettings settings;
    try
    {
        const std::unique_ptr<CMXmlElement> root = Parse(bytes);
        if (root == nullptr)
            return;
        settings.ReadXml(*root, u"Replay.cfg");
    }
    catch (const CMException&)
    {
        return;
    }
    Require(settings.GetCamera() < CMReplaySettings::kCameraCount);
    CMByteBuffer first;
    try
    {
        first = Written(*settings.BuildXml());
    }
    catch (const CMExceptionInvalidData&)
    {
        return;
    }
    CMReplaySettings again;
    const std::unique_ptr<CMXmlElement> root = Parse(first);
    Require(root != nullptr);
    again.ReadXml(*root, u"Replay.cfg");
    Require(Written(*again.BuildXml()) == first);
}

} // namespace

HVR4_FUZZ_TARGET(practice_files)
{
    if (size < 1 || size > 65536)
        return 0;
    const CMByteBuffer bytes(data + 1, data + size);
    if ((data[0] & 1u) == 0)
        PracticeSettings(bytes);
    else
        ReplaySettings(bytes);
    return 0;
}
