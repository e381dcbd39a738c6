/*
 * Converts between a settings document and plain values, touching neither controls nor files. Read
 * checks the root's name and version before any child, then fills the values one child at a time.
 * An exception midway leaves them partly filled, so a caller should pass a fresh object and use it
 * only after Read returns. Read and Write share element and attribute names, so a rename in one
 * needs the same in the other.
 */
#include "online/online_settings_file.h"

#include "core/exception.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/xml_attribute_readers.h"
#include "core/xml_element.h"

namespace online_settings_file
{

namespace
{

// Only a null result counts as missing; an empty value is passed on to the caller.
const char16_t* RequireOnlineSetting(const CMXmlElement& element, std::u16string_view name)
{
    const char16_t* value = element.GetAttribute(name);
    if (value == nullptr)
        throw CMExceptionInvalidData(u"Missing attribute " + std::u16string(name) + u" of element " +
                                     element.GetName() + u".");
    return value;
}

CMXmlElement* AddOnlineSetting(CMXmlElement& root, const char16_t* name)
{
    CMXmlElement* element = root.CreateChild();
    element->SetName(name);
    return element;
}

} // namespace

void Read(const CMXmlElement& root, const std::u16string& path, CMOnlineSettingsValues& values)
{
    if (root.GetName() != u"onlinegame-settings")
        throw CMExceptionInvalidFile(PathForMessage(path));
    const char16_t* version = root.GetAttribute(u"version");
    // The null test must come first, since a string_view cannot be built from a null pointer. The
    // views make this a comparison of text, not of addresses.
    if (version == nullptr || (std::u16string_view(version) != CMOnlineSettingsValues::kVersion &&
                               std::u16string_view(version) != CMOnlineSettingsValues::kOldVersion))
        throw CMExceptionInvalidVersion(PathForMessage(path));
    for (uint32_t i = 0; i < root.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *root.GetChild(i);
        const std::u16string& name = child.GetName();
        if (name == u"outfit")
        {
            values.outfit.Read(child);
        }
        else if (name == u"colors")
        {
            // Fills the same outfit as the element above. Write adds no such element, so a file
            // with colors is saved again in the outfit form.
            values.outfit.ReadLegacyColors(child);
        }
        else if (name == u"player")
        {
            values.player = RequireOnlineSetting(child, u"value");
            values.playerRead = true;
        }
        else if (name == u"chat")
        {
            values.chat = TextToBoolean(RequireOnlineSetting(child, u"value"));
            values.chatRead = true;
        }
        else if (name == u"submit-hillrecords")
        {
            values.submitHillRecords = TextToBoolean(RequireOnlineSetting(child, u"value"));
        }
        else if (name == u"bib")
        {
            values.bibName = RequireOnlineSetting(child, u"name");
            values.customBib = ReadBooleanAttribute(child, u"custom");
            // Set only after both attributes were read, so the menu does not select a bib from
            // half an element.
            values.bibRead = true;
        }
    }
}

std::unique_ptr<CMXmlElement> Write(const CMOnlineSettingsValues& values)
{
    auto root = std::make_unique<CMXmlElement>();
    root->SetName(u"onlinegame-settings");
    // The current version is written whatever was read: a file loaded as HVR4-Beta-1 is saved as
    // HVR4-1.11.0.
    root->AddAttribute(u"version", CMOnlineSettingsValues::kVersion);
    root->AppendChild(values.outfit.Write());
    AddOnlineSetting(*root, u"player")->AddAttribute(u"value", values.player);
    AddOnlineSetting(*root, u"chat")->AddAttribute(u"value", BooleanToText(values.chat));
    AddOnlineSetting(*root, u"submit-hillrecords")
        ->AddAttribute(u"value", BooleanToText(values.submitHillRecords));
    CMXmlElement* bib = AddOnlineSetting(*root, u"bib");
    bib->AddAttribute(u"name", values.bibName);
    bib->AddAttribute(u"custom", BooleanToText(values.customBib));
    return root;
}

} // namespace online_settings_file
