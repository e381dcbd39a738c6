/*
 * Implements the part of a hill that gives it its identity, derives scoring rules from its sizes
 * and keeps its profiles, x references and transformations in tables by name. SetSource fixes the
 * path, file name, identity and key together, and the record path and title are built from those.
 * The size rules only read K, HS, P and F, so they mean something once these are set. Lookups of
 * undefined names mostly throw an error that quotes the name, and the profile pointers they return
 * stay owned by the hill.
 */
#include "hill/hill.h"

#include <cmath>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/user_folders.h"
#include "hill/hill_name.h"
#include "hill/safe_hill_name.h"

namespace
{

// Supplies the closing full stop too, so messages end with it.
std::u16string Quoted(const std::u16string& id)
{
    return u"\"" + id + u"\".";
}

} // namespace

CMHill::CMHill() = default;

CMHill::~CMHill() = default;

// Identity and text.

void CMHill::SetSource(const std::u16string& path, bool custom, const std::u16string& identity,
                       uint32_t identityVersion)
{
    m_path = path;
    m_custom = custom;
    m_fileName = ::GetFileName(path, false);
    m_identity = custom ? identity : std::u16string();
    m_identityVersion = custom ? identityVersion : 0;
    // Reads m_identity, so it must follow the assignment above. A custom hill's key does not
    // depend on its file name.
    m_id = custom ? m_identity + u"*" : m_fileName;
}

std::u16string CMHill::GetRecordFilePath() const
{
    // Uses the bare identity and not m_id, because Windows file names cannot contain "*".
    if (m_custom)
        return GetUserFilePath(kCustomHillRecordsFolder, m_identity + u".rec");
    return GetUserFilePath(kHillRecordsFolder, m_fileName + u".rec");
}

std::u16string CMHill::FormatTitle(const std::u16string& suffix) const
{
    std::u16string title = CMHillName(::GetFileName(m_path, false), m_custom).GetDisplayName();
    if (m_custom)
        title += u" [" + m_identity.substr(0, 4) + u"]";
    return title + u" - " + suffix;
}

std::u16string CMHill::GetHillFilePath(const std::u16string& name, bool custom)
{
    // Names come from calendars, replays and servers: none may leave the
    // hills folder.
    if (!IsSafeHillName(name))
        throw CMExceptionInvalidFile(name);
    if (custom)
        return GetUserFilePath(kCustomHillsFolder, name + u".xml");
    return u"Data Files\\Hills\\" + name + u".hil";
}

// Sizes and rules.

float CMHill::GetReferenceDistance(const std::u16string& id) const
{
    if (id.empty())
        return 0.0f;
    if (id == u"k")
        return static_cast<float>(m_k);
    if (id == u"hs")
        return static_cast<float>(m_hs);
    if (id == u"p")
        return static_cast<float>(m_p);
    if (id == u"f")
        return m_f;
    throw CMExceptionInvalidData(u"Invalid reference distance id: " + id);
}

float CMHill::GetMeterValue() const
{
    struct Row
    {
        uint32_t lastK;
        float value;
    };
    static const Row kRows[] = {
        {24, 4.8f}, {29, 4.4f}, {34, 4.0f}, {39, 3.6f},  {49, 3.2f},  {59, 2.8f},
        {69, 2.4f}, {79, 2.2f}, {99, 2.0f}, {134, 1.8f}, {164, 1.6f}, {179, 1.4f},
    };
    // The first row whose inclusive limit reaches K wins, so rows must stay in ascending order: K
    // 120 passes 99 and stops at 134, giving 1.8. K 180 and above falls through to 1.2.
    for (const Row& row : kRows)
    {
        if (m_k <= row.lastK)
            return row.value;
    }
    return 1.2f;
}

int32_t CMHill::GetHillCategory() const
{
    // Upper limits of categories 0, 1, 2, 3 and 5; beyond the last one, 4.
    static const uint32_t kByK[] = {44, 74, 99, 134, 164};
    static const uint32_t kByHs[] = {49, 84, 109, 149, 199};
    static const int32_t kCategories[] = {0, 1, 2, 3, 5};
    // The choice of table matters: K and HS both 100 give category 3 by K (100 <= 134), while HS
    // 100 with K 90 gives 2 by HS (100 <= 109).
    const bool byK = m_hs == m_k;
    const uint32_t size = byK ? m_k : m_hs;
    const uint32_t* limits = byK ? kByK : kByHs;
    for (int i = 0; i < 5; ++i)
    {
        if (size <= limits[i])
            return kCategories[i];
    }
    return 4;
}

