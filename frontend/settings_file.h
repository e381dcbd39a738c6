#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CMXmlElement;

// The general settings file "Settings.cfg": picture, scenery amounts, line
// switches, volume and HTTP proxy. The settings screen keeps the values in
// its controls; this is only the file's form, so that the reading order and
// the attribute forms live in one place.
namespace settings_file
{

constexpr const char16_t* kVersion = u"HVR4-1.7.0";
constexpr const char16_t* kBetaVersion = u"HVR4-Beta-1";

enum Slider : uint32_t
{
    kBrightness,
    kContrast,
    kGamma,
    kVisibility,
    kTrees,
    kBuildings,
    kSpectators,
    kPrecipitation,
    kSplash,
    kVolume,
    kSliderCount
};

// kExactDistances is ticked when "rounding" is false.
enum Box : uint32_t
{
    kFlags,
    kTraces,
    kClouds,
    kWrLine,
    kLrLine,
    kPbLine,
    kLeadLine,
    kQualifyLine,
    kExactDistances,
    kProxy,
    kBoxCount
};

// Where a read file's values go, one call per value in file order (an
// element given twice is applied twice).
class CMTarget
{
public:
    virtual ~CMTarget() = default;
    virtual void SetSlider(Slider slider, float value) = 0;
    virtual void SetBox(Box box, bool ticked) = 0;
    // The "proxy" element: the box, then both texts as they stand.
    virtual void SetProxy(bool use, const std::u16string& address, const std::u16string& port) = 0;
};

// The values a file is written from.
struct CMValues
{
    std::array<float, kSliderCount> sliders{};
    std::array<bool, kBoxCount> boxes{};
    std::u16string address;
    std::u16string port;
};

// Applies a document; `path` names the file in the errors. Wrong root:
// CMExceptionInvalidFile "Invalid file: " + path; a version other than
// "HVR4-Beta-1" and "HVR4-1.7.0": CMExceptionInvalidVersion "Invalid
// version: " + path; a missing required attribute or a value that is no
// number or boolean: the attribute and conversion errors. Values applied
// before an error stay applied.
void Read(const CMXmlElement& root, const std::u16string& path, CMTarget& target);
std::unique_ptr<CMXmlElement> Write(const CMValues& values);

} // namespace settings_file
