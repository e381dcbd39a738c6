// Arbitrary bytes as the online game's "Settings.cfg", decoded and parsed
// through a memory reader and read into the values. Every refusal must be a
// CMException; what is read must write, read back and write again to the
// same text.
#include <cstddef>
#include <cstdint>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/xml_file.h"
#include "online/online_settings_file.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/fuzz_user_folder.h"
#include "tests/support/memory_reader.h"

using fuzztest::Require;

namespace
{

std::unique_ptr<CMXmlElement> ParseOnlineSettings(const CMByteBuffer& bytes)
{
    hvr4test::MemoryReader reader;
    reader.files[u"Settings.cfg"] = bytes;
    return LoadXmlFile(reader, u"Settings.cfg");
}

CMByteBuffer WrittenOnlineSettings(const CMOnlineSettingsValues& values)
{
    CMByteBuffer copy;
    SaveXmlFile(*gPlainFileWriter, *online_settings_file::Write(values), std::u16string(), &copy);
    return copy;
}

} // namespace

HVR4_FUZZ_TARGET(online_settings)
{
    if (size > 65536)
        return 0;
    CMOnlineSettingsValues values;
    try
    {
        const std::unique_ptr<CMXmlElement> root = ParseOnlineSettings(CMByteBuffer(data, data + size));
        if (root == nullptr)
            return 0;
        online_settings_file::Read(*root, u"Settings.cfg", values);
    }
    catch (const CMException&)
    {
        return 0;
    }
    CMByteBuffer first;
    try
    {
        first = WrittenOnlineSettings(values);
    }
    catch (const CMExceptionInvalidData&)
    {
        // A text the writer cannot store faithfully is refused, not garbled.
        return 0;
    }
    CMOnlineSettingsValues again;
    const std::unique_ptr<CMXmlElement> root = ParseOnlineSettings(first);
    Require(root != nullptr);
    online_settings_file::Read(*root, u"Settings.cfg", again);
    Require(WrittenOnlineSettings(again) == first);
    return 0;
}
