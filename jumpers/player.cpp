/*
 * Keeps one player's settings, personal hill records and jump statistics, and carries them to and
 * from an XML tree. Load reads the tree into a second CMPlayer through ReadDocument, then copies
 * the settings over and swaps the two maps in; Save and SaveAs go the other way through
 * WriteDocument. Records and statistics sit in separate maps keyed by hill id, and an entry is
 * made when something is first stored for its hill. Cameras are numbered 0 to 11, and a number
 * from outside is checked against kCameraCount before it indexes the array.
 */
#include "jumpers/player.h"

#include <cmath>

#include "core/exception.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "core/xml_file.h"
#include "hill/record_file_support.h"
#include "jumpers/jumper_files.h"

namespace
{

// ReadDocument refuses a version that is not listed here. WriteDocument stamps files with
// kVersion, so that entry must stay for a saved profile to load again.
const char16_t* const kAcceptedPlayerVersions[] = {u"HVR4-Beta-1", u"HVR4-Beta-2", u"HVR4-1.0.0",
                                                   CMPlayer::kVersion};
// Versions from which personal records and statistics are read; older files
// held records of another kind.
const char16_t* const kRecordVersions[] = {u"HVR4-1.0.0", CMPlayer::kVersion};

// Also the fallback when a file names a camera out of range. Numbering starts at 0, so 1 is the
// second camera.
constexpr uint32_t kDefaultCamera = 1;
constexpr float kDefaultMouseSensitivity = 3.0f;

// floor(value + 0.5) as a counter increment; a negative or not-a-number value
// adds nothing and a huge one the most a counter takes, instead of an
// undefined conversion.
uint32_t RoundedIncrement(float value)
{
    // Halves go up: 250.5 becomes 251, while 250.4 becomes 250.
    const float rounded = std::floor(value + 0.5f);
    // The negated form matters: comparisons with not-a-number are false, so `rounded <= 0` would
    // let one through to the cast.
    if (!(rounded > 0.0f))
        return 0;
    // The bound is 2^32, which a float holds exactly; 4294967295 would itself round up to it. The
    // next float below is 4294967040, which still fits the counter.
    if (rounded >= 4294967296.0f)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(rounded);
}

// Only the key is looked at, so one template serves both maps. The key is compared with its marker
// still on, so `present` must hold marked ids too. Built-in hills are not reported, whatever the
// set holds.
template <typename Map> bool HasMissingCustom(const Map& map, const CMPlayer::HillIdSet& present)
{
    for (const auto& entry : map)
    {
        if (HasCustomMarker(entry.first) && present.count(entry.first) == 0)
            return true;
    }
    return false;
}

// Uses the same test as HasMissingCustom, which therefore returns false for the same set
// afterwards.
template <typename Map> void RemoveMissingCustom(Map& map, const CMPlayer::HillIdSet& present)
{
    // No increment in the loop head: erase invalidates the iterator and returns the one to go on
    // with.
    for (auto it = map.begin(); it != map.end();)
    {
        if (HasCustomMarker(it->first) && present.count(it->first) == 0)
            it = map.erase(it);
        else
            ++it;
    }
}

void AddFloat(CMXmlElement& element, const char16_t* name, float value)
{
    element.AddAttribute(name, FloatToText(value, 2));
}

} // namespace

// The member initialisers alone would not do, since the third camera's default differs from a
// plain CMCameraView.
CMPlayer::CMPlayer()
{
    SetDefaults();
}

// Takes any number without indexing anything, which lets GetView fall back on it for a camera out
// of range.
CMCameraView CMPlayer::DefaultView(uint32_t camera)
{
    CMCameraView view;
    // The third camera looks down on the jumper.
    if (camera == 2)
        view.beta = 0.25f;
    return view;
}

void CMPlayer::SetDefaults()
{
    m_filePath.clear();
    m_camera = kDefaultCamera;
    for (uint32_t camera = 0; camera < kCameraCount; ++camera)
        m_cameras[camera] = DefaultView(camera);
    m_mouseSensitivity = kDefaultMouseSensitivity;
    m_autoSubmit = false;
    m_records.clear();
}

// Returns a copy, so changing the result leaves the profile as it was; the setters go through
// SetView instead.
CMCameraView CMPlayer::GetView(uint32_t camera) const
{
    return camera < kCameraCount ? m_cameras[camera] : DefaultView(camera);
}

void CMPlayer::SetCamera(uint32_t index)
{
    // The jump view has twelve cameras; another index would name none.
    if (index < kCameraCount)
        m_camera = index;
}

bool CMPlayer::SetHillRecord(const std::u16string& hillId, const std::u16string& date, float length,
                             const std::u16string& auth, const std::u16string& replayName,
                             const std::u16string& replayAuth, bool force)
{
    // For an unknown hill operator[] inserts a null pointer, so the null test below detects a
    // first record, which is stored whatever its length. The reference puts the new object
    // straight into the map.
    CMCountedPtr<CMPersonalHillRecord>& record = m_records[hillId];
    // With 120.5 stored and no force, another 120.5 is refused and 121 replaces it. A not-a-number
    // length is refused as well.
    if (!record)
        record = CMCountedPtr<CMPersonalHillRecord>(new CMPersonalHillRecord());
    else if (!force && !(length > record->GetLength()))
        return false;
    record->Set(date, length, auth, replayName, replayAuth);
    return true;
}

