/*
 * Turns the practice settings into an XML document and back. Read checks the root and its version,
 * then lays the elements it finds over values the caller has already filled, so what the file
 * lacks keeps the caller's content; Write builds a complete new document. Both sides name elements
 * and attributes by literal text, so a change to one needs the same change in the other. The disk
 * is not touched here: loading and saving are left to the caller.
 */
#include "practice/practice_settings_file.h"

#include "core/exception.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/xml_element.h"

// Copies field by field, with the outfit going through its own CopyFrom. The compiler will not
// notice a field left out, so one added to the struct has to be added here as well.
void CMPracticeSettingsValues::CopyFrom(const CMPracticeSettingsValues& other)
{
    player = other.player;
    playerRead = other.playerRead;
    date = other.date;
    time = other.time;
    turbidity = other.turbidity;
    precipitation = other.precipitation;
    snowiness = other.snowiness;
    cloudiness = other.cloudiness;
    windDirection = other.windDirection;
    windSpeed = other.windSpeed;
    sensitivity = other.sensitivity;
    camera = other.camera;
    bibName = other.bibName;
    customBib = other.customBib;
    windCompensation = other.windCompensation;
    gateCompensation = other.gateCompensation;
    outfit.CopyFrom(other.outfit);
}

namespace practice_settings_file
{

namespace
{

// The match is exact. kVersion, which Write stamps on the root, has to stay in this list, or Read
// would refuse the files the game itself has written.
bool IsAcceptedVersion(std::u16string_view version)
{
    return version == u"HVR4-1.13.0" || version == u"HVR4-1.12.0" || version == u"HVR4-1.11.0" ||
           version == u"HVR4-Beta-1";
}

float Value(const CMXmlElement& element)
{
    return TextToFloat(element.GetAttribute(u"value"));
}

void AddValue(CMXmlElement& root, const char16_t* name, const std::u16string& value)
{
    CMXmlElement* element = root.CreateChild();
    element->SetName(name);
    element->AddAttribute(u"value", value);
}

const char16_t* BooleanText(bool on)
{
    return on ? u"true" : u"false";
}

} // namespace

void Read(const CMXmlElement& root, const std::u16string& path, CMPracticeSettingsValues& values)
{
    if (root.GetName() != u"practice-settings")
        throw CMExceptionInvalidFile(PathForMessage(path));
    if (!IsAcceptedVersion(root.GetAttribute(u"version")))
        throw CMExceptionInvalidVersion(PathForMessage(path));
    // An element met twice is applied twice and the later one wins. An error part way through
    // leaves the earlier elements already applied, so a caller that needs all or nothing must pass
    // a scratch copy.
    for (uint32_t c = 0; c < root.GetChildCount(); ++c)
    {
        const CMXmlElement& element = *root.GetChild(c);
        const std::u16string& name = element.GetName();
        if (name == u"player")
        {
            // The flag tells a name that came from the file from one the caller had put in
            // beforehand.
            values.player = element.GetAttribute(u"value");
            values.playerRead = true;
        }
        else if (name == u"date")
            values.date = element.GetAttribute(u"value");
        else if (name == u"time")
            values.time = element.GetAttribute(u"value");
        else if (name == u"turbidity")
            values.turbidity = Value(element);
        else if (name == u"precipitation")
            values.precipitation = Value(element);
        else if (name == u"snowiness")
            values.snowiness = Value(element);
        else if (name == u"cloudiness")
            values.cloudiness = Value(element);
        else if (name == u"winddirection")
            values.windDirection = Value(element);
        else if (name == u"windspeed")
            values.windSpeed = Value(element);
        else if (name == u"sensitivity")
            values.sensitivity = Value(element);
        else if (name == u"outfit")
            values.outfit.Read(element);
        else if (name == u"colors")
            values.outfit.ReadLegacyColors(element);
        else if (name == u"camera")
            values.camera = TextToUnsigned(element.GetAttribute(u"value"));
        else if (name == u"bib")
        {
            values.bibName = element.GetAttribute(u"name");
            values.customBib = TextToBoolean(element.GetAttribute(u"custom"));
        }
        else if (name == u"windcompensation")
            values.windCompensation = TextToBoolean(element.GetAttribute(u"value"));
        else if (name == u"gatecompensation")
            values.gateCompensation = TextToBoolean(element.GetAttribute(u"value"));
    }
}

std::unique_ptr<CMXmlElement> Write(const CMPracticeSettingsValues& values)
{
    auto root = std::make_unique<CMXmlElement>();
    root->SetName(u"practice-settings");
    root->AddAttribute(u"version", CMPracticeSettingsValues::kVersion);
    AddValue(*root, u"player", values.player);
    AddValue(*root, u"date", values.date);
    AddValue(*root, u"time", values.time);
    // The decimals fit the steps of the screen's sliders: turbidity moves by 0.5 and needs one,
    // the shares from 0 to 1 move by 0.01 and need two, whole degrees need none. Fewer would lose
    // part of the player's choice on the next read.
    AddValue(*root, u"turbidity", FloatToText(values.turbidity, 1));
    AddValue(*root, u"precipitation", FloatToText(values.precipitation, 2));
    AddValue(*root, u"snowiness", FloatToText(values.snowiness, 2));
    AddValue(*root, u"cloudiness", FloatToText(values.cloudiness, 2));
    AddValue(*root, u"winddirection", FloatToText(values.windDirection, 0));
    AddValue(*root, u"windspeed", FloatToText(values.windSpeed, 1));
    AddValue(*root, u"sensitivity", FloatToText(values.sensitivity, 2));
    AddValue(*root, u"camera", UnsignedToText(values.camera));
    CMXmlElement* bib = root->CreateChild();
    bib->SetName(u"bib");
    bib->AddAttribute(u"name", values.bibName);
    bib->AddAttribute(u"custom", BooleanText(values.customBib));
    AddValue(*root, u"windcompensation", BooleanText(values.windCompensation));
    AddValue(*root, u"gatecompensation", BooleanText(values.gateCompensation));
    root->AppendChild(values.outfit.Write());
    return root;
}

} // namespace practice_settings_file
