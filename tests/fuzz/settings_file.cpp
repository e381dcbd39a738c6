// Arbitrary bytes as the general settings file, decoded and parsed through a
// memory reader and applied to a recording target. Every refusal must be a
// CMException; what is read must write, read back and write again to the
// same text.
#include <cstddef>
#include <cstdint>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/xml_file.h"
#include "frontend/settings_file.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/fuzz_user_folder.h"
#include "tests/support/memory_reader.h"

using fuzztest::Require;

namespace
{

// Keeps the last value of each control, as the screen's controls would
// before their own clamping.
class Recorder : public settings_file::CMTarget
{
public:
    void SetSlider(settings_file::Slider slider, float value) override { values.sliders.at(slider) = value; }
    void SetBox(settings_file::Box box, bool ticked) override { values.boxes.at(box) = ticked; }
    void SetProxy(bool use, const std::u16string& address, const std::u16string& port) override
    {
        values.boxes[settings_file::kProxy] = use;
        values.address = address;
        values.port = port;
    }
    settings_file::CMValues values;
};

CMByteBuffer WrittenSettings(const settings_file::CMValues& values)
{
    CMByteBuffer copy;
    SaveXmlFile(*gPlainFileWriter, *settings_file::Write(values), std::u16string(), &copy);
    return copy;
}

settings_file::CMValues ReadBack(const CMByteBuffer& bytes)
{
    hvr4test::MemoryReader reader;
    reader.files[u"Settings.cfg"] = bytes;
    Recorder recorder;
    const std::unique_ptr<CMXmlElement> root = LoadXmlFile(reader, u"Settings.cfg");
    Require(root != nullptr);
    settings_file::Read(*root, u"Settings.cfg", recorder);
    return recorder.values;
}

} // namespace

HVR4_FUZZ_TARGET(settings_file)
{
    if (size > 65536)
        return 0;
    hvr4test::MemoryReader reader;
    reader.files[u"Settings.cfg"] = CMByteBuffer(data, data + size);
    Recorder recorder;
    try
    {
        const std::unique_ptr<CMXmlElement> root = LoadXmlFile(reader, u"Settings.cfg");
        if (root == nullptr)
            return 0;
        settings_file::Read(*root, u"Settings.cfg", recorder);
    }
    catch (const CMException&)
    {
        return 0;
    }
    CMByteBuffer first;
    try
    {
        first = WrittenSettings(recorder.values);
    }
    catch (const CMExceptionInvalidData&)
    {
        // A text the writer cannot store faithfully is refused, not garbled.
        return 0;
    }
    const CMByteBuffer second = WrittenSettings(ReadBack(first));
    Require(first == second);
    return 0;
}
