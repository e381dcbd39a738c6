/*
 * Turns the replay camera settings into XML and back. Read loads the document through the global
 * user file reader and hands its root to ReadXml; Write saves the tree of BuildXml through the
 * global writer. Both globals are used without a null test, so they must be set before.
 */
#include "practice/replay_settings.h"

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "core/xml_element.h"
#include "core/xml_file.h"

namespace
{

// Two decimals: finer steps of the value are lost in the file.
std::u16string Decimals(float value)
{
    return FloatToText(value, 2);
}

} // namespace

void CMReplaySettings::Read(const std::u16string& path)
{
    const std::unique_ptr<CMXmlElement> root = LoadXmlFile(*gUserFileReader, path);
    if (!root)
        throw CMExceptionInvalidFile(PathForMessage(path));
    ReadXml(*root, path);
}

void CMReplaySettings::ReadXml(const CMXmlElement& root, const std::u16string& path)
{
    if (root.GetName() != u"replay-settings")
        throw CMExceptionInvalidFile(PathForMessage(path));
    // The text must match exactly; a newer version is refused like an older one.
    if (std::u16string_view(root.GetAttribute(u"version")) != kVersion)
        throw CMExceptionInvalidVersion(PathForMessage(path));
    // Read into a copy, so that a fault half-way leaves the values as they were.
    CMReplaySettings read(*this);
    // A camera the view does not have keeps the current choice.
    const uint32_t active = TextToUnsigned(root.GetAttribute(u"camera"));
    if (active < kCameraCount)
        read.m_camera = active;
    // Without the attribute the sensitivity becomes 3.0, not the value held so far.
    read.m_sensitivity = TextToFloat(root.GetAttributeOrDefault(u"sensitivity", u"3.0"));
    for (uint32_t c = 0; c < root.GetChildCount(); ++c)
    {
        const CMXmlElement& element = *root.GetChild(c);
        if (element.GetName() != u"camerazoom")
            continue;
        const uint32_t index = TextToUnsigned(element.GetAttribute(u"camera"));
        if (index >= kCameraCount)
            continue;
        // Replaces the whole view of that camera; if two elements name the same one, the later
        // wins.
        read.m_cameras[index] = ReadCameraView(element);
    }
    *this = read;
}

std::unique_ptr<CMXmlElement> CMReplaySettings::BuildXml() const
{
    auto root = std::make_unique<CMXmlElement>();
    root->SetName(u"replay-settings");
    root->AddAttribute(u"version", kVersion);
    root->AddAttribute(u"camera", UnsignedToText(m_camera));
    root->AddAttribute(u"sensitivity", Decimals(m_sensitivity));
    // All cameras are written with their index, so reading the file back replaces each view.
    for (uint32_t i = 0; i < kCameraCount; ++i)
    {
        CMXmlElement* element = root->CreateChild();
        element->SetName(u"camerazoom");
        element->AddAttribute(u"camera", UnsignedToText(i));
        AddCameraViewAttributes(*element, m_cameras[i]);
    }
    return root;
}

void CMReplaySettings::Write(const std::u16string& path) const
{
    SaveXmlFile(*gUserFileWriter, *BuildXml(), path);
}
