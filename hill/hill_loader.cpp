/*
 * Turns the XML bytes of a hill file into a filled CMHill. Load gets the bytes, LoadFromMemory
 * parses them, settles a custom hill's identity, checks the version and hands the root element to
 * a CMHillLoader. The loader walks the root's children once, in document order, and writes
 * straight into the hill, so a reference resolved on the way sees only what earlier elements have
 * defined. Once the element tree is gone, Complete or CompletePartial tests that the needed parts
 * are there, and Complete also adds what can be derived. Bad input at any stage ends the load with
 * an exception.
 */
#include "hill/hill_loader.h"

#include <cmath>
#include <memory>

#include "core/exception.h"
#include "core/load_timer.h"
#include "core/program_keys.h"
#include "core/shown_path.h"
#include "core/signed_file_reader.h"
#include "core/text_conversion.h"
#include "core/xml_attribute_readers.h"
#include "hill/hill.h"
#include "hill/hill_identity.h"
#include "hill/hill_name.h"
#include "hill/safe_hill_name.h"

using namespace hill_file;

namespace
{

// The version every hill may have, and the older ones custom hills may have.
constexpr char16_t kCurrentVersion[] = u"HVR4-1.13.0";
const char16_t* const kCustomVersions[] = {u"HVR4-1.11.0", u"HVR4-1.10.0", u"HVR4-1.8.0", u"HVR4-1.7.0",
                                           u"HVR4-1.5.0"};
// CheckVersion uses the length of this prefix as the plain numbers 5 and 6, so a prefix of another
// length needs those changed too.
constexpr char16_t kVersionPrefix[] = u"HVR4-";

// Returns quietly for an accepted version and throws otherwise. The older versions count only for
// custom hills. The comparison is for exact text, with no ordering of version numbers.
void CheckVersion(const std::u16string& version, const std::u16string& fileName, bool custom)
{
    if (version == kCurrentVersion)
        return;
    if (custom)
    {
        for (const char16_t* accepted : kCustomVersions)
        {
            if (version == accepted)
                return;
        }
    }
    const std::u16string name = CMHillName(fileName, custom).GetDisplayName();
    // At least one character must follow the five of the prefix. The size test also keeps substr
    // from throwing on a text shorter than five characters, such as an empty version.
    const std::u16string rest = version.size() >= 6 ? version.substr(5) : std::u16string();
    // A known prefix followed by digits and dots alone is taken for a version this program does
    // not know: "HVR4-1.14.0" asks for an update to v1.14.0. "HVR4-" alone or "HVR4-1.x" falls
    // through to the unrecognized message.
    if (version.size() >= 6 && version.compare(0, 5, kVersionPrefix) == 0 &&
        rest.find_first_not_of(u"0123456789.") == std::u16string::npos)
    {
        throw CMException(u"Please update to HVR4 v" + rest + u" or later version to play " + name + u".");
    }
    throw CMException(u"Unrecognized version identifier in " + name + u".");
}

// The line of the file on which the identity element begins, 0 without one.
uint32_t FindIdentityLine(const CMByteBuffer& bytes)
{
    // The space at the end of the pattern keeps a longer element name with the same beginning from
    // matching.
    const uint8_t* found =
        CMHillIdentity::FindBytes(bytes.data(), "<hill-identity ", static_cast<uint32_t>(bytes.size()));
    if (found == nullptr)
        return 0;
    uint32_t line = 1;
    for (const uint8_t* p = bytes.data(); p < found; ++p)
    {
        if (*p == '\n')
            ++line;
    }
    return line;
}

bool IsOneOf(const std::u16string& name, std::initializer_list<const char16_t*> names)
{
    for (const char16_t* candidate : names)
    {
        if (name == candidate)
            return true;
    }
    return false;
}

} // namespace

// Helpers.

