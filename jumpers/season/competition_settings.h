#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/date.h"
#include "core/time_of_day.h"
#include "core/vector.h"
#include "core/xml_element.h"

// How one competition of an offline season is held: kind, day and time,
// qualification, start order, rounds, the cups it counts for, its own bib and
// fixed weather and wind. Its file form is the "settings" element that the
// calendar keeps inside each hill entry.
class CMCompetitionSettings
{
public:
    enum CompetitionType : uint32_t
    {
        kIndividual = 0,
        kTeam = 1,
        kSuperTeam = 2,
    };
    enum StartOrder : uint32_t
    {
        kStartRandom = 0,
        kStartCustom = 1,
        kStartRanking = 2,
        kStartResults = 3,
    };
    static constexpr uint32_t kMaxRounds = 4;
    static constexpr uint32_t kKnockoutFlags = 3;
    // More custom cups than this in one element refuse the file.
    static constexpr uint32_t kMaxCups = 100;

    // The defaults of a ski-flying hill or of a normal one.
    explicit CMCompetitionSettings(bool skiFlying = false);
    // A copy of `other`, or the defaults of a normal hill when it is null.
    explicit CMCompetitionSettings(const CMCompetitionSettings* other);
    CMCompetitionSettings(const CMCompetitionSettings& other);
    CMCompetitionSettings& operator=(const CMCompetitionSettings& other);
    virtual ~CMCompetitionSettings();

    void SetDefaults(bool skiFlying);
    // Copies every field; date and time become new objects.
    void Assign(const CMCompetitionSettings& other);

    // Reads a "settings" element over the defaults of the hill kind; another
    // tag leaves the defaults without an error. A failure leaves the defaults
    // and what was read before the failing child.
    void ReadXml(const CMXmlElement& element, bool skiFlying);
    // A new "settings" element owned by the caller.
    std::unique_ptr<CMXmlElement> WriteXml() const;

    uint32_t GetType() const { return m_type; }
    void SetType(uint32_t type) { m_type = type; }
    // Round count and entrants to the defaults of the current type; the
    // knockout flags cleared.
    void ResetRoundsForType(bool skiFlying);

    const CMDate* GetDate() const { return m_date.Get(); }
    const CMTimeOfDay* GetTime() const { return m_time.Get(); }
    // Empty text removes the value; other text must parse.
    void SetDate(const std::u16string& text);
    void SetTime(const std::u16string& text);

    bool HasQualificationRound() const { return m_qualification; }
    void SetQualificationRound(bool on) { m_qualification = on; }
    uint32_t GetPrequalifiedCount() const { return m_prequalifiedCount; }
    void SetPrequalifiedCount(uint32_t count) { m_prequalifiedCount = count; }
    const std::u16string& GetPrequalifiedCup() const { return m_prequalifiedCup; }
    void SetPrequalifiedCup(const std::u16string& cup) { m_prequalifiedCup = cup; }

    uint32_t GetRoundCount() const { return m_roundCount; }
    void SetRoundCount(uint32_t count) { m_roundCount = count; }
    // The round count within 1 to kMaxRounds, whatever SetRoundCount was
    // given: the rounds a result sheet or an info bar has columns for.
    uint32_t GetShownRoundCount() const { return std::clamp<uint32_t>(m_roundCount, 1, kMaxRounds); }
    // Index 0 to 3: competition round index + 1. An index out of range
    // throws std::out_of_range.
    int32_t GetRoundEntrants(uint32_t index) const { return m_entrants.at(index); }
    void SetRoundEntrants(uint32_t index, int32_t entrants) { m_entrants.at(index) = entrants; }
    // Index 0 to 2, as stored.
    bool GetKnockout(uint32_t index) const { return m_knockout.at(index); }
    void SetKnockout(uint32_t index, bool on) { m_knockout.at(index) = on; }
    // Whether competition round `round` (1 to the count) is held in knockout
    // pairs; the last round never is.
    bool IsKnockoutRound(uint32_t round) const;

    uint32_t GetStartOrder() const { return m_startOrder; }
    void SetStartOrder(uint32_t order) { m_startOrder = order; }
    const std::u16string& GetStartOrderCup() const { return m_startOrderCup; }
    void SetStartOrderCup(const std::u16string& cup) { m_startOrderCup = cup; }
    uint32_t GetStartOrderCompetition() const { return m_startOrderCompetition; }
    void SetStartOrderCompetition(uint32_t position) { m_startOrderCompetition = position; }

