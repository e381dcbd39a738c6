/*
 * Translates between the settings document and the values of the settings screen. Read checks the
 * root's name and version, then walks the children in document order and hands each value to the
 * target as soon as it is converted. Write goes the other way and builds a whole tree from a set
 * of values, leaving the saving to its caller. The two must agree on the attribute names and on
 * the inverted "rounding", or a saved file would not read back as it was shown.
 */
#include "frontend/settings_file.h"

#include "core/exception.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/xml_element.h"

namespace settings_file
{
namespace
{

float Float(const CMXmlElement& element, const char16_t* name)
{
    return TextToFloat(element.GetAttribute(name));
}

bool Boolean(const CMXmlElement& element, const char16_t* name)
{
    return TextToBoolean(element.GetAttribute(name));
}

// Attributes older files may lack.
bool BooleanOr(const CMXmlElement& element, const char16_t* name, bool missing)
{
    // Only an absent attribute takes the fallback; one that is present but malformed still raises
    // the conversion error.
    return element.HasAttribute(name) ? TextToBoolean(element.GetAttribute(name)) : missing;
}

void ReadDetails(const CMXmlElement& element, bool beta, CMTarget& target)
{
    target.SetSlider(kVisibility, Float(element, u"visibility"));
    // Only beta files are adjusted: in a kVersion file 10000 is an ordinary amount, half of the
    // full 20000. A beta amount of 9999 stays as it is. The exact comparison works because a float
    // holds 10000 without rounding.
    float trees = Float(element, u"trees");
    // The first beta's largest amount was 10000; it means the full amount.
    if (beta && trees == 10000.0f)
        trees = 20000.0f;
    target.SetSlider(kTrees, trees);
    target.SetSlider(kBuildings, Float(element, u"buildings"));
    target.SetSlider(kSpectators, Float(element, u"spectators"));
    target.SetSlider(kPrecipitation, Float(element, u"precipitation"));
    target.SetSlider(kSplash, Float(element, u"splash"));
    target.SetBox(kFlags, Boolean(element, u"flags"));
    target.SetBox(kTraces, BooleanOr(element, u"traces", true));
    target.SetBox(kClouds, BooleanOr(element, u"clouds", true));
}

void ReadLines(const CMXmlElement& element, CMTarget& target)
{
    target.SetBox(kWrLine, Boolean(element, u"wr"));
    target.SetBox(kLrLine, Boolean(element, u"lr"));
    target.SetBox(kPbLine, Boolean(element, u"pb"));
    target.SetBox(kLeadLine, Boolean(element, u"lead"));
    target.SetBox(kQualifyLine, BooleanOr(element, u"qualify", true));
    // The file stores the opposite of the box: "rounding" true unticks kExactDistances, and a file
    // without the attribute ticks it.
    target.SetBox(kExactDistances, !BooleanOr(element, u"rounding", false));
}

} // namespace

void Read(const CMXmlElement& root, const std::u16string& path, CMTarget& target)
{
    // The root and version are checked before the target is touched, so a document refused here
    // changes no value.
    if (root.GetName() != u"settings")
        throw CMExceptionInvalidFile(PathForMessage(path));
    const std::u16string version = root.GetAttribute(u"version");
    if (version != kVersion && version != kBetaVersion)
        throw CMExceptionInvalidVersion(PathForMessage(path));
    const bool beta = version == kBetaVersion;
    // Elements with other names are passed over without an error, and an element that is absent
    // makes no call. The target must therefore hold its defaults before Read starts.
    for (uint32_t i = 0; i < root.GetChildCount(); ++i)
    {
        const CMXmlElement& element = *root.GetChild(i);
        const std::u16string& name = element.GetName();
        if (name == u"video")
        {
            target.SetSlider(kBrightness, Float(element, u"brightness"));
            target.SetSlider(kContrast, Float(element, u"contrast"));
            target.SetSlider(kGamma, Float(element, u"gamma"));
        }
        else if (name == u"details")
            ReadDetails(element, beta, target);
        else if (name == u"lines")
            ReadLines(element, target);
        else if (name == u"audio")
            target.SetSlider(kVolume, TextToFloatExp(element.GetAttribute(u"volume")));
        else if (name == u"proxy")
        {
            // All three attributes are fetched before the single call, so a missing one leaves the
            // target's proxy values alone.
            const bool use = Boolean(element, u"use");
            const std::u16string address = element.GetAttribute(u"address");
            target.SetProxy(use, address, element.GetAttribute(u"port"));
        }
    }
}

// The tree gets kVersion whatever file the values came from, so saving after reading a beta file
// also moves it to the current version. That fits, since the beta tree amount was already
// converted by ReadDetails.
std::unique_ptr<CMXmlElement> Write(const CMValues& values)
{
    auto root = std::make_unique<CMXmlElement>();
    root->SetName(u"settings");
    root->AddAttribute(u"version", kVersion);
    const auto& s = values.sliders;
    const auto& b = values.boxes;

    CMXmlElement* video = root->CreateChild();
    video->SetName(u"video");
    // Two decimals are enough for the picture values, whose sliders move in steps of 0.01: 0.87 is
    // written as 0.87.
    video->AddAttribute(u"brightness", FloatToText(s[kBrightness], 2));
    video->AddAttribute(u"contrast", FloatToText(s[kContrast], 2));
    video->AddAttribute(u"gamma", FloatToText(s[kGamma], 2));

    CMXmlElement* details = root->CreateChild();
    details->SetName(u"details");
    details->AddAttribute(u"visibility", FloatToTextExp(s[kVisibility], 8));
    details->AddAttribute(u"trees", FloatToTextExp(s[kTrees], 8));
    details->AddAttribute(u"buildings", FloatToTextExp(s[kBuildings], 8));
    details->AddAttribute(u"spectators", FloatToTextExp(s[kSpectators], 8));
    details->AddAttribute(u"precipitation", FloatToTextExp(s[kPrecipitation], 2));
    details->AddAttribute(u"splash", FloatToTextExp(s[kSplash], 2));
    details->AddAttribute(u"flags", BooleanToText(b[kFlags]));
    details->AddAttribute(u"traces", BooleanToText(b[kTraces]));
    details->AddAttribute(u"clouds", BooleanToText(b[kClouds]));

    CMXmlElement* lines = root->CreateChild();
    lines->SetName(u"lines");
    lines->AddAttribute(u"wr", BooleanToText(b[kWrLine]));
    lines->AddAttribute(u"lr", BooleanToText(b[kLrLine]));
    lines->AddAttribute(u"pb", BooleanToText(b[kPbLine]));
    lines->AddAttribute(u"lead", BooleanToText(b[kLeadLine]));
    lines->AddAttribute(u"qualify", BooleanToText(b[kQualifyLine]));
    // Inverted again to match ReadLines: a ticked kExactDistances is written as "rounding" false.
    lines->AddAttribute(u"rounding", BooleanToText(!b[kExactDistances]));

    CMXmlElement* audio = root->CreateChild();
    audio->SetName(u"audio");
    audio->AddAttribute(u"volume", FloatToTextExp(s[kVolume], 8));

    CMXmlElement* proxy = root->CreateChild();
    proxy->SetName(u"proxy");
    proxy->AddAttribute(u"use", BooleanToText(b[kProxy]));
    proxy->AddAttribute(u"address", values.address);
    proxy->AddAttribute(u"port", values.port);
    return root;
}

} // namespace settings_file