namespace hill_file
{

std::u16string ReadText(const CMXmlElement& element, std::u16string_view name, const char16_t* defaultValue)
{
    return element.GetAttributeOrDefault(name, defaultValue);
}

float DegreesToRadians(float degrees)
{
    // Computed on the first call and kept. The product is formed in double and narrowed to float
    // once, at the end; 90 degrees gives about 1.5708.
    static const double kPi = 4.0 * std::atan(1.0);
    return static_cast<float>(static_cast<double>(degrees) * kPi * static_cast<double>(0.0055555557f));
}

float ReadAngleAttribute(const CMXmlElement& element, std::u16string_view name)
{
    return DegreesToRadians(ReadFloatAttribute(element, name));
}

// The default is in degrees like the attribute, since both go through the same conversion.
float ReadAngleAttributeOr(const CMXmlElement& element, std::u16string_view name, float defaultValue)
{
    return DegreesToRadians(ReadFloatAttributeOr(element, name, defaultValue));
}

int32_t ReadIntegerAttribute(const CMXmlElement& element, std::u16string_view name)
{
    // The bits are kept and only the sign is read differently: 0xFFFFFFFF becomes -1.
    return static_cast<int32_t>(ReadDwordAttribute(element, name));
}

int32_t ReadIntegerAttributeOr(const CMXmlElement& element, std::u16string_view name, int32_t defaultValue)
{
    // A negative default survives the trip through the unsigned reader: -1 goes in as 0xFFFFFFFF
    // and comes back as -1.
    return static_cast<int32_t>(ReadDwordAttributeOr(element, name, static_cast<uint32_t>(defaultValue)));
}

std::u16string ToLines(const std::u16string& text)
{
    return ReplaceAll(text, u"|", u"\n");
}

void ReadMaterial(CMHillMaterial& material, const CMXmlElement& element, const char16_t* c, const char16_t* m,
                  const char16_t* t)
{
    // Reading into locals first fixes the order in which missing attributes are reported; as
    // arguments of one call they could be evaluated in any order. Set takes the texture before the
    // material file, the reverse of the reading order.
    const uint32_t colour = ReadDwordAttribute(element, c);
    const std::u16string materialFile = element.GetAttribute(m);
    const std::u16string texture = element.GetAttribute(t);
    material.Set(texture, materialFile, colour, false, 1.0f, u"", 0.0f);
}

void FailUnknownElement(const CMXmlElement& element)
{
    throw CMExceptionXMLSyntaxError::FromElement(u"Unknown element <" + element.GetName() + u">",
                                                 element.GetLine());
}

void FailAtLine(const std::u16string& text, const CMXmlElement& element)
{
    throw CMExceptionInvalidData(text + u" at line " + UnsignedToText(element.GetLine()) + u".");
}

void CheckRoom(size_t count, const CMXmlElement& element)
{
    // Call this before adding. A count of 9999 passes and the new entry becomes the 10000th; a
    // count of 10000 is refused.
    if (count >= CMHillLoader::kMaxEntryCount)
        FailAtLine(u"Too many <" + element.GetName() + u"> elements", element);
}

} // namespace hill_file

// The partial-load filter.

bool CMHillXmlFilter::Accept(const CMXmlElement* parent, const std::u16string& name) const
{
    // The root is kept whatever its name; LoadFromMemory tests the name after parsing.
    if (parent == nullptr)
        return true;
    const CMXmlElement* grandparent = parent->GetParent();
    // The parent is the root here. A profile directly under the root is dropped, as are weather
    // and terrain, so a partial load never reaches their readers.
    if (grandparent == nullptr)
        return IsOneOf(name, {u"location", u"time", u"factors", u"inrun", u"dhill"});
    // Only a profile exactly two levels below the root passes, as in hill, inrun, profile.
    // Whatever is nested deeper is dropped.
    return grandparent->GetParent() == nullptr && name == u"profile" &&
           (parent->GetName() == u"inrun" || parent->GetName() == u"dhill");
}

// Loading.

void CMHill::CheckUnknownElement(const CMXmlElement& element)
{
    // Comment and text nodes stand among the children under the name "!" or an empty name. They
    // pass silently, and any other name reaching this point is an error.
    if (element.GetName() == u"!" || element.GetName().empty())
        return;
    FailUnknownElement(element);
}

