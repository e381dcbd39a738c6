/*
 * Turns the displays reported by the platform into the list of adapters and screen modes that
 * setup offers. Enumerate drops displays that did not open and modes that are too small, and feeds
 * the rest to AddMode format by format. AddMode merges entries of one size into a single mode with
 * a 16-bit and a 32-bit slot, each keeping its best format. SortModes must run after the last
 * AddMode and before a default is chosen, because modes are referred to by index.
 */
#include "setup/adapter_list.h"

#include <algorithm>

#include "setup/find_entry.h"
#include "setup/setup_exceptions.h"

namespace setup
{
namespace
{

namespace format = platform::display_format;

// Best first.
const uint32_t kFormatsByPreference[] = {format::kA8R8G8B8, format::kX8R8G8B8, format::kA2R10G10B10,
                                         format::kA1R5G5B5, format::kX1R5G5B5, format::kR5G6B5};
// Equals the length of the table above and is the worst rank; it must change together with the
// table.
constexpr uint32_t kOtherFormatPreference = 6;

// The order in which each display's modes are taken, format by format.
const uint32_t kEnumerationOrder[] = {format::kA2R10G10B10, format::kA8R8G8B8, format::kX8R8G8B8,
                                      format::kA1R5G5B5,    format::kX1R5G5B5, format::kR5G6B5};

// A mode must reach both limits: 1024 x 576 is dropped for its height.
constexpr uint32_t kMinimumWidth = 800;
constexpr uint32_t kMinimumHeight = 600;

// Whether the text is empty, one character, or one character repeated.
bool IsPlaceholderText(const std::string& text)
{
    return text.find_first_not_of(text.empty() ? '\0' : text[0]) == std::string::npos;
}

uint32_t MultisampleFlags(uint32_t maxSamples)
{
    // The flags add up: 2 or 3 samples give the first, 4 or more give both, and below 2 the result
    // is 0.
    return (maxSamples >= 2 ? kMultisample2 : 0) | (maxSamples >= 4 ? kMultisample4 : 0);
}

} // namespace

uint32_t FormatPreference(uint32_t format)
{
    for (uint32_t i = 0; i < kOtherFormatPreference; ++i)
    {
        // The index is the rank, so lower is better: 0 for A8R8G8B8, 5 for R5G6B5.
        if (kFormatsByPreference[i] == format)
            return i;
    }
    return kOtherFormatPreference;
}

uint32_t FormatFromIndex(uint32_t index)
{
    // Reverses FormatPreference for 0 to 5. Any other index gives 0, the value that also marks an
    // empty slot.
    return index < kOtherFormatPreference ? kFormatsByPreference[index] : 0;
}

bool IsSixteenBitFormat(uint32_t format)
{
    // Every other value, even an unknown format, counts as 32-bit in AddMode.
    return format == format::kA1R5G5B5 || format == format::kX1R5G5B5 || format == format::kR5G6B5;
}

uint32_t GreatestCommonDivisor(uint32_t a, uint32_t b)
{
    // For 1920 and 1080 the pairs run 1080/840, 840/240, 240/120 and 120/0, which gives 120. If a
    // is the smaller, the first round just swaps the two. Two zeros give 0.
    while (b != 0)
    {
        const uint32_t rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

CMDisplayMode::CMDisplayMode(uint32_t width, uint32_t height) : m_width(width), m_height(height)
{
    // A size of 0 has no ratio; 1 keeps the division defined.
    const uint32_t divisor = std::max(GreatestCommonDivisor(width, height), 1u);
    // 1920 x 1080 has the divisor 120 and reads "1920 x 1080 (16:9)"; 1280 x 800 has 160 and reads
    // "(8:5)".
    m_label = std::to_string(width) + " x " + std::to_string(height) + " (" +
              std::to_string(width / divisor) + ":" + std::to_string(height / divisor) + ")";
}

CMDisplayMode::~CMDisplayMode() = default;

void CMDisplayMode::Set16BitFormat(uint32_t format, uint32_t multisample)
{
    m_format16 = format;
    m_multisample16 = multisample;
}

void CMDisplayMode::Set32BitFormat(uint32_t format, uint32_t multisample)
{
    m_format32 = format;
    m_multisample32 = multisample;
}

bool CompareModeSize(const CMCountedPtr<CMDisplayMode>& a, const CMCountedPtr<CMDisplayMode>& b)
{
    // Width decides first and height only on a tie, so 1280 x 1024 comes before 1366 x 768.
    if (a->GetWidth() != b->GetWidth())
        return a->GetWidth() < b->GetWidth();
    return a->GetHeight() < b->GetHeight();
}

CMAdapterInfo::CMAdapterInfo(std::string guidText, std::string name, std::string deviceName)
    : m_guidText(std::move(guidText)), m_name(std::move(name)), m_deviceName(std::move(deviceName))
{
}

CMAdapterInfo::~CMAdapterInfo() = default;

int32_t CMAdapterInfo::FindMode(uint32_t width, uint32_t height) const
{
    for (size_t i = 0; i < m_modes.size(); ++i)
    {
        if (m_modes[i]->GetWidth() == width && m_modes[i]->GetHeight() == height)
            return static_cast<int32_t>(i);
    }
    // Callers use the negative result to tell a missing size from index 0.
    return -1;
}

void CMAdapterInfo::AddMode(uint32_t width, uint32_t height, uint32_t format, uint32_t multisample)
{
    const bool sixteenBit = IsSixteenBitFormat(format);
    const int32_t found = FindMode(width, height);
    if (found < 0)
    {
        // A new size fills just the slot of its format; the other stays empty until an entry of
        // that kind arrives.
        CMCountedPtr<CMDisplayMode> mode(new CMDisplayMode(width, height));
        if (sixteenBit)
            mode->Set16BitFormat(format, multisample);
        else
            mode->Set32BitFormat(format, multisample);
        m_modes.push_back(mode);
        return;
    }
    // An empty slot (format 0) ranks below every format of its slot.
    CMDisplayMode& mode = *m_modes[static_cast<size_t>(found)];
    // The comparison is strict, so a repeated format leaves the slot alone. With the order used by
    // Enumerate, A2R10G10B10 (rank 2) comes first, A8R8G8B8 (rank 0) replaces it, and X8R8G8B8
    // (rank 1) then changes nothing.
    if (sixteenBit && FormatPreference(format) < FormatPreference(mode.Get16BitFormat()))
        mode.Set16BitFormat(format, multisample);
    else if (!sixteenBit && FormatPreference(format) < FormatPreference(mode.Get32BitFormat()))
        mode.Set32BitFormat(format, multisample);
}

void CMAdapterInfo::SortModes()
{
    // Moves the modes, so an index from an earlier FindMode no longer holds.
    std::stable_sort(m_modes.begin(), m_modes.end(), CompareModeSize);
    // The last mode is the widest one, and the tallest of that width. An empty list would give -1.
    m_defaultMode = static_cast<int32_t>(m_modes.size()) - 1;
}

std::string MakeAdapterName(const std::string& description, uint32_t index)
{
    if (!IsPlaceholderText(description))
        return description;
    // Stands in for a description that says nothing; index 0 is named as the primary display.
    return index == 0 ? "Primary Display Adapter" : "Unidentified Adapter";
}

CMAdapterList::CMAdapterList()
{
    std::vector<platform::DisplayAdapter> displays;
    // A failed query throws, whereas a query that succeeds without a usable display leaves the
    // list empty.
    if (!platform::EnumerateDisplayAdapters(displays))
        throw CMExceptionAdapterList();
    Enumerate(displays);
}

CMAdapterList::CMAdapterList(const std::vector<platform::DisplayAdapter>& displays)
{
    Enumerate(displays);
}

CMAdapterList::CMAdapterList(std::vector<CMCountedPtr<CMAdapterInfo>> adapters)
    : m_adapters(std::move(adapters))
{
}

CMAdapterList::~CMAdapterList() = default;

void CMAdapterList::Enumerate(const std::vector<platform::DisplayAdapter>& displays)
{
    for (const platform::DisplayAdapter& display : displays)
    {
        // The game cannot draw on a display where its context does not open.
        if (!display.limits.opened)
            continue;
        const platform::AdapterIdentity& identity = display.identity;
        CMCountedPtr<CMAdapterInfo> adapter(new CMAdapterInfo(
            identity.guidText, MakeAdapterName(identity.description, identity.index), identity.deviceName));
        adapter->SetMaxAnisotropy(display.limits.maxAnisotropy);
        // The game draws into a frame buffer of its own, so every format
        // allows the same sample counts.
        const uint32_t multisample = MultisampleFlags(display.limits.maxSamples);
        // The outer loop goes over the formats, so entries arrive in the order of the table and
        // not in that of the display. Formats outside the table are never taken.
        for (uint32_t format : kEnumerationOrder)
        {
            for (const platform::DisplayModeEntry& mode : display.modes)
            {
                if (mode.format == format && mode.width >= kMinimumWidth && mode.height >= kMinimumHeight)
                    adapter->AddMode(mode.width, mode.height, format, multisample);
            }
        }
        // An adapter without a usable mode is left out, so SortModes always has a last mode to
        // choose here.
        if (adapter->GetModeCount() == 0)
            continue;
        adapter->SortModes();
        // Searched after sorting, so that the index stays valid. If the desktop size was filtered
        // out or never reported, the default stays at the last mode.
        const int32_t desktop = adapter->FindMode(identity.desktopWidth, identity.desktopHeight);
        if (desktop >= 0)
            adapter->SetDefaultMode(desktop);
        m_adapters.push_back(adapter);
    }
}

int32_t CMAdapterList::Find(const std::string& identifier, const std::string& name,
                            const std::string& device) const
{
    // Gives FindEntry two tests, one by GUID text and one by adapter name. Both also require the
    // same device name, so two displays with the same adapter name are told apart.
    return FindEntry(
        m_adapters,
        [&](const CMAdapterInfo& adapter)
        { return adapter.GetGuidText() == identifier && adapter.GetDeviceName() == device; },
        [&](const CMAdapterInfo& adapter)
        { return adapter.GetName() == name && adapter.GetDeviceName() == device; });
}

} // namespace setup
