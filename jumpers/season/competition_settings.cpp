/*
 * Holds the rules of one competition and converts them to and from a "settings" element. Reading
 * starts from the defaults, takes the competition type first and then hands each child to
 * ReadChild, which uses the type to decide which tags apply. Larger children go on to
 * ReadStartOrder, ReadRounds and ReadWeather. Writing repairs out-of-range types, start orders and
 * round counts, because the setters store them unchecked. Copying goes through Assign, which gives
 * the copy its own date and time objects.
 */
#include "jumpers/season/competition_settings.h"

#include <cmath>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/text_conversion.h"
#include "core/xml_attribute_readers.h"
#include "jumpers/season/season_file_support.h"

using season_files::Quoted;

namespace
{

// Indexed by CompetitionType in WriteXml, so the order must follow the enum. ReadXml compares with
// its own literals, so a changed text has to be changed there too.
constexpr const char16_t* kTypeNames[] = {u"individual", u"team", u"superteam"};
// Indexed by StartOrder; ReadStartOrder spells the same four texts itself.
constexpr const char16_t* kStartOrderNames[] = {u"random", u"custom", u"ranking", u"results"};

CMXmlElement* AddChild(CMXmlElement& parent, const char16_t* tag)
{
    CMXmlElement* child = parent.CreateChild();
    child->SetName(tag);
    return child;
}

} // namespace

CMCompetitionSettings::CMCompetitionSettings(bool skiFlying)
{
    SetDefaults(skiFlying);
}

CMCompetitionSettings::CMCompetitionSettings(const CMCompetitionSettings* other)
{
    // Set first so that a null pointer leaves a complete set of normal-hill defaults; Assign then
    // overwrites them.
    SetDefaults(false);
    if (other != nullptr)
        Assign(*other);
}

CMCompetitionSettings::CMCompetitionSettings(const CMCompetitionSettings& other)
{
    SetDefaults(false);
    Assign(other);
}