    bool UsesDefaultCups() const { return m_defaultCups; }
    void SetUsesDefaultCups(bool on) { m_defaultCups = on; }
    uint32_t GetCupCount() const { return static_cast<uint32_t>(m_cups.size()); }
    const std::u16string& GetCup(uint32_t index) const { return m_cups.at(index); }
    void ClearCups() { m_cups.clear(); }
    void AddCup(const std::u16string& id) { m_cups.push_back(id); }
    // Replaces every entry equal to `from`; true when one was replaced.
    bool RenameCup(const std::u16string& from, const std::u16string& to);
    // Whether a result enters a cup of that type (0 individual, 1 nations);
    // another type throws CMExceptionInvalidData "Invalid cup type".
    bool CountsForCupType(uint32_t cupType) const;

    const std::u16string& GetBibName() const { return m_bibName; }
    bool IsBibCustom() const { return m_bibCustom; }
    void SetBib(const std::u16string& name, bool custom);
    bool IsBibEnabled() const { return m_bibEnabled; }
    void SetBibEnabled(bool on) { m_bibEnabled = on; }

    float GetSnowiness() const { return m_snowiness; }
    void SetSnowiness(float value) { m_snowiness = value; }
    bool IsSnowinessEnabled() const { return m_snowinessEnabled; }
    void SetSnowinessEnabled(bool on) { m_snowinessEnabled = on; }
    float GetPrecipitation() const { return m_precipitation; }
    void SetPrecipitation(float value) { m_precipitation = value; }
    bool IsPrecipitationEnabled() const { return m_precipitationEnabled; }
    void SetPrecipitationEnabled(bool on) { m_precipitationEnabled = on; }
    float GetTurbidity() const { return m_turbidity; }
    void SetTurbidity(float value) { m_turbidity = value; }
    bool IsTurbidityEnabled() const { return m_turbidityEnabled; }
    void SetTurbidityEnabled(bool on) { m_turbidityEnabled = on; }
    float GetCloudiness() const { return m_cloudiness; }
    void SetCloudiness(float value) { m_cloudiness = value; }
    bool IsCloudinessEnabled() const { return m_cloudinessEnabled; }
    void SetCloudinessEnabled(bool on) { m_cloudinessEnabled = on; }

    float GetWindSpeed() const { return m_windSpeed; }
    void SetWindSpeed(float speed) { m_windSpeed = speed; }
    float GetWindDirection() const { return m_windDirection; }
    void SetWindDirection(float degrees) { m_windDirection = degrees; }
    bool IsWindEnabled() const { return m_windEnabled; }
    void SetWindEnabled(bool on) { m_windEnabled = on; }
    // (speed cos d, 0, speed sin d) in the hill's frame.
    CMVector3 GetWindVector() const;

private:
    void ReadChild(const CMXmlElement& child, bool skiFlying, uint32_t& cupCount);
    void ReadStartOrder(const CMXmlElement& child, bool skiFlying);
    void ReadRounds(const CMXmlElement& child);
    void ReadWeather(const CMXmlElement& child);

    std::u16string m_bibName;
    bool m_bibCustom = false;
    bool m_bibEnabled = false;
    float m_snowiness = 1.0f;
    bool m_snowinessEnabled = false;
    float m_precipitation = 0.0f;
    bool m_precipitationEnabled = false;
    float m_turbidity = 5.0f;
    bool m_turbidityEnabled = false;
    float m_cloudiness = 0.5f;
    bool m_cloudinessEnabled = false;
    CMCountedPtr<CMDate> m_date;
    CMCountedPtr<CMTimeOfDay> m_time;
    std::vector<std::u16string> m_cups;
    bool m_defaultCups = true;
    std::array<bool, kKnockoutFlags> m_knockout = {};
    bool m_qualification = true;
    uint32_t m_prequalifiedCount = 0;
    std::u16string m_prequalifiedCup;
    uint32_t m_roundCount = 2;
    std::array<int32_t, kMaxRounds> m_entrants = {};
    uint32_t m_startOrder = kStartRanking;
    std::u16string m_startOrderCup;
    uint32_t m_startOrderCompetition = 0;
    bool m_windEnabled = false;
    float m_windSpeed = 2.0f;
    float m_windDirection = 180.0f;
    uint32_t m_type = kIndividual;
};
