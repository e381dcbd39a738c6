/*
 * Turns a recorded jump into a scrambled XML file and back. Loading from a path or from memory
 * decodes the bytes with the program key, parses the text and hands the root to ReadXml, which
 * checks the format, then reads the root attributes, the jumper and the jump. Values go straight
 * into the members as they are read, so an exception part way leaves the object partly filled.
 * Writing runs the other way: BuildXml makes the tree from the members and Write scrambles it with
 * the same key. Attributes missing from older files get defaults on reading.
 */
#include "jump/replay.h"

#include <cmath>

#include "core/base64.h"
#include "core/date.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/month_and_day.h"
#include "core/program_keys.h"
#include "core/random.h"
#include "core/scrambled_file_codec.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "core/xml_attribute_readers.h"
#include "core/xml_element.h"
#include "core/xml_file.h"
#include "core/xml_parser.h"
#include "hill/safe_hill_name.h"

namespace
{

// The format decides whether a file can be read at all; ReadXml refuses anything not listed.
constexpr const char16_t* kAcceptedFormats[] = {u"HVR4-1.1.0", u"HVR4-1.0.0", u"HVR4-Beta-2", u"HVR4-Beta-1"};
// The play version just sets m_playable. A file in an accepted format with an unlisted play
// version still loads, with its results and names, but is marked as not playable.
constexpr const char16_t* kPlayableVersions[] = {u"HVR4-1.0.0",  u"HVR4-1.1.0", u"HVR4-1.3.0",
                                                 u"HVR4-1.7.0",  u"HVR4-1.9.0", u"HVR4-1.11.0",
                                                 u"HVR4-1.12.0", u"HVR4-1.13.0"};
constexpr char16_t kBuiltinHillFolder[] = u"Data Files\\Hills\\";
constexpr char16_t kHillExtension[] = u".hil";
// The old "colors" element's opaque yellow vest marked a leader.
constexpr uint32_t kLegacyLeaderVest = 0xFFFFFF00u;

// The replay codec keyed by the program's "user" key text (replays are not
// bound to a path, so a file may be copied, moved or sent).
const std::u16string& ReplayKeyText()
{
    // The program keys must be set up before the first load or save.
    if (gProgramKeys == nullptr)
        throw CMExceptionNullPointer();
    return gProgramKeys->GetKeyText(program_key::kUser);
}

// Reads the file in pieces and refuses it as soon as it passes the limit,
// before any decoding.
class CMReplayFileReader : public CMPlainFileReader
{
public:
    uint32_t Read(const std::u16string& path, CMByteBuffer& out) override
    {
        uint64_t size = 0;
        // A file known to be too big is refused before a byte is read. If the size cannot be found
        // out, this test is passed over and the check during loading does the work.
        if (GetFileSize(path, size) && size > CMReplay::kMaxFileSize)
            throw CMExceptionInvalidFile(PathForMessage(path));
        CMByteBuffer raw;
        // The file may grow after its size was looked at.
        FileLoad(path, raw,
                 [&path](uint8_t*, size_t offset, size_t count)
                 {
                     // The offset plus the piece's length is the total so far, so the load stops
                     // at the first piece that passes the limit. A file of exactly kMaxFileSize is
                     // accepted.
                     if (offset + count > CMReplay::kMaxFileSize)
                         throw CMExceptionInvalidFile(PathForMessage(path));
                 });
        return CMScrambledFileReader(ReplayKeyText())
            .Decode(raw.data(), static_cast<uint32_t>(raw.size()), out);
    }
};

bool IsOneOf(const std::u16string& text, const char16_t* const* list, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (text == list[i])
            return true;
    }
    return false;
}

std::u16string AfterLastBackslash(const std::u16string& path)
{
    // Text without a backslash comes back whole, and text ending in one gives an empty name, which
    // CheckHillPath refuses.
    const size_t at = path.rfind(u'\\');
    return at == std::u16string::npos ? path : path.substr(at + 1);
}