void CMHill::Load(const std::u16string& path, bool custom, float terrainParameter, bool partial)
{
    const CMLoadTimer timer(CMLoadTimer::kHillModel);
    // The source is set before reading, with no identity yet, so the hill already has its path and
    // kind if reading throws.
    SetSource(path, custom, u"", 0);
    CMByteBuffer bytes;
    if (custom)
    {
        CMPlainFileReader reader;
        reader.Read(path, bytes);
    }
    else
    {
        // Only hills that are not custom need the program keys, so gProgramKeys has to be set up
        // before the first of them is loaded.
        if (gProgramKeys == nullptr)
            throw CMExceptionNullPointer();
        const CMRsaPublicKey& key = gProgramKeys->GetRsaKey(program_key::kHills);
        CMSignedFileReader reader(key.exponent, key.modulus);
        reader.Read(path, bytes);
    }
    LoadFromMemory(path, custom, terrainParameter, partial, std::move(bytes));
}

void CMHill::LoadFromMemory(const std::u16string& path, bool custom, float terrainParameter, bool partial,
                            CMByteBuffer bytes)
{
    // Repeated here for callers that come with the bytes and skip Load. A hill that is not custom
    // keeps this empty identity and version 0.
    SetSource(path, custom, u"", 0);

    CMHillXmlFilter filter;
    std::unique_ptr<CMXmlElement> root;
    try
    {
        root = ParseXmlBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), partial ? &filter : nullptr);
    }
    catch (const CMExceptionXMLSyntaxError& error)
    {
        // Puts the path on a line above the parser's message. The try covers parsing alone, so the
        // syntax error that an unknown element raises later in the element pass leaves without the
        // path.
        throw CMExceptionInvalidFile(PathForMessage(path) + u"\n" + error.GetMessage());
    }

    if (custom)
    {
        // Used only in the message below; it is 0 when the file has no identity element.
        const uint32_t identityLine = FindIdentityLine(bytes);
        CMHillIdentity identity;
        // The identity comes from the raw bytes, not from the tree. That is why a partial load
        // still gets one although its filter drops the hill-identity element.
        identity.Compute(bytes);
        // The identity names the hill's record file: one that could leave the
        // records folder, or that names no file at all, is refused.
        if (identity.GetId().empty() || !IsSafeHillName(identity.GetId()))
        {
            throw CMExceptionInvalidData(u"Invalid hill identity \"" + identity.GetId() + u"\" at line " +
                                         UnsignedToText(identityLine) + u".");
        }
        SetSource(path, true, identity.GetId(), identity.GetVersion());
    }
    // Whatever needs the raw bytes, such as the identity, has to come before this line.
    bytes.clear();

    if (!root || root->GetName() != u"hill")
        throw CMExceptionInvalidData(u"Root element of hill is not <hill>.");
    CheckVersion(root->GetAttribute(u"version"), m_fileName, m_custom);
    m_author = ReadText(*root, u"author", u"");

    m_models.clear();
    CMHillLoader loader(*this, terrainParameter);
    loader.ReadElements(*root);
    // The completion steps work on the hill alone and the loader keeps no reference into the tree,
    // so the tree can go before they run.
    root.reset();
    if (partial)
        loader.CompletePartial();
    else
        loader.Complete();
}

// An id that is not in the map throws instead of giving null. The caller gets a plain pointer and
// no ownership.
CMModel* CMHill::GetModel(const std::u16string& id) const
{
    const auto found = m_models.find(id);
    if (found == m_models.end())
        throw CMExceptionInvalidData(u"Referencing undefined 3D Model: \"" + id + u"\".");
    return found->second.Get();
}

// The element pass.

CMHillLoader::CMHillLoader(CMHill& hill, float terrainParameter)
    : m_hill(hill), m_terrainParameter(terrainParameter)
{
}

