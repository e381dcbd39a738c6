#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "platform/display_adapters.h"

// The displays that can run the game full screen, with their modes of at
// least 800 x 600: for each size the best 16-bit and the best 32-bit display
// format with the antialiasing levels usable with it, and which mode the
// dialog preselects.
namespace setup
{

// Multisample flags: 2 samples usable, 4 samples usable.
constexpr uint32_t kMultisample2 = 1;
constexpr uint32_t kMultisample4 = 4;

// Display formats from best (0) to worst (5); 6 for any other format.
uint32_t FormatPreference(uint32_t format);
// The format of a preference index, 0 for indexes beyond 5.
uint32_t FormatFromIndex(uint32_t index);
// The three formats of the 16-bit slot; every other one fills the 32-bit slot.
bool IsSixteenBitFormat(uint32_t format);
uint32_t GreatestCommonDivisor(uint32_t a, uint32_t b);

class CMDisplayMode
{
public:
    // Both formats and flag words 0; the label "800 x 600 (4:3)".
    CMDisplayMode(uint32_t width, uint32_t height);
    virtual ~CMDisplayMode();

    const std::string& GetLabel() const { return m_label; }
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    uint32_t Get16BitFormat() const { return m_format16; }
    uint32_t Get32BitFormat() const { return m_format32; }
    bool Has16BitFormat() const { return m_format16 != 0; }
    bool Has32BitFormat() const { return m_format32 != 0; }
    uint32_t Get16BitMultisample() const { return m_multisample16; }
    uint32_t Get32BitMultisample() const { return m_multisample32; }
    void Set16BitFormat(uint32_t format, uint32_t multisample);
    void Set32BitFormat(uint32_t format, uint32_t multisample);

private:
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_format16 = 0;
    uint32_t m_format32 = 0;
    uint32_t m_multisample16 = 0;
    uint32_t m_multisample32 = 0;
    std::string m_label;
};

// Orders modes by width, then height.
bool CompareModeSize(const CMCountedPtr<CMDisplayMode>& a, const CMCountedPtr<CMDisplayMode>& b);

class CMAdapterInfo
{
public:
    CMAdapterInfo(std::string guidText, std::string name, std::string deviceName);
    virtual ~CMAdapterInfo();

    const std::string& GetGuidText() const { return m_guidText; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetDeviceName() const { return m_deviceName; }

    int32_t GetModeCount() const { return static_cast<int32_t>(m_modes.size()); }
    const CMDisplayMode& GetMode(int32_t index) const { return *m_modes[static_cast<size_t>(index)]; }
    // The first mode of that size, or -1.
    int32_t FindMode(uint32_t width, uint32_t height) const;

    int32_t GetDefaultMode() const { return m_defaultMode; }
    void SetDefaultMode(int32_t index) { m_defaultMode = index; }
    uint32_t GetMaxAnisotropy() const { return m_maxAnisotropy; }
    void SetMaxAnisotropy(uint32_t maxAnisotropy) { m_maxAnisotropy = maxAnisotropy; }

    // A size in a format: a new mode, or the format takes its slot of the
    // mode of that size when it is better than the one there.
    void AddMode(uint32_t width, uint32_t height, uint32_t format, uint32_t multisample);
    // Smallest first; the default mode becomes the largest.
    void SortModes();

private:
    std::string m_guidText;
    std::string m_name;
    std::string m_deviceName;
    std::vector<CMCountedPtr<CMDisplayMode>> m_modes;
    int32_t m_defaultMode = 0;
    uint32_t m_maxAnisotropy = 0;
};

// The name shown for an adapter: its description, unless that is empty, one
// character, or one character repeated; then "Primary Display Adapter" for
// the first display and "Unidentified Adapter" for any other.
std::string MakeAdapterName(const std::string& description, uint32_t index);

class CMAdapterList
{
public:
    // Lists the displays; CMExceptionAdapterList when the video system does not
    // start.
    CMAdapterList();
    // The list of these displays, in their order.
    explicit CMAdapterList(const std::vector<platform::DisplayAdapter>& displays);
    // A list of adapters made elsewhere (tests build modes of any kind).
    explicit CMAdapterList(std::vector<CMCountedPtr<CMAdapterInfo>> adapters);
    virtual ~CMAdapterList();

    int32_t GetCount() const { return static_cast<int32_t>(m_adapters.size()); }
    const CMAdapterInfo& GetAdapter(int32_t index) const { return *m_adapters[static_cast<size_t>(index)]; }

    // The adapter the settings name: the first with that identifier and
    // device name; else the only one with that name and device name; else -1.
    // Texts compare byte for byte.
    int32_t Find(const std::string& identifier, const std::string& name, const std::string& device) const;

private:
    void Enumerate(const std::vector<platform::DisplayAdapter>& displays);

    std::vector<CMCountedPtr<CMAdapterInfo>> m_adapters;
};

} // namespace setup