bool EndsWith(const std::u16string& text, const std::u16string& tail)
{
    // The length test comes first because the subtraction would wrap around for a text shorter
    // than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

CMReplay::CMReplay() = default;

void CMReplay::AddFrame(int32_t delta, bool left, bool right, uint32_t checksum)
{
    // Bit 0 is left, bit 1 is right and bits 2 to 7 hold the low six bits of the checksum; the
    // high byte holds delta. With delta -3, left set and checksum 0x2B, the low byte is 0xAC | 1 =
    // 0xAD, the high byte 0xFD and the frame 0xFDAD.
    const uint32_t low = (left ? 1u : 0u) | (right ? 2u : 0u) | ((checksum << 2) & 0xFFu);
    // Just the low eight bits of delta survive, so it must lie in -128 to 127: 200 would be stored
    // as 0xC8 and read back as -56.
    const uint32_t high = static_cast<uint32_t>(delta) & 0xFFu;
    m_frames.push_back(static_cast<uint16_t>(low | (high << 8)));
}

int8_t CMReplay::GetFrameDelta(uint32_t i) const
{
    // The cast to a signed byte brings the sign back, so 0xFDAD gives 0xFD and then -3. The index
    // is not checked; the caller must keep it below the number of frames.
    return static_cast<int8_t>(static_cast<uint8_t>(m_frames[i] >> 8));
}

std::u16string CMReplay::GetHillId() const
{
    // A hill with a hash is identified by that hash and not by its file name, so renaming the file
    // does not change the id.
    if (!m_hillHash.empty())
        return AppendCustomMarker(m_hillHash, true);
    return GetFileName(m_hillFile, false);
}

void CMReplay::Load(const std::u16string& path)
{
    // Stored before anything can fail, because the errors thrown while reading name this path.
    m_filePath = path;
    CMReplayFileReader reader;
    const std::unique_ptr<CMXmlElement> root = LoadXmlFile(reader, path);
    if (!root)
        throw CMExceptionInvalidData();
    ReadXml(*root);
}

void CMReplay::LoadFromMemory(const uint8_t* bytes, uint32_t size)
{
    // The size is checked before decoding, as for files, so an oversized buffer costs no work.
    if (size > kMaxFileSize)
        throw CMExceptionInvalidData();
    CMByteBuffer decoded;
    const uint32_t length = CMScrambledFileReader(ReplayKeyText()).Decode(bytes, size, decoded);
    // The decoded text must start with the UTF-8 byte order mark. The length is tested first, so
    // the three bytes exist when they are compared.
    if (length < 3 || decoded[0] != 0xEF || decoded[1] != 0xBB || decoded[2] != 0xBF)
        throw CMExceptionInvalidData();
    // The writer ends the text with a NUL; the text stops there.
    size_t end = 3;
    // The length also bounds the search, so a text without a NUL is taken to its end.
    while (end < length && decoded[end] != 0)
        ++end;
    // Starts after the three bytes of the mark, so they do not become part of the XML text.
    const std::u16string text = Utf8ToWide(std::string(decoded.begin() + 3, decoded.begin() + end));
    const std::unique_ptr<CMXmlElement> root = ParseXmlText(text.c_str(), 1);
    // A buffer of only blanks or comments has no root to read.
    if (!root)
        throw CMExceptionInvalidData();
    ReadXml(*root);
}

void CMReplay::ThrowInvalidFile() const
{
    throw CMExceptionInvalidFile(PathForMessage(m_filePath));
}

void CMReplay::ReadXml(const CMXmlElement& root)
{
    // The outfit goes back to defaults first, so a file without outfit data does not keep the
    // outfit of an earlier load.
    m_outfit.SetDefaults();
    if (root.GetName() != u"replay")
        ThrowInvalidFile();
    const std::u16string version = root.GetAttribute(u"version");
    if (!IsOneOf(version, kAcceptedFormats, std::size(kAcceptedFormats)))
        throw CMExceptionInvalidVersion(PathForMessage(m_filePath));
    // The root attributes come before the children, so a bad hill path or number stops the load
    // before any jumper or frame is read.
    ReadRoot(root);
    uint32_t legacyVest = 0;
    bool sawVest = false;
    // Children with other names are skipped. If a name appears twice, both are read in turn and
    // the later one overwrites what it sets.
    for (uint32_t i = 0; i < root.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *root.GetChild(i);
        if (child.GetName() == u"skijumper")
        {
            uint32_t vest = 0;
            ReadJumper(child, vest);
            legacyVest = vest;
            sawVest = true;
        }
        else if (child.GetName() == u"jump")
        {
            ReadJump(child);
        }
    }
    // Files without a bib variant get one from the old vest color: 0xFFFFFF00 gives Leader,
    // another color gives Default. An outfit element reports 0 as its vest and so leads to Default
    // as well.
    if (m_bibVariant.empty())
        m_bibVariant = sawVest && legacyVest == kLegacyLeaderVest ? u"Leader" : u"Default";
}

void CMReplay::CheckHillPath(const std::u16string& stored) const
{
    // The hill path becomes a file path on this machine: only a plain name
    // inside the hill folders may come from outside.
    if (!IsSafeHillName(m_hillHash))
        ThrowInvalidFile();
    // With a hash the hill is a custom one and the stored text must be a bare file name. A name
    // that differs from the stored text means there was a backslash in it, so a path is refused
    // here.
    if (!m_hillHash.empty())
    {
        const std::u16string name = AfterLastBackslash(stored);
        if (name.empty() || name != stored || !IsSafeHillName(name))
            ThrowInvalidFile();
        return;
    }
    const std::u16string folder = kBuiltinHillFolder;
    // Without a hash the text must start with the built-in hill folder and end with the extension,
    // both compared exactly, including upper and lower case.
    if (stored.compare(0, folder.size(), folder) != 0 || !EndsWith(stored, kHillExtension))
        ThrowInvalidFile();
    // Cuts the folder and the extension away: "Data Files\Hills\Example.hil" leaves "Example". The
    // two parts cannot overlap, since the folder ends in a backslash and the extension has none,
    // so the length does not go below zero.
    const std::u16string name = stored.substr(
        folder.size(), stored.size() - folder.size() - std::char_traits<char16_t>::length(kHillExtension));
    if (name.empty() || !IsSafeHillName(name))
        ThrowInvalidFile();
}

void CMReplay::ReadRoot(const CMXmlElement& root)
{
    m_playVersion = root.GetAttributeOrDefault(u"play-version", u"HVR4-1.0.0");
    const std::u16string storedHill = root.GetAttribute(u"hillfile");
    // The hash must be read before CheckHillPath runs, because it decides which of the two path
    // rules applies.
    m_hillHash = root.GetAttributeOrDefault(u"hash", u"");
    CheckHillPath(storedHill);
    // The checked name of a custom hill is turned into a path in the user's hill folder. BuildXml
    // takes the folder off again, so no local path ends up in a file.
    m_hillFile = m_hillHash.empty() ? storedHill : GetUserFilePath(kCustomHillsFolder, storedHill);
    m_gameVersion = root.GetAttribute(u"gameversion");
    m_localRecord = TextToFloat(root.GetAttribute(u"lhillrecord"));
    m_globalRecord = TextToFloat(root.GetAttribute(u"ghillrecord"));
    m_personalRecord = TextToFloat(root.GetAttributeOrDefault(u"phillrecord", u"0.0"));
    m_length = TextToFloat(root.GetAttribute(u"length"));
    m_points = TextToFloat(root.GetAttribute(u"Points"));
    m_windCompensation = ReadBooleanAttributeOr(root, u"windcompensation", false);
    m_gateCompensation = ReadBooleanAttributeOr(root, u"gatecompensation", false);
    m_windFactorHead = ReadFloatAttributeOr(root, u"windfactorhead", 0.0f);
    m_windFactorTail = ReadFloatAttributeOr(root, u"windfactortail", 0.0f);
    m_gateFactor = ReadFloatAttributeOr(root, u"gatefactor", 0.0f);
    m_date = root.GetAttribute(u"date");
    m_snowiness = TextToFloat(root.GetAttribute(u"snowiness"));
    // A full game date wins when there is one; older files carry just a day of the year.
    if (root.HasAttribute(u"gamedate"))
    {
        const CMDate date = CMDate::Parse(root.GetAttribute(u"gamedate"));
        m_year = static_cast<int32_t>(date.GetYear());
        m_month = static_cast<int32_t>(date.GetMonth());
        m_day = static_cast<int32_t>(date.GetDay());
    }
    else
    {
        // The month table knows days 1 to 365 only.
        uint32_t dayOfYear = TextToUnsigned(root.GetAttribute(u"dayofyear"));
        // Values outside the table move to its nearest end: 0 becomes day 1 and 366 becomes day
        // 365.
        dayOfYear = dayOfYear < 1 ? 1 : (dayOfYear > 365 ? 365 : dayOfYear);
        const CMMonthAndDay monthAndDay(dayOfYear);
        // The old form has no year, so a fixed one is used. 2011 is not a leap year, which fits a
        // table of 365 days.
        m_year = 2011;
        m_month = static_cast<int32_t>(monthAndDay.GetMonth());
        m_day = static_cast<int32_t>(monthAndDay.GetDay());
    }
    m_timeOfDay = TextToFloat(root.GetAttribute(u"time"));
    m_turbidity = TextToFloat(root.GetAttribute(u"turbidity"));
    m_precipitation = TextToFloat(root.GetAttribute(u"precipitation"));
    // The fraction is cut off before the range test, so -0.5 becomes zero and passes, while -1 is
    // refused.
    const float startLight = std::trunc(TextToFloat(root.GetAttribute(u"startlighttime")));
    // A value the 32-bit time cannot hold would be undefined when converted;
    // 4294967295 itself reads as the float 2^32.
    if (!(startLight >= 0.0f && startLight <= 4294967296.0f))
        throw CMExceptionInvalidData();
    m_startLightTime = startLight >= 4294967296.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(startLight);
    m_judgeSeed = TextToUnsigned(root.GetAttribute(u"judgeseed"));
    m_gate = TextToUnsigned(root.GetAttributeOrDefault(u"gate", u"0"));
    m_baseGate = ReadDwordAttributeOr(root, u"basegate", 0);
    m_juryGate = ReadDwordAttributeOr(root, u"jurygate", 0);
    m_personalBest = TextToBoolean(root.GetAttributeOrDefault(u"pb", u"false"));
    // The default of -1 marks a missing cloudiness; the end of this method replaces a negative
    // value with a generated one.
    m_cloudiness = TextToFloat(root.GetAttributeOrDefault(u"cloudiness", u"-1"));
    m_playable = IsOneOf(m_playVersion, kPlayableVersions, std::size(kPlayableVersions));
    if (m_cloudiness < 0.0f)
    {
        // Older files: a cloudiness that is the same on every read of the file.
        CMRandom random(false);
        random.Seed(m_judgeSeed);
        // Precipitation raises the lower bound, so a wet day cannot come out clear: 0.5 gives (0.5
        // + 1) x 0.5 = 0.75 and a cloudiness from 0.75 to 1. A dry day draws from 0 to 1. The
        // judge seed and precipitation must have been read by now.
        const float lower = m_precipitation > 0.0f ? (m_precipitation + 1.0f) * 0.5f : 0.0f;
        m_cloudiness = random.Uniform(lower, 1.0f);
    }
}

// Besides filling the members, this reports the old vest color to ReadXml through legacyVest,
// which stays as the caller set it when there is neither an outfit nor a colors element.
void CMReplay::ReadJumper(const CMXmlElement& element, uint32_t& legacyVest)
{
    m_jumperName = element.GetAttribute(u"name");
    m_country = element.GetAttribute(u"country");
    m_player = element.GetAttribute(u"player");
    m_bibNumber = TextToUnsigned(element.GetAttributeOrDefault(u"bibnumber", u"0"));
    m_member = TextToUnsigned(element.GetAttributeOrDefault(u"member", u"0"));
    m_bibName = element.GetAttributeOrDefault(u"bibname", u"Default");
    m_bibVariant = element.GetAttributeOrDefault(u"bibvariant", u"");
    m_bibCup = element.GetAttributeOrDefault(u"bibcup", u"");
    m_leaderBib = element.GetAttributeOrDefault(u"leaderbib", u"");
    m_customBib = ReadBooleanAttributeOr(element, u"custombib", false);
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *element.GetChild(i);
        if (child.GetName() == u"outfit")
        {
            m_outfit.Read(child);
            // An outfit element has no old vest color, so this clears one left by a colors element
            // before it. Of the two kinds, the last in the file decides.
            legacyVest = 0;
        }
        else if (child.GetName() == u"colors")
        {
            m_outfit.ReadLegacyColors(child);
            // A missing vest reads as 0xffffffff, which differs from the leader's color and so
            // does not make a leader.
            legacyVest = TextToUnsigned(child.GetAttributeOrDefault(u"vest", u"0xffffffff"));
        }
    }
}