// The first table entry with the child's exact name wins. A child without an entry goes to
// CheckUnknownElement, and an entry with a null reader skips its child on purpose.
void CMHillLoader::ReadChildren(const CMXmlElement& element, std::span<const ChildReader> readers)
{
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *element.GetChild(i);
        const ChildReader* found = nullptr;
        for (const ChildReader& reader : readers)
        {
            if (child.GetName() == reader.name)
            {
                found = &reader;
                break;
            }
        }
        if (found == nullptr)
            CMHill::CheckUnknownElement(child);
        else if (found->read != nullptr)
            (this->*found->read)(child);
    }
}

void CMHillLoader::ReadElements(const CMXmlElement& root)
{
    // The order of this table does not affect the load, since the document's order decides when
    // each reader runs. The 3dmodel and model names share a reader, as do the two instance names,
    // which fill one list and so share its limit.
    static const ChildReader kReaders[] = {
        // The identity was read with the file's bytes.
        {u"hill-identity", nullptr},
        {u"location", &CMHillLoader::ReadLocation},
        {u"time", &CMHillLoader::ReadTime},
        {u"weather", &CMHillLoader::ReadWeather},
        {u"factors", &CMHillLoader::ReadFactors},
        {u"profile", &CMHillLoader::ReadProfile},
        {u"stairs", &CMHillLoader::ReadListed<&CMHill::m_stairs>},
        {u"lights", &CMHillLoader::ReadListed<&CMHill::m_inrunLights>},
        {u"railing", &CMHillLoader::ReadListed<&CMHill::m_railings>},
        {u"pillar", &CMHillLoader::ReadListed<&CMHill::m_pillars>},
        {u"beam", &CMHillLoader::ReadListed<&CMHill::m_beams>},
        {u"beamgroup", &CMHillLoader::ReadListed<&CMHill::m_beamGroups>},
        {u"refx", &CMHillLoader::ReadRefX},
        {u"inrun", &CMHillLoader::ReadInrun},
        {u"dhill", &CMHillLoader::ReadLandingHill},
        {u"terrain", &CMHillLoader::ReadTerrainElement},
        {u"transformation", &CMHillLoader::ReadTransformation},
        {u"3dmodel", &CMHillLoader::ReadModel},
        {u"model", &CMHillLoader::ReadModel},
        {u"3dmodel-instance", &CMHillLoader::ReadListed<&CMHill::m_modelInstances>},
        {u"model-instance", &CMHillLoader::ReadListed<&CMHill::m_modelInstances>},
        {u"camera", &CMHillLoader::ReadCamera},
    };
    ReadChildren(root, kReaders);
}

// A missing attribute sets its field to 0 whatever the hill held before. The three angles are
// stored in radians, the other two values as written.
void CMHillLoader::ReadLocation(const CMXmlElement& element)
{
    m_hill.m_latitude = ReadAngleAttributeOr(element, u"latitude", 0.0f);
    m_hill.m_longitude = ReadAngleAttributeOr(element, u"longitude", 0.0f);
    m_hill.m_orientation = ReadAngleAttributeOr(element, u"orientation", 0.0f);
    m_hill.m_timezone = ReadFloatAttributeOr(element, u"timezone", 0.0f);
    m_hill.m_altitude = ReadFloatAttributeOr(element, u"altitude", 0.0f);
}

// Unlike the location, a missing hour leaves the hill's present value in place.
void CMHillLoader::ReadTime(const CMXmlElement& element)
{
    m_hill.m_minHour = ReadFloatAttributeOr(element, u"minhour", m_hill.m_minHour);
    m_hill.m_maxHour = ReadFloatAttributeOr(element, u"maxhour", m_hill.m_maxHour);
}

// None of these has a default, so a weather element must give all six.
void CMHillLoader::ReadWeather(const CMXmlElement& element)
{
    m_hill.m_firstSnowDay = ReadIntegerAttribute(element, u"firstsnow");
    m_hill.m_lastSnowDay = ReadIntegerAttribute(element, u"lastsnow");
    m_hill.m_maxSnow = ReadFloatAttribute(element, u"maxsnow");
    m_hill.m_pollution = ReadFloatAttribute(element, u"pollution");
    m_hill.m_precipitationProbability = ReadFloatAttribute(element, u"precipitationprobability");
    m_hill.m_fogProbability = ReadFloatAttribute(element, u"fogprobability");
}