// Uses find, not operator[], because a lookup must not leave a null entry that WriteDocument would
// dereference. The map keeps the record, so don't hold the pointer past its removal.
CMPersonalHillRecord* CMPlayer::FindHillRecord(const std::u16string& hillId) const
{
    const auto found = m_records.find(hillId);
    return found != m_records.end() ? found->second.Get() : nullptr;
}

void CMPlayer::RemoveHillRecord(const std::u16string& hillId)
{
    m_records.erase(hillId);
}

bool CMPlayer::HasMissingCustomHillRecords(const HillIdSet& present) const
{
    return HasMissingCustom(m_records, present);
}

void CMPlayer::RemoveMissingCustomHillRecords(const HillIdSet& present)
{
    RemoveMissingCustom(m_records, present);
}

void CMPlayer::AddJumpStatistics(const std::u16string& hillId, bool fromJuryGate, float distance, float style,
                                 bool fell)
{
    CMCountedPtr<CMHillStatistics>& entry = m_statistics[hillId];
    if (!entry)
        entry = CMCountedPtr<CMHillStatistics>(new CMHillStatistics());
    CMHillStatistics& statistics = *entry;
    statistics.SetJumps(statistics.GetJumps() + 1);
    // The sums below grow only together with the counted jumps, so dividing one by the other gives
    // an average that jumps from other gates don't distort.
    if (!fromJuryGate)
        return;
    statistics.SetCountedJumps(statistics.GetCountedJumps() + 1);
    // Hundredths keep the sum whole: 123.5 adds 12350.
    statistics.SetLengthSum(statistics.GetLengthSum() + RoundedIncrement(distance * 100.0f));
    // Doubling makes half points whole: a style of 57.5 adds 115.
    statistics.SetStyleSum(statistics.GetStyleSum() + RoundedIncrement(style * 2.0f));
    if (fell)
        statistics.SetFalls(statistics.GetFalls() + 1);
}

CMHillStatistics* CMPlayer::FindStatistics(const std::u16string& hillId) const
{
    const auto found = m_statistics.find(hillId);
    return found != m_statistics.end() ? found->second.Get() : nullptr;
}

bool CMPlayer::HasMissingCustomHillStatistics(const HillIdSet& present) const
{
    return HasMissingCustom(m_statistics, present);
}

void CMPlayer::RemoveMissingCustomHillStatistics(const HillIdSet& present)
{
    RemoveMissingCustom(m_statistics, present);
}

// Load passes the settings through here twice, out to the temporary and back. A new setting read
// by ReadDocument must be copied here too, or its loaded value is lost.
void CMPlayer::CopySettingsFrom(const CMPlayer& other)
{
    m_filePath = other.m_filePath;
    m_name = other.m_name;
    m_password = other.m_password;
    m_camera = other.m_camera;
    for (uint32_t camera = 0; camera < kCameraCount; ++camera)
        m_cameras[camera] = other.m_cameras[camera];
    m_mouseSensitivity = other.m_mouseSensitivity;
    m_autoSubmit = other.m_autoSubmit;
}

void CMPlayer::Load(const std::u16string& path)
{
    // Read into a copy without records and statistics, taken only once the
    // whole file was read: a failed load must not leave a half-read profile
    // that a later Save would write over the file.
    CMPlayer loaded;
    // ReadDocument sets only the cameras the file has an element for; starting from the current
    // settings, the others keep their present view.
    loaded.CopySettingsFrom(*this);
    loaded.m_filePath = path;
    loaded.ReadDocument(*jumper_files::LoadDocument(record_file::UserFileReader(), path), path);
    CopySettingsFrom(loaded);
    // The temporary's maps hold only what the file gave, so the old entries are replaced, not
    // merged. After a file of a beta version both maps are empty.
    m_records.swap(loaded.m_records);
    m_statistics.swap(loaded.m_statistics);
}