CMCompetitionSettings& CMCompetitionSettings::operator=(const CMCompetitionSettings& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CMCompetitionSettings::~CMCompetitionSettings() = default;

// The hill kind changes just two defaults: the start order cup and the entrants of the first
// round, 40 for ski flying and 50 otherwise.
void CMCompetitionSettings::SetDefaults(bool skiFlying)
{
    m_bibName = u"Default";
    m_bibCustom = false;
    m_bibEnabled = false;
    m_snowiness = 1.0f;
    m_snowinessEnabled = false;
    m_precipitation = 0.0f;
    m_precipitationEnabled = false;
    m_turbidity = 5.0f;
    m_turbidityEnabled = false;
    m_cloudiness = 0.5f;
    m_cloudinessEnabled = false;
    m_date.Reset();
    m_time.Reset();
    m_cups.clear();
    m_defaultCups = true;
    m_knockout = {};
    m_qualification = true;
    m_prequalifiedCount = 0;
    m_prequalifiedCup = u":WC";
    m_startOrder = kStartRanking;
    m_startOrderCup = skiFlying ? u":SFWC" : u":WC";
    m_startOrderCompetition = 0;
    m_windEnabled = false;
    m_windSpeed = 2.0f;
    m_windDirection = 180.0f;
    // The type must be set before the call below, which switches on it to choose the rounds.
    m_type = kIndividual;
    ResetRoundsForType(skiFlying);
}

void CMCompetitionSettings::Assign(const CMCompetitionSettings& other)
{
    // Without this test, copying an object onto itself would clear m_cups before the loop below
    // reads it.
    if (this == &other)
        return;
    m_bibName = other.GetBibName();
    m_bibCustom = other.IsBibCustom();
    m_bibEnabled = other.IsBibEnabled();
    m_snowiness = other.GetSnowiness();
    m_snowinessEnabled = other.IsSnowinessEnabled();
    m_precipitation = other.GetPrecipitation();
    m_precipitationEnabled = other.IsPrecipitationEnabled();
    m_turbidity = other.GetTurbidity();
    m_turbidityEnabled = other.IsTurbidityEnabled();
    m_cloudiness = other.GetCloudiness();
    m_cloudinessEnabled = other.IsCloudinessEnabled();
    // A new object is made from the other's value, so the two settings never share a counted date
    // or time.
    m_date.Reset(other.GetDate() != nullptr ? new CMDate(*other.GetDate()) : nullptr);
    m_time.Reset(other.GetTime() != nullptr ? new CMTimeOfDay(*other.GetTime()) : nullptr);
    m_cups.clear();
    for (uint32_t i = 0; i < other.GetCupCount(); ++i)
        m_cups.push_back(other.GetCup(i));
    m_defaultCups = other.UsesDefaultCups();
    for (uint32_t i = 0; i < kKnockoutFlags; ++i)
        m_knockout[i] = other.GetKnockout(i);
    m_qualification = other.HasQualificationRound();
    m_prequalifiedCount = other.GetPrequalifiedCount();
    m_prequalifiedCup = other.GetPrequalifiedCup();
    m_roundCount = other.GetRoundCount();
    // All four slots are copied whatever the round count, so entrants stored beyond the current
    // count are kept for when it is raised.
    for (uint32_t i = 0; i < kMaxRounds; ++i)
        m_entrants[i] = other.GetRoundEntrants(i);
    m_startOrder = other.GetStartOrder();
    m_startOrderCup = other.GetStartOrderCup();
    m_startOrderCompetition = other.GetStartOrderCompetition();
    m_windEnabled = other.IsWindEnabled();
    m_windSpeed = other.GetWindSpeed();
    m_windDirection = other.GetWindDirection();
    m_type = other.GetType();
}

// Switches on m_type, so call it after changing the type. The hill kind matters to individual
// competitions alone: a normal hill gets 2 rounds with 50 and 30 entrants, a flying hill 2 rounds
// with 40 and 30.
void CMCompetitionSettings::ResetRoundsForType(bool skiFlying)
{
    switch (m_type)
    {
    case kTeam:
        m_roundCount = 2;
        m_entrants = {-1, 8, 0, 0};
        break;
    case kSuperTeam:
        m_roundCount = 3;
        m_entrants = {-1, 12, 8, 0};
        break;
    // Also catches type values outside the enum, matching WriteXml, which writes those as
    // individual.
    default:
        m_roundCount = 2;
        // Slots 2 and 3 are filled although the count is 2, so a third or fourth round starts with
        // 30 entrants.
        m_entrants = {skiFlying ? 40 : 50, 30, 30, 30};
        break;
    }
    m_knockout = {};
}

void CMCompetitionSettings::SetDate(const std::u16string& text)
{
    // The new date is built before Reset runs, so text that makes the constructor throw leaves the
    // old date in place. SetTime works the same way.
    m_date.Reset(text.empty() ? nullptr : new CMDate(text));
}

void CMCompetitionSettings::SetTime(const std::u16string& text)
{
    m_time.Reset(text.empty() ? nullptr : new CMTimeOfDay(text));
}

bool CMCompetitionSettings::IsKnockoutRound(uint32_t round) const
{
    // The flag of round n is at index n - 1. With 3 rounds, rounds 1 and 2 look at flags 0 and 1,
    // and round 3 fails the count test. Testing round > 0 first keeps the subtraction from
    // wrapping, and the kKnockoutFlags test guards the array when SetRoundCount was given more
    // than 4.
    return round > 0 && round < m_roundCount && round - 1 < kKnockoutFlags && m_knockout[round - 1];
}

bool CMCompetitionSettings::RenameCup(const std::u16string& from, const std::u16string& to)
{
    bool renamed = false;
    for (std::u16string& cup : m_cups)
    {
        if (cup == from)
        {
            cup = to;
            renamed = true;
        }
    }
    return renamed;
}

// An individual competition counts for both cup types, a team or super team one for type 1 alone.
bool CMCompetitionSettings::CountsForCupType(uint32_t cupType) const
{
    if (cupType == 0)
        return m_type == kIndividual;
    if (cupType == 1)
        return true;
    throw CMExceptionInvalidData(u"Invalid cup type");
}

void CMCompetitionSettings::SetBib(const std::u16string& name, bool custom)
{
    m_bibName = name;
    m_bibCustom = custom;
}

// Converts degrees to radians, the factor being 1/180. The defaults, speed 2 and direction 180,
// give about (-2, 0, 0). The enabled flag is not looked at, so callers have to test IsWindEnabled
// themselves.
CMVector3 CMCompetitionSettings::GetWindVector() const
{
    const float pi = 4.0f * std::atan(1.0f);
    const float d = m_windDirection * pi * 0.0055555557f;
    return CMVector3(m_windSpeed * std::cos(d), 0.0f, m_windSpeed * std::sin(d));
}

void CMCompetitionSettings::ReadXml(const CMXmlElement& element, bool skiFlying)
{
    SetDefaults(skiFlying);
    if (element.GetName() != u"settings")
        return;
    // Read ahead of the children, because ReadChild accepts or skips tags by m_type and
    // ReadStartOrder picks its fallback cup by it.
    const std::u16string type = element.GetAttributeOrDefault(u"type", u"individual");
    if (type == u"individual")
        m_type = kIndividual;
    else if (type == u"team" || type == u"superteam")
    {
        m_type = type == u"team" ? kTeam : kSuperTeam;
        // SetDefaults filled in the rounds of an individual competition, so they are replaced
        // here. ReadChild skips "rounds" for team types, which makes these the values a team
        // competition ends up with.
        ResetRoundsForType(skiFlying);
    }
    else
        throw CMExceptionInvalidData(u"Invalid competition type: " + Quoted(type));

    // Kept outside ReadChild so that kMaxCups limits the cups of the whole element, even when they
    // are spread over several "cups" children.
    uint32_t cupCount = 0;
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
        ReadChild(*element.GetChild(i), skiFlying, cupCount);
}

// Dispatches on the tag. Unknown tags, and tags that belong to the other kind of competition, are
// skipped without an error.
void CMCompetitionSettings::ReadChild(const CMXmlElement& child, bool skiFlying, uint32_t& cupCount)
{
    const std::u16string& tag = child.GetName();
    const bool individual = m_type == kIndividual;
    if (tag == u"date")
        SetDate(child.GetAttribute(u"value"));
    else if (tag == u"time")
        SetTime(child.GetAttribute(u"value"));
    else if (individual && tag == u"qualification")
        m_qualification = ReadBooleanAttribute(child, u"value");
    else if (individual && tag == u"prequalified")
    {
        m_prequalifiedCount = ReadDwordAttribute(child, u"value");
        m_prequalifiedCup = child.GetAttributeOrDefault(u"cup", u":WC");
        // An empty cup attribute is treated like a missing one.
        if (m_prequalifiedCup.empty())
            m_prequalifiedCup = u":WC";
    }
    else if (!individual && tag == u"trialround")
        m_qualification = ReadBooleanAttribute(child, u"value");
    else if (tag == u"startorder")
        ReadStartOrder(child, skiFlying);
    else if (individual && tag == u"rounds")
        ReadRounds(child);
    else if (tag == u"cups")
    {
        m_defaultCups = ReadBooleanAttributeOr(child, u"default", true);
        for (uint32_t i = 0; i < child.GetChildCount(); ++i)
        {
            const CMXmlElement& cup = *child.GetChild(i);
            if (cup.GetName() != u"cup")
                continue;
            season_files::CountElement(cup, cupCount, kMaxCups);
            const std::u16string id = cup.GetAttribute(u"id");
            if (!IsValidFileName(id))
                throw CMExceptionInvalidFile(u"Invalid cup id: " + Quoted(id));
            m_cups.push_back(id);
        }
    }
    else if (tag == u"bib")
    {
        const std::u16string name = child.GetAttribute(u"name");
        // An empty name is accepted; any other must be a valid file name.
        if (!name.empty() && !IsValidFileName(name))
            throw CMExceptionInvalidData(u"Invalid bib name " + Quoted(name));
        const bool custom = ReadBooleanAttribute(child, u"custom");
        const bool enabled = ReadBooleanAttribute(child, u"enabled");
        // Stored after all three attributes were read, so a failing one leaves the previous bib
        // whole. Wind and weather follow the same order.
        SetBib(name, custom);
        m_bibEnabled = enabled;
    }
    else if (tag == u"weather")
        ReadWeather(child);
    else if (tag == u"wind")
    {
        // Rounded to the precision WriteXml keeps, one decimal for speed and whole degrees for
        // direction, then limited. A speed of 2.34 becomes 2.3 and then 2.
        const float speed = Clamp(0.0f, 2.0f, RoundToStep(ReadFloatAttribute(child, u"speed"), 0.1f));
        const float direction = Clamp(0.0f, 360.0f, RoundToStep(ReadFloatAttribute(child, u"direction"), 1.0f));
        const bool enabled = ReadBooleanAttribute(child, u"enabled");
        m_windSpeed = speed;
        m_windDirection = direction;
        m_windEnabled = enabled;
    }
}

// Text other than the four known types leaves the start order as it was, which during ReadXml is
// normally the default ranking.
void CMCompetitionSettings::ReadStartOrder(const CMXmlElement& child, bool skiFlying)
{
    const std::u16string order = child.GetAttribute(u"type");
    if (order == u"random")
        m_startOrder = kStartRandom;
    else if (order == u"custom")
        m_startOrder = kStartCustom;
    else if (order == u"ranking")
    {
        m_startOrder = kStartRanking;
        m_startOrderCup = child.GetAttributeOrDefault(u"cup", u"");
        // WriteXml leaves out an empty cup, so a fallback is chosen here: ":NC" for team types,
        // ":SFWC" for individual ski flying, ":WC" for other individual competitions.
        if (m_startOrderCup.empty())
            m_startOrderCup = m_type != kIndividual ? u":NC" : (skiFlying ? u":SFWC" : u":WC");
    }
    else if (order == u"results")
    {
        m_startOrder = kStartResults;
        m_startOrderCompetition = ReadDwordAttributeOr(child, u"competition", 0);
    }
}

void CMCompetitionSettings::ReadRounds(const CMXmlElement& child)
{
    // The file's rounds replace the default count. Slots past the last round read keep their
    // earlier entrants.
    m_roundCount = 0;
    for (uint32_t i = 0; i < child.GetChildCount(); ++i)
    {
        const CMXmlElement& round = *child.GetChild(i);
        if (round.GetName() != u"round")
            continue;
        // Tested before the slot is written: at a fifth round the count is 4, one past the last
        // index of m_entrants.
        if (m_roundCount == kMaxRounds)
            throw CMExceptionInvalidData(u"The competition may not have more than 4 rounds.");
        m_entrants[m_roundCount] = static_cast<int32_t>(ReadDwordAttribute(round, u"entrants"));
        // There are three flags for four rounds, so a knockout attribute on the fourth round is
        // not read.
        if (m_roundCount < kKnockoutFlags)
            m_knockout[m_roundCount] = ReadBooleanAttributeOr(round, u"knockout", false);
        ++m_roundCount;
    }
    if (m_roundCount == 0)
        throw CMExceptionInvalidData(u"The competition must have at least 1 round.");
}

// Each known tag selects a value, its enabled flag and a range, and the shared code at the end
// reads and stores them. The range is 0 to 1 except for turbidity, where 2 to 100 applies, so a
// turbidity of 1 is raised to 2.
void CMCompetitionSettings::ReadWeather(const CMXmlElement& child)
{
    for (uint32_t i = 0; i < child.GetChildCount(); ++i)
    {
        const CMXmlElement& item = *child.GetChild(i);
        const std::u16string& tag = item.GetName();
        float* value = nullptr;
        bool* enabled = nullptr;
        float high = 1.0f;
        float low = 0.0f;
        if (tag == u"snowiness")
        {
            value = &m_snowiness;
            enabled = &m_snowinessEnabled;
        }
        else if (tag == u"precipitation")
        {
            value = &m_precipitation;
            enabled = &m_precipitationEnabled;
        }
        else if (tag == u"cloudiness")
        {
            value = &m_cloudiness;
            enabled = &m_cloudinessEnabled;
        }
        else if (tag == u"turbidity")
        {
            value = &m_turbidity;
            enabled = &m_turbidityEnabled;
            low = 2.0f;
            high = 100.0f;
        }
        else
            continue;
        const float read = Clamp(low, high, ReadFloatAttribute(item, u"value"));
        const bool on = ReadBooleanAttribute(item, u"enabled");
        *value = read;
        *enabled = on;
    }
}

std::unique_ptr<CMXmlElement> CMCompetitionSettings::WriteXml() const
{
    auto root = std::make_unique<CMXmlElement>();
    root->SetName(u"settings");
    root->AddAttribute(u"type", kTypeNames[m_type <= kSuperTeam ? m_type : kIndividual]);
    // Date and time are written even when unset. The empty value goes through SetDate or SetTime
    // on reading and becomes null again.
    season_files::AddValueChild(*root, u"date", m_date ? m_date->ToText() : u"");
    season_files::AddValueChild(*root, u"time", m_time ? m_time->ToText() : u"");
    // Phrased as "not a team type" so that a type outside the enum gets the individual children,
    // in step with the "individual" name written above.
    const bool individual = m_type != kTeam && m_type != kSuperTeam;
    if (individual)
    {
        season_files::AddValueChild(*root, u"qualification", BooleanToText(m_qualification));
        CMXmlElement* prequalified =
            season_files::AddValueChild(*root, u"prequalified", UnsignedToText(m_prequalifiedCount));
        prequalified->AddAttribute(u"cup", m_prequalifiedCup);
    }
    else
        season_files::AddValueChild(*root, u"trialround", BooleanToText(m_qualification));

    CMXmlElement* order = AddChild(*root, u"startorder");
    order->AddAttribute(u"type", kStartOrderNames[m_startOrder <= kStartResults ? m_startOrder : kStartRanking]);
    // Tests the stored value, so an order outside the enum is written as "ranking" without a cup,
    // and reading then fills in the fallback cup.
    if (m_startOrder == kStartRanking && !m_startOrderCup.empty())
        order->AddAttribute(u"cup", m_startOrderCup);
    if (m_startOrder == kStartResults)
        order->AddAttribute(u"competition", UnsignedToText(m_startOrderCompetition));

    if (individual)
    {
        CMXmlElement* rounds = AddChild(*root, u"rounds");
        // SetRoundCount accepts any number, while m_entrants has four slots.
        const uint32_t count = m_roundCount < kMaxRounds ? m_roundCount : kMaxRounds;
        for (uint32_t i = 0; i < count; ++i)
        {
            CMXmlElement* round = AddChild(*rounds, u"round");
            round->AddAttribute(u"entrants", UnsignedToText(static_cast<uint32_t>(m_entrants[i])));
            // The last round has no knockout flag. With at most 4 rounds this also keeps i at 2 or
            // below, inside m_knockout.
            if (i + 1 < count)
                round->AddAttribute(u"knockout", BooleanToText(m_knockout[i]));
        }
    }

    CMXmlElement* cups = AddChild(*root, u"cups");
    cups->AddAttribute(u"default", BooleanToText(m_defaultCups));
    for (const std::u16string& id : m_cups)
        AddChild(*cups, u"cup")->AddAttribute(u"id", id);

    CMXmlElement* bib = AddChild(*root, u"bib");
    bib->AddAttribute(u"name", m_bibName);
    bib->AddAttribute(u"custom", BooleanToText(m_bibCustom));
    bib->AddAttribute(u"enabled", BooleanToText(m_bibEnabled));

    CMXmlElement* weather = AddChild(*root, u"weather");
    // The order here is free, since ReadWeather finds the items by tag.
    const std::pair<const char16_t*, std::pair<float, bool>> items[] = {
        {u"snowiness", {m_snowiness, m_snowinessEnabled}},
        {u"precipitation", {m_precipitation, m_precipitationEnabled}},
        {u"turbidity", {m_turbidity, m_turbidityEnabled}},
        {u"cloudiness", {m_cloudiness, m_cloudinessEnabled}}};
    for (const auto& [tag, item] : items)
    {
        // Two decimals are written, so finer weather values do not survive saving and loading.
        CMXmlElement* child = season_files::AddValueChild(*weather, tag, FloatToText(item.first, 2));
        child->AddAttribute(u"enabled", BooleanToText(item.second));
    }

    CMXmlElement* wind = AddChild(*root, u"wind");
    wind->AddAttribute(u"speed", FloatToText(m_windSpeed, 1));
    wind->AddAttribute(u"direction", FloatToText(m_windDirection, 0));
    wind->AddAttribute(u"enabled", BooleanToText(m_windEnabled));
    return root;
}