void CMHillLoader::ReadFactors(const CMXmlElement& element)
{
    // Each factor is defined exactly when its attribute is there.
    auto read = [&](const char16_t* name, float& value, bool& defined)
    {
        // The flag tells a factor written as 0 from one that is not there, since the value is 0 in
        // both cases.
        defined = element.HasAttribute(name);
        value = defined ? RoundToStep(ReadFloatAttribute(element, name), 0.01f) : 0.0f;
    };
    read(u"head-wind", m_hill.m_headWindFactor, m_hill.m_hasHeadWindFactor);
    read(u"tail-wind", m_hill.m_tailWindFactor, m_hill.m_hasTailWindFactor);
    read(u"gate", m_hill.m_gateFactor, m_hill.m_hasGateFactor);
}

// Defines a named x position, counted from another reference when the refx attribute is present: a
// value of 5 on a reference at 100 gives 105. The base is fetched before the definition, so an
// element that names its own id builds on that id's earlier meaning.
void CMHillLoader::ReadRefX(const CMXmlElement& element)
{
    const bool relative = element.HasAttribute(u"refx");
    const std::u16string refx = ReadText(element, u"refx", u"");
    const float value = ReadFloatAttribute(element, u"value");
    const std::u16string id = element.GetAttribute(u"id");
    const float base = relative ? m_hill.GetRefX(refx) : 0.0f;
    if (m_hill.m_refX.count(id) == 0)
        CheckRoom(m_hill.m_refX.size(), element);
    m_hill.DefineRefX(id, value + base);
}