void CMPlayer::ReadDocument(const CMXmlElement& root, const std::u16string& path)
{
    if (root.GetName() != u"player")
        throw CMExceptionInvalidFile(PathForMessage(path));
    const std::u16string version = root.GetAttribute(u"version");
    if (!jumper_files::IsListedVersion(version, kAcceptedPlayerVersions))
        throw CMExceptionInvalidVersion(PathForMessage(path));
    m_name = root.GetAttribute(u"name");
    m_password = root.GetAttribute(u"password");
    const uint32_t camera = TextToUnsigned(root.GetAttribute(u"camera"));
    // The jump view has twelve cameras; another number names none of them.
    m_camera = camera < kCameraCount ? camera : kDefaultCamera;
    m_mouseSensitivity = TextToFloat(root.GetAttribute(u"mouse"));
    m_autoSubmit = TextToBoolean(root.GetAttribute(u"autosubmit"));

    const bool withRecords = jumper_files::IsListedVersion(version, kRecordVersions);
    // Children are matched by name, so their order is free and unknown ones are passed over.
    for (uint32_t i = 0; i < root.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *root.GetChild(i);
        const std::u16string& name = child.GetName();
        if (name == u"hillrecord" && withRecords)
        {
            // Without force, the longer of two records for one hill stays, and the first of two
            // equal ones.
            SetHillRecord(child.GetAttribute(u"hill"), child.GetAttribute(u"date"),
                          TextToFloat(child.GetAttribute(u"length")), child.GetAttribute(u"auth"),
                          child.GetAttribute(u"replayname"), child.GetAttribute(u"replayauth"), false);
        }
        else if (name == u"statistics" && withRecords)
        {
            CMCountedPtr<CMHillStatistics> statistics(new CMHillStatistics());
            const std::u16string hill = child.GetAttribute(u"hill");
            statistics->SetJumps(TextToUnsigned(child.GetAttribute(u"jumps")));
            statistics->SetCountedJumps(TextToUnsigned(child.GetAttribute(u"avg-jumps")));
            statistics->SetFalls(TextToUnsigned(child.GetAttribute(u"falls")));
            statistics->SetLengthSum(TextToUnsigned(child.GetAttribute(u"length")));
            statistics->SetStyleSum(TextToUnsigned(child.GetAttribute(u"style")));
            // emplace leaves an existing entry alone, so the first statistics element for a hill
            // counts.
            m_statistics.emplace(hill, statistics);
        }
        else if (name == u"camerazoom")
            ReadCameraZoom(child);
    }
}

void CMPlayer::ReadCameraZoom(const CMXmlElement& element)
{
    const uint32_t camera = TextToUnsigned(element.GetAttribute(u"camera"));
    // A camera number of 12 or more skips just this element; the rest of the file is still read.
    if (camera >= kCameraCount)
        return;
    m_cameras[camera] = ReadCameraView(element);
}

// The counterpart of ReadDocument: a name changed here must change there too. The maps are sorted,
// so elements come out in order of hill id.
std::unique_ptr<CMXmlElement> CMPlayer::WriteDocument() const
{
    auto root = std::make_unique<CMXmlElement>();
    root->SetName(u"player");
    root->AddAttribute(u"version", kVersion);
    root->AddAttribute(u"name", m_name);
    root->AddAttribute(u"password", m_password);
    AddFloat(*root, u"mouse", m_mouseSensitivity);
    root->AddAttribute(u"camera", UnsignedToText(m_camera));
    root->AddAttribute(u"autosubmit", BooleanToText(m_autoSubmit));
    for (const auto& [hill, record] : m_records)
    {
        CMXmlElement* element = root->CreateChild();
        element->SetName(u"hillrecord");
        element->AddAttribute(u"hill", hill);
        element->AddAttribute(u"date", record->GetDate());
        AddFloat(*element, u"length", record->GetLength());
        element->AddAttribute(u"auth", record->GetAuth());
        element->AddAttribute(u"replayname", record->GetReplayName());
        element->AddAttribute(u"replayauth", record->GetReplayAuth());
    }
    for (const auto& [hill, statistics] : m_statistics)
    {
        CMXmlElement* element = root->CreateChild();
        element->SetName(u"statistics");
        element->AddAttribute(u"hill", hill);
        element->AddAttribute(u"jumps", UnsignedToText(statistics->GetJumps()));
        element->AddAttribute(u"avg-jumps", UnsignedToText(statistics->GetCountedJumps()));
        element->AddAttribute(u"falls", UnsignedToText(statistics->GetFalls()));
        element->AddAttribute(u"length", UnsignedToText(statistics->GetLengthSum()));
        element->AddAttribute(u"style", UnsignedToText(statistics->GetStyleSum()));
    }
    // Cameras at their default view are written too, so loading a saved file sets all twelve and
    // none keeps its earlier view.
    for (uint32_t camera = 0; camera < kCameraCount; ++camera)
    {
        CMXmlElement* element = root->CreateChild();
        element->SetName(u"camerazoom");
        element->AddAttribute(u"camera", UnsignedToText(camera));
        AddCameraViewAttributes(*element, m_cameras[camera]);
    }
    return root;
}

void CMPlayer::SaveAs(const std::u16string& path)
{
    // Set before writing, so after a failed write the profile already has the new path and a later
    // Save goes there.
    m_filePath = path;
    // The file holds the password in the clear inside its protection.
    CMUserFileWriter writer = record_file::UserFileWriter();
    writer.SetOwnerOnly(true);
    SaveXmlFile(writer, *WriteDocument(), path);
}

void CMPlayer::Save()
{
    // A copy, because SaveAs takes its path by reference and assigns m_filePath; passing the
    // member would alias the two.
    const std::u16string path = m_filePath;
    SaveAs(path);
}

// Loading into a fresh profile means cameras the file leaves out get their default views.
std::unique_ptr<CMPlayer> LoadPlayerFile(const std::u16string& path)
{
    auto player = std::make_unique<CMPlayer>();
    player->Load(path);
    return player;
}
