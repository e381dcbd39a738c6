#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_reader.h"
#include "jumpers/season/competition_settings.h"

// One competition of a calendar: the hill it is held on and how.
class CMCalendarEntry
{
public:
    // Copies the settings, or takes the defaults of a normal hill when null.
    CMCalendarEntry(const std::u16string& hillFile, bool custom, const CMCompetitionSettings* settings);
    virtual ~CMCalendarEntry() = default;

    const std::u16string& GetHillFile() const { return m_hillFile; }
    bool IsCustom() const { return m_custom; }
    CMCompetitionSettings& GetSettings() { return m_settings; }
    const CMCompetitionSettings& GetSettings() const { return m_settings; }

private:
    std::u16string m_hillFile;
    bool m_custom;
    CMCompetitionSettings m_settings;
};

// The ordered competitions of an offline season: the season's working
// calendar, the player's own and the named ones of the calendar editor.
class CMCalendar
{
public:
    static constexpr const char16_t* kVersion = u"HVR4-1.13.0";
    // More hill entries than this refuse the file.
    static constexpr uint32_t kMaxEntries = 1000;

    CMCalendar() = default;
    virtual ~CMCalendar() = default;

    void Clear() { m_entries.clear(); }
    // Appends a new entry and returns it.
    CMCalendarEntry* AddHill(const std::u16string& hillFile, bool custom, const CMCompetitionSettings* settings);
    uint32_t GetCount() const { return static_cast<uint32_t>(m_entries.size()); }
    // An index at or past the count throws std::out_of_range.
    CMCalendarEntry* GetEntry(uint32_t index) const { return m_entries.at(index).Get(); }

    void Save(const std::u16string& path) const;
    void Load(const std::u16string& path);
    // Reads a "calendar" or older "worldcup-hills" file. On a failure the
    // calendar keeps the entries read before it (the failing one included
    // when its settings or knockout flag failed).
    void LoadWith(const std::u16string& path, CMFileReader& reader);

private:
    std::vector<CMCountedPtr<CMCalendarEntry>> m_entries;
};