// Builds one profile from its child pieces in document order. Each piece gives its end point,
// moved by ox, the x of its reference, and by oy, a height taken from another profile. The pieces
// add to what is there already, so their order shapes the curve, and Finish runs once after the
// last.
void CMHillLoader::ReadProfile(const CMXmlElement& element)
{
    // This is pi / 6, about 0.5236 or 30 degrees. The attribute gets no conversion from degrees.
    static const float kDefaultMaxTurn = static_cast<float>(4.0 * std::atan(1.0) * 0.16666667f);
    const float maxstep = ReadFloatAttributeOr(element, u"maxstep", 3.0f);
    const float maxturn = ReadFloatAttributeOr(element, u"maxturn", kDefaultMaxTurn);
    const float side = ReadText(element, u"side", u"left") == u"right" ? -1.0f : 1.0f;
    const std::u16string id = element.GetAttribute(u"id");
    // The reference for children that give no refx of their own.
    const std::u16string refx = ReadText(element, u"refx", u"dhill");
    // Only a new id takes up room, so naming a profile that exists already passes even when the
    // map is full.
    if (m_hill.m_profiles.count(id) == 0)
        CheckRoom(m_hill.m_profiles.size(), element);
    // The hill holds the profile from here on; the reference stays valid
    // while the children are read, since they add no profiles.
    CMHillProfile& profile = *m_hill.AddProfile(id, maxstep, maxturn, side);

    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *element.GetChild(i);
        // Every child resolves its references first, comments included.
        const float ox = m_hill.GetRefX(ReadText(child, u"refx", refx.c_str()));
        float oy = 0.0f;
        // Without a refy profile, y counts from 0. With one, y counts from its height: for ox 100,
        // x 20, y 3 and no refyx, a height of -40 at 120 puts the point at y -37.
        if (const CMHillProfile* base = m_hill.GetProfile(ReadText(child, u"refy", u""), false))
            oy = base->GetY(ox + ReadFloatAttribute(child, child.ChooseAttributeName(u"refyx", u"x")));
        const bool corner = ReadBooleanAttributeOr(child, u"corner", false);

        const std::u16string& name = child.GetName();
        if (name == u"start")
        {
            // A start adds no piece, so it skips the corner step at the end of the loop.
            const float x = ReadFloatAttribute(child, u"x") + ox;
            const float y = ReadFloatAttribute(child, u"y") + oy;
            profile.SetStart(x, y);
            continue;
        }
        // Declared outside the branches because the corner step needs the end point of whichever
        // piece was added.
        float x = 0.0f;
        float y = 0.0f;
        if (name == u"line")
        {
            x = ReadFloatAttribute(child, u"x") + ox;
            y = ReadFloatAttribute(child, u"y") + oy;
            profile.AddLine(x, y);
        }
        else if (name == u"polynom3")
        {
            x = ReadFloatAttribute(child, u"x") + ox;
            y = ReadFloatAttribute(child, u"y") + oy;
            // Without k1 the piece continues the curve built so far.
            const float k1 =
                child.HasAttribute(u"k1") ? ReadFloatAttribute(child, u"k1") : profile.GetExactSlope(x);
            // The slope for a missing k1 has been taken by now, while the profile still ends with
            // the previous piece.
            const float k2 = ReadFloatAttribute(child, u"k2");
            profile.AddPolynom3(x, y, k1, k2);
        }
        else if (name == u"arc")
        {
            x = ReadFloatAttribute(child, u"x") + ox;
            y = ReadFloatAttribute(child, u"y") + oy;
            // With r the arc is given by its radius and needs no centre; without r, both x0 and y0
            // are required.
            if (child.HasAttribute(u"r"))
            {
                profile.AddArcWithRadius(x, y, ReadFloatAttribute(child, u"r"));
            }
            else
            {
                const float x0 = ReadFloatAttribute(child, u"x0");
                const float y0 = ReadFloatAttribute(child, u"y0");
                profile.AddArcWithCentre(x, y, x0, y0);
            }
        }
        else if (name == u"profile")
        {
            // The copy works out its own end point and handles the corner itself; x and y are
            // still 0 here.
            ReadProfileCopy(profile, child, ox, corner);
            continue;
        }
        else
        {
            CMHill::CheckUnknownElement(child);
            continue;
        }
        // The doubled end point makes offsets there take the chord form.
        if (corner)
            profile.AddPoint(x, y);
    }
    profile.Finish();
}

// Appends a stretch of another profile to this one, moved by -dx in x and by dy in y. A non-zero n
// takes the points from the curve offset by n instead of the curve itself. On an empty profile the
// stretch also supplies the start point.
void CMHillLoader::ReadProfileCopy(CMHillProfile& profile, const CMXmlElement& child, float ox, bool corner)
{
    const CMHillProfile& source = *m_hill.GetProfile(child.GetAttribute(u"id"), true);
    // An x given on the element counts from ox; without it the copy runs to the source's last
    // point.
    const float xe = child.HasAttribute(u"x") ? ReadFloatAttribute(child, u"x") + ox : source.GetLastX();
    const float n = ReadFloatAttributeOr(child, u"n", 0.0f);
    float dy = ReadFloatAttributeOr(child, u"y", 0.0f);
    const float dx = ReadFloatAttributeOr(child, u"dx", 0.0f);

    const bool joins = profile.GetPointCount() > 0;
    const float xs = joins ? profile.GetEndX() : source.GetFirstX();
    // A stretch that would end before it begins adds nothing, not even the corner point.
    if (xe < xs)
        return;
    auto pointAt = [&](float x)
    { return n != 0.0f ? source.GetOffsetPoint(x, n) : CMVector2(x, source.GetY(x)); };

    CMVector2 last;
    if (joins)
    {
        // Shifts the copy so that it meets the present end; the element's y then acts as a step on
        // top. If the profile ends at (50, -10), dx is 20 and the source is at -30 for x 70, dy
        // becomes 20 and the source's (70, -30) lands on (50, -10). A y of 2 would put it at -8.
        dy = profile.GetEndY() - source.GetY(xs + dx) + dy;
    }
    else
    {
        last = pointAt(xs);
        profile.SetStart(last.x - dx, last.y + dy);
    }
    // The indices are fixed before anything is appended, so a profile that
    // copies itself takes only the points it had.
    const uint32_t first = source.FindPointIndexAfter(xs + dx);
    const uint32_t end = source.FindPointIndex(xe + dx, true);
    // The end index is included. When a profile copies itself its point count grows with each
    // pass, so the fixed end index is what stops the loop.
    for (uint32_t i = first; i <= end && i < source.GetPointCount(); ++i)
    {
        // Taken by value, because AddLine changes the very list it comes from when a profile
        // copies itself.
        CMVector2 point = source.GetPoint(i);
        if (n != 0.0f)
            point = source.GetOffsetPoint(point.x, n);
        profile.AddLine(point.x - dx, point.y + dy);
        // Kept in the source's coordinates, before the shift.
        last = point;
    }
    // Lets the copy end between two stored points: with dx 0, a last copied point at 20 and xe 25,
    // the curve's own point at 25 is added.
    if (last.x < xe)
    {
        const CMVector2 point = pointAt(xe);
        profile.AddLine(point.x - dx, point.y + dy);
    }
    if (corner)
        profile.AddPoint(xe - dx, source.GetY(xe) + dy);
}