void CMReplay::ReadJump(const CMXmlElement& element)
{
    m_jumpSeed = TextToUnsigned(element.GetAttribute(u"seed"));
    m_jumpTime = TextToUnsigned(element.GetAttribute(u"time"));
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *element.GetChild(i);
        if (child.GetName() == u"wind")
        {
            m_windSeed = TextToUnsigned(child.GetAttribute(u"seed"));
            const float xt = TextToFloatExp(child.GetAttribute(u"xt"));
            const float zt = TextToFloatExp(child.GetAttribute(u"zt"));
            const float x0 = TextToFloatExp(child.GetAttribute(u"x0"));
            const float z0 = TextToFloatExp(child.GetAttribute(u"z0"));
            // The file holds just the x and z parts of the wind, so y is zero for both the target
            // and the start.
            m_windTarget = CMVector3(xt, 0.0f, zt);
            m_windStart = CMVector3(x0, 0.0f, z0);
        }
        else if (child.GetName() == u"control")
        {
            // A control element replaces the frames held so far instead of adding to them.
            m_frames.clear();
            CMByteBuffer bytes;
            const uint32_t n = Base64Decode(child.GetAttribute(u"data"), bytes);
            m_frames.reserve(n / 2);
            // Two bytes make a frame, low byte first: 0xAD and 0xFD give 0xFDAD. An odd byte at
            // the end is dropped, so 5 bytes give 2 frames, and testing k + 1 instead of n - 1
            // keeps an empty block from wrapping around.
            for (uint32_t k = 0; k + 1 < n; k += 2)
                m_frames.push_back(static_cast<uint16_t>(bytes[k] | (bytes[k + 1] << 8)));
        }
    }
}

