// Reads arbitrary text as a replay document, writes the record and reads the
// written text again: the second record must write exactly the same text.
// A crash, a sanitizer finding or a record that does not survive its own
// writer is a finding; refusals (CMException) of the first read are not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "core/xml_element.h"
#include "core/xml_parser.h"
#include "jump/replay.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/xml_text.h"

namespace
{

using fuzztest::XmlText;

} // namespace

HVR4_FUZZ_TARGET(replay_reader)
{
    const std::u16string text = Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));
    CMReplay first;
    try
    {
        const std::unique_ptr<CMXmlElement> root = ParseXmlText(text.c_str(), 1);
        if (!root)
            return 0;
        first.ReadXml(*root);
    }
    catch (const CMException&)
    {
        return 0;
    }
    const std::u16string written = XmlText(*first.BuildXml());
    CMReplay second;
    try
    {
        const std::unique_ptr<CMXmlElement> root = ParseXmlText(written.c_str(), 1);
        if (!root)
            std::abort();
        second.ReadXml(*root);
    }
    catch (const CMException&)
    {
        // What the writer wrote must read again.
        std::abort();
    }
    if (XmlText(*second.BuildXml()) != written || second.GetFrames() != first.GetFrames())
        std::abort();
    return 0;
}