// After the last element.

void CMHillLoader::CompletePartial()
{
    // The information screens need the landing-hill sizes: a file without the
    // two constructions has none.
    if (m_hill.m_inrunProfile.IsEmpty())
        throw CMExceptionInvalidData(u"No inrun profile defined.");
    if (m_hill.m_landingProfile.IsEmpty())
        throw CMExceptionInvalidData(u"No downhill profile defined.");
}

// The order matters. The profile checks come first because AddGuardProfile dereferences the inrun
// profile without a test, and the first check that fails decides the message.
void CMHillLoader::Complete()
{
    if (m_hill.m_inrunProfile.IsEmpty())
        throw CMExceptionInvalidData(u"No inrun profile defined.");
    if (m_hill.GetProfile(u"inrun-left", false) == nullptr)
        throw CMExceptionInvalidData(u"No inrun left profile defined.");
    if (m_hill.GetProfile(u"inrun-right", false) == nullptr)
        throw CMExceptionInvalidData(u"No inrun right profile defined.");
    if (m_hill.m_landingProfile.IsEmpty())
        throw CMExceptionInvalidData(u"No downhill profile defined.");
    if (m_hill.m_landingLeftProfile.IsEmpty())
        throw CMExceptionInvalidData(u"No downhill left profile defined.");
    if (m_hill.m_landingRightProfile.IsEmpty())
        throw CMExceptionInvalidData(u"No downhill right profile defined.");
    CheckTerrain();

    // Straight guard lines over the whole inrun where the file has none.
    if (m_hill.GetProfile(u"inrun-left-guard", false) == nullptr)
        AddGuardProfile(u"inrun-left-guard", 1.0f, m_hill.m_guardrail.GetZ2());
    // The sides follow ReadProfile's signs, 1 for left and -1 for right. The heights come from the
    // guardrail record as the element pass left it, and a guard profile from the file is left
    // alone.
    if (m_hill.GetProfile(u"inrun-right-guard", false) == nullptr)
        AddGuardProfile(u"inrun-right-guard", -1.0f, m_hill.m_guardrail.GetZ1());

    CompleteCameras();
    // Refused here rather than at the first jump, which could not build the
    // take-off face.
    if (!m_hill.HasTakeoffFace())
        throw CMExceptionInvalidData(u"Invalid take-off geometry.");
}

void CMHillLoader::AddGuardProfile(const char16_t* id, float side, float z)
{
    const CMHillProfile& inrun = *m_hill.m_inrunProfile;
    CMHillProfile& guard = *m_hill.AddProfile(id, 1000.0f, 1.0f, side);
    guard.SetStart(inrun.GetFirstX(), z);
    guard.AddLine(inrun.GetLastX(), z);
    guard.SortPoints();
    guard.Finish();
}