// The names and number forms here must match what ReadRoot, ReadJumper and ReadJump expect. The
// current format version is written even if the replay came from an older format, while the play
// version is passed through, as it tells whether the jump can be replayed.
std::unique_ptr<CMXmlElement> CMReplay::BuildXml() const
{
    auto root = std::make_unique<CMXmlElement>();
    root->SetName(u"replay");
    root->AddAttribute(u"version", kFormatVersion);
    root->AddAttribute(u"play-version", m_playVersion);
    // A custom hill is stored by bare name, the form CheckHillPath demands when there is a hash; a
    // built-in hill keeps its folder.
    root->AddAttribute(u"hillfile", m_hillHash.empty() ? m_hillFile : AfterLastBackslash(m_hillFile));
    if (!m_hillHash.empty())
        root->AddAttribute(u"hash", m_hillHash);
    root->AddAttribute(u"gameversion", m_gameVersion);
    // Records and results keep two decimals, so a value with more digits comes back rounded after
    // saving and loading.
    root->AddAttribute(u"lhillrecord", FloatToText(m_localRecord, 2));
    root->AddAttribute(u"ghillrecord", FloatToText(m_globalRecord, 2));
    root->AddAttribute(u"phillrecord", FloatToText(m_personalRecord, 2));
    root->AddAttribute(u"length", FloatToText(m_length, 2));
    root->AddAttribute(u"Points", FloatToText(m_points, 2));
    root->AddAttribute(u"windcompensation", BooleanToText(m_windCompensation));
    root->AddAttribute(u"gatecompensation", BooleanToText(m_gateCompensation));
    root->AddAttribute(u"windfactorhead", FloatToText(m_windFactorHead, 2));
    root->AddAttribute(u"windfactortail", FloatToText(m_windFactorTail, 2));
    root->AddAttribute(u"gatefactor", FloatToText(m_gateFactor, 2));
    root->AddAttribute(u"date", m_date);
    root->AddAttribute(u"snowiness", FloatToTextExp(m_snowiness, 8));
    // A fixed filler: ReadRoot uses gamedate whenever it is present, and it is written next.
    root->AddAttribute(u"dayofyear", u"1");
    root->AddAttribute(u"gamedate", CMDate(static_cast<uint32_t>(m_year), static_cast<uint32_t>(m_month),
                                           static_cast<uint32_t>(m_day))
                                        .ToText());
    root->AddAttribute(u"time", FloatToTextExp(m_timeOfDay, 8));
    root->AddAttribute(u"turbidity", FloatToTextExp(m_turbidity, 8));
    root->AddAttribute(u"precipitation", FloatToTextExp(m_precipitation, 8));
    root->AddAttribute(u"cloudiness", FloatToTextExp(m_cloudiness, 8));
    root->AddAttribute(u"startlighttime", UnsignedToText(m_startLightTime));
    root->AddAttribute(u"judgeseed", UnsignedToText(m_judgeSeed));
    root->AddAttribute(u"gate", UnsignedToText(m_gate));
    root->AddAttribute(u"basegate", UnsignedToText(m_baseGate));
    root->AddAttribute(u"jurygate", UnsignedToText(m_juryGate));
    root->AddAttribute(u"pb", BooleanToText(m_personalBest));

    CMXmlElement* jumper = root->CreateChild();
    jumper->SetName(u"skijumper");
    jumper->AddAttribute(u"name", m_jumperName);
    jumper->AddAttribute(u"country", m_country);
    jumper->AddAttribute(u"player", m_player);
    jumper->AddAttribute(u"bibnumber", UnsignedToText(m_bibNumber));
    jumper->AddAttribute(u"member", UnsignedToText(m_member));
    jumper->AddAttribute(u"bibname", m_bibName);
    // By now this holds the variant that ReadXml worked out from an old vest color, so a leader
    // from an old file stays one although the old colors element is not written back.
    jumper->AddAttribute(u"bibvariant", m_bibVariant);
    jumper->AddAttribute(u"custombib", BooleanToText(m_customBib));
    jumper->AddAttribute(u"bibcup", m_bibCup);
    jumper->AddAttribute(u"leaderbib", m_leaderBib);
    jumper->AppendChild(m_outfit.Write());

    CMXmlElement* jump = root->CreateChild();
    jump->SetName(u"jump");
    jump->AddAttribute(u"seed", UnsignedToText(m_jumpSeed));
    jump->AddAttribute(u"time", UnsignedToText(m_jumpTime));
    CMXmlElement* wind = jump->CreateChild();
    wind->SetName(u"wind");
    wind->AddAttribute(u"seed", UnsignedToText(m_windSeed));
    wind->AddAttribute(u"xt", FloatToTextExp(m_windTarget.x, 8));
    wind->AddAttribute(u"zt", FloatToTextExp(m_windTarget.z, 8));
    wind->AddAttribute(u"x0", FloatToTextExp(m_windStart.x, 8));
    wind->AddAttribute(u"z0", FloatToTextExp(m_windStart.z, 8));
    CMXmlElement* control = jump->CreateChild();
    control->SetName(u"control");
    std::vector<uint8_t> bytes;
    bytes.reserve(m_frames.size() * 2);
    // Low byte first, the order ReadJump puts together again. Writing the bytes one by one keeps
    // the file the same whatever the machine's own byte order.
    for (const uint16_t frame : m_frames)
    {
        bytes.push_back(static_cast<uint8_t>(frame & 0xFFu));
        bytes.push_back(static_cast<uint8_t>(frame >> 8));
    }
    control->AddAttribute(u"data", Base64Encode(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return root;
}

uint32_t CMReplay::Write(const std::u16string* path, CMByteBuffer* copy) const
{
    const std::unique_ptr<CMXmlElement> root = BuildXml();
    // The key is the one the readers use and does not depend on the path, so the same bytes can be
    // loaded from another place or through LoadFromMemory.
    CMScrambledFileWriter writer(ReplayKeyText());
    // A null path is passed on as an empty string and the copy pointer goes through as it is. The
    // return value is that of SaveXmlFile.
    return SaveXmlFile(writer, *root, path != nullptr ? *path : std::u16string(), copy);
}