bool CMHill::IsFlyingHill() const
{
    // HS 180 counts only when K is 180 as well; with K 160 it does not.
    return m_hs >= 200 || (m_hs == m_k && m_k >= 180);
}

float CMHill::GetHs95Distance() const
{
    // The product keeps its extended precision: rounded to float first, HS 105
    // would give 100 instead of 99.5.
    const long double doubled =
        std::floor(static_cast<long double>(m_hs) * static_cast<long double>(1.9f) + 0.5L);
    // Rounding was done on the doubled value, so halving leaves half-metre steps: HS 140 gives
    // 266, then 133.
    return static_cast<float>(doubled * 0.5L);
}

// Factors.

void CMHill::SetHeadWindFactor(float value)
{
    m_headWindFactor = value;
    // The flag records that a factor was set, so a factor of 0 still differs from none.
    m_hasHeadWindFactor = true;
}

void CMHill::SetTailWindFactor(float value)
{
    m_tailWindFactor = value;
    m_hasTailWindFactor = true;
}

void CMHill::SetGateFactor(float value)
{
    m_gateFactor = value;
    m_hasGateFactor = true;
}

// Profiles and x references.

CMHillProfile* CMHill::EnterProfile(const std::u16string& id, float maxstep, float maxturn, float side)
{
    // The hill-wide bound: what the other profiles hold is no longer free.
    uint64_t used = 0;
    for (const auto& entry : m_profiles)
    {
        // A profile under the same id is about to be replaced, so its points do not count.
        if (entry.first != id)
            used += entry.second->GetPointCount();
    }
    // The test keeps the unsigned subtraction from wrapping; with 3999000 points elsewhere, 1000
    // remain.
    const uint32_t free = used >= kMaxHillPointCount ? 0 : static_cast<uint32_t>(kMaxHillPointCount - used);
    CMCountedPtr<CMHillProfile> profile(new CMHillProfile(id, maxstep, maxturn, side, free));
    m_profiles[id] = profile;
    return profile.Get();
}

CMHillProfile* CMHill::AddProfile(const std::u16string& id, float maxstep, float maxturn, float side)
{
    CMHillProfile* profile = EnterProfile(id, maxstep, maxturn, side);
    // Sharing the map's counted pointer keeps the member and the table on the same profile, also
    // when the id is added again.
    if (id == u"inrun-left")
        m_inrunLeftProfile = m_profiles[id];
    else if (id == u"inrun-right")
        m_inrunRightProfile = m_profiles[id];
    return profile;
}

CMHillProfile* CMHill::GetProfile(const std::u16string& id, bool mustExist) const
{
    const auto found = m_profiles.find(id);
    if (found != m_profiles.end())
        return found->second.Get();
    // Reached only when the lookup failed, so a stored "terrain" profile is still returned.
    // Callers must test for null even with mustExist.
    if (!mustExist || id.empty() || id == u"terrain")
        return nullptr;
    throw CMExceptionInvalidData(u"Referencing undefined profile: " + Quoted(id));
}

void CMHill::DefineRefX(const std::u16string& id, float x)
{
    m_refX[id] = x;
}

float CMHill::GetRefX(const std::u16string& id) const
{
    const auto found = m_refX.find(id);
    // Searching instead of indexing keeps an undefined name from being entered as 0.
    if (found == m_refX.end())
        throw CMExceptionInvalidData(u"Referencing undefined refx: " + Quoted(id));
    return found->second;
}

CMHillProfile& CMHill::Require(const CMCountedPtr<CMHillProfile>& profile, const char16_t* id) const
{
    // Gives the profile members the same error as GetProfile; id serves only the message.
    if (profile.IsEmpty())
        throw CMExceptionInvalidData(u"Referencing undefined profile: " + Quoted(id));
    return *profile;
}

// Transformations.

void CMHill::AddTransformation(const std::u16string& id, const CMMatrix4& matrix)
{
    // Replacing an id drops the hill's hold on the earlier matrix, so references from
    // GetTransformation should not be kept across this call.
    m_transformations[id] = CMCountedPtr<CMMatrix4>(new CMMatrix4(matrix));
}

const CMMatrix4& CMHill::GetTransformation(const std::u16string& id) const
{
    const auto found = m_transformations.find(id);
    if (found == m_transformations.end())
        throw CMExceptionInvalidData(u"Referencing undefined transformation: " + Quoted(id));
    return *found->second;
}
