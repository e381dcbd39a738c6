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

std::u16string Decimals(float value)
{
    return FloatToText(value, 2);
}

float Optional(const CMXmlElement& element, std::u16string_view name)
{
    return TextToFloat(element.GetAttributeOrDefault(name, u"0.0"));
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
    if (std::u16string_view(root.GetAttribute(u"version")) != kVersion)
        throw CMExceptionInvalidVersion(PathForMessage(path));
    // Read into a copy, so that a fault half-way leaves the values as they were.
    CMReplaySettings read(*this);
    // A camera the view does not have keeps the current choice.
    const uint32_t active = TextToUnsigned(root.GetAttribute(u"camera"));
    if (active < kCameraCount)
        read.m_camera = active;
    read.m_sensitivity = TextToFloat(root.GetAttributeOrDefault(u"sensitivity", u"3.0"));
    for (uint32_t c = 0; c < root.GetChildCount(); ++c)
    {
        const CMXmlElement& element = *root.GetChild(c);
        if (element.GetName() != u"camerazoom")
            continue;
        const uint32_t index = TextToUnsigned(element.GetAttribute(u"camera"));
        if (index >= kCameraCount)
            continue;
        CMCameraView& camera = read.m_cameras[index];
        camera.zoom = TextToFloat(element.GetAttribute(u"zoom"));
        camera.alpha = Optional(element, u"alpha");
        camera.beta = Optional(element, u"beta");
        camera.distance = Optional(element, u"distance");
        camera.position = CMVector3(Optional(element, u"x"), Optional(element, u"y"), Optional(element, u"z"));
        camera.freeLook = TextToBoolean(element.GetAttributeOrDefault(u"freelook", u"false"));
        camera.alpha2 = Optional(element, u"alpha2");
        camera.beta2 = Optional(element, u"beta2");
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
    for (uint32_t i = 0; i < kCameraCount; ++i)
    {
        const CMCameraView& camera = m_cameras[i];
        CMXmlElement* element = root->CreateChild();
        element->SetName(u"camerazoom");
        element->AddAttribute(u"camera", UnsignedToText(i));
        element->AddAttribute(u"zoom", Decimals(camera.zoom));
        element->AddAttribute(u"alpha", Decimals(camera.alpha));
        element->AddAttribute(u"beta", Decimals(camera.beta));
        element->AddAttribute(u"distance", Decimals(camera.distance));
        element->AddAttribute(u"x", Decimals(camera.position.x));
        element->AddAttribute(u"y", Decimals(camera.position.y));
        element->AddAttribute(u"z", Decimals(camera.position.z));
        element->AddAttribute(u"freelook", camera.freeLook ? u"true" : u"false");
        element->AddAttribute(u"alpha2", Decimals(camera.alpha2));
        element->AddAttribute(u"beta2", Decimals(camera.beta2));
    }
    return root;
}

void CMReplaySettings::Write(const std::u16string& path) const
{
    SaveXmlFile(*gUserFileWriter, *BuildXml(), path);
}
