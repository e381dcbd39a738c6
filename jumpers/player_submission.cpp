// The player's part of the record submission to the statistics server: the
// replay token, the log-in hash, the two request bodies and the reply that
// brings the confirmed records.
#include "jumpers/player.h"

#include "core/big_integer.h"
#include "core/byte_reader.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/md5.h"
#include "core/program_keys.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "hill/hill_catalogue.h"
#include "hill/hill_name.h"
#include "jumpers/jumper_files.h"

namespace
{

// The client line, the same text the HTTP client sends as its user agent.
constexpr char kClientLine[] = "HVR4/1.10.0\n";
constexpr uint32_t kTokenBits = 128;

std::u16string ReplayPath(const std::u16string& name)
{
    return GetUserFilePath(kReplaysFolder, name + u".rpl");
}

std::string Utf8(const std::u16string& text)
{
    return WideToUtf8(text);
}

// The first line of a reply, which must be "OK".
void ExpectOk(CMByteReader& reader)
{
    const std::string status = reader.ReadToken("\n");
    if (status != "OK")
        throw CMExceptionSubmitHR(Utf8ToWide(status));
}

// The hill's display name for a replay title: the built-in hill's own, or
// for a custom hill that of the catalogue's file of its identity (the bare
// identity when there is none) with the identity's first four characters.
std::u16string ReplayHillName(const std::u16string& hillId, const CMHillCatalogue& customHills)
{
    if (!HasCustomMarker(hillId))
        return CMHillName(hillId, false).GetDisplayName();
    const std::u16string id = StripCustomMarker(hillId);
    const std::u16string* file = customHills.FindFileById(id);
    const std::u16string name = file != nullptr ? CMHillName(*file, true).GetDisplayName() : id;
    return name + u" [" + id.substr(0, 4) + u"]";
}

} // namespace

std::string CMPlayer::ComputeReplayToken(const void* bytes, uint32_t length) const
{
    const std::string password = Utf8(m_password);
    CMBigInteger key = ComputeMd5(password.data(), static_cast<uint32_t>(password.size()));
    CMBigInteger digest = ComputeMd5(bytes, length);
    // Each 32-bit word of the data's digest seeds one pass of swaps and
    // flips over the password's digest.
    for (int pass = 0; pass < 4; ++pass)
    {
        const uint32_t seed = digest.GetLow32();
        BigIntegerShiftRight(digest, 32);
        CMModRandom random(false);
        random.Seed(seed);
        for (uint32_t j = 0; j < kTokenBits; ++j)
        {
            const uint32_t e = random.Next() % (j + 1);
            const bool f = key.TestBit(j);
            const bool b = key.TestBit(e);
            // For e == j the second write decides.
            if (random.Next() % 2 == 1)
            {
                key.SetBit(j, !b);
                key.SetBit(e, f);
            }
            else
            {
                key.SetBit(j, b);
                key.SetBit(e, !f);
            }
        }
    }
    const std::u16string text = key.ToHexText();
    return std::string(text.size() < 32 ? 32 - text.size() : 0, '0') + Utf8(text);
}

std::u16string CMPlayer::GetLoginHash() const
{
    if (gProgramKeys == nullptr)
        throw CMExceptionNullPointer();
    const std::string text =
        Utf8(gProgramKeys->GetLoginPrefix() + m_name + gProgramKeys->GetLoginSeparator() + m_password);
    return ComputeMd5Text(text.data(), static_cast<uint32_t>(text.size()));
}

bool CMPlayer::LoadReplay(const CMPersonalHillRecord& record, CMByteBuffer* bytes) const
{
    // The name comes from the player file: it names a file only when it
    // cannot leave the replay folder.
    if (!jumper_files::IsUsableFileName(record.GetReplayName()))
        return false;
    CMByteBuffer replay;
    try
    {
        FileLoad(ReplayPath(record.GetReplayName()), replay);
    }
    catch (const CMException&)
    {
        // A replay that cannot be read proves nothing: as if it were missing.
        return false;
    }
    if (ComputeMd5Text(replay.data(), static_cast<uint32_t>(replay.size())) != record.GetReplayAuth())
        return false;
    if (bytes != nullptr)
        bytes->swap(replay);
    return true;
}

std::string CMPlayer::NameLine() const
{
    // The name is a line of the body; the server must not read part of it as
    // a record.
    if (m_name.find_first_of(u"\r\n") != std::u16string::npos)
        throw CMExceptionInvalidData(u"The player's name holds a line break.");
    return Utf8(m_name) + "\n";
}

std::string CMPlayer::SignBody(const std::string& body) const
{
    return ComputeReplayToken(body.data(), static_cast<uint32_t>(body.size())) + "\n" + body;
}

std::string CMPlayer::BuildPresubmitRequest(const CMHillCatalogue& customHills) const
{
    std::string body = kClientLine + NameLine();
    for (const auto& [hillId, record] : m_records)
    {
        if (HasCustomMarker(hillId) && customHills.FindFileById(StripCustomMarker(hillId)) == nullptr)
            continue;
        if (!LoadReplay(*record, nullptr))
            continue;
        body += Utf8(hillId) + "\t" + FloatToTextNarrow(record->GetLength(), 2) + "\n";
    }
    return SignBody(body);
}

std::string CMPlayer::BuildSubmitRequest(const void* reply, uint32_t length) const
{
    CMByteReader reader(reply, length);
    ExpectOk(reader);
    std::string body = kClientLine + NameLine();
    while (reader.HasMore())
    {
        const std::string hillId = reader.ReadToken("\n");
        const CMPersonalHillRecord* record = FindHillRecord(Utf8ToWide(hillId));
        CMByteBuffer replay;
        if (record == nullptr || !LoadReplay(*record, &replay))
            continue;
        body += hillId + "\t" + Utf8(record->GetDate()) + "\t" + FloatToTextNarrow(record->GetLength(), 2) +
                "\t" + Utf8(record->GetAuth()) + "\t" +
                UnsignedToTextNarrow(static_cast<uint32_t>(replay.size())) + "\n";
        body.append(replay.begin(), replay.end());
    }
    return SignBody(body);
}

void CMPlayer::ApplySubmitReply(const void* reply, uint32_t length, const CMHillCatalogue& customHills)
{
    CMByteReader reader(reply, length);
    ExpectOk(reader);
    while (reader.HasMore())
    {
        const std::u16string hillId = reader.ReadTokenW("\t");
        const std::u16string date = reader.ReadTokenW("\t");
        const float recordLength = TextToFloat(reader.ReadToken("\t").c_str());
        const std::u16string auth = reader.ReadTokenW("\t");
        const uint32_t size = TextToUnsigned(reader.ReadToken("\n").c_str());
        const std::string replay = reader.ReadBytes(size);

        const std::u16string name = EncodeFileName(ReplayHillName(hillId, customHills) + u" - " + m_name);
        // The encoding leaves control characters, which no hill id of the
        // server's holds: such a record is a malformed reply.
        if (!jumper_files::IsUsableFileName(name))
            throw CMExceptionInvalidData();
        const std::u16string path = ReplayPath(name);
        FileSave(path, reinterpret_cast<const uint8_t*>(replay.data()), size);
        SetHillRecord(hillId, date, recordLength, auth, name, ComputeMd5Text(replay.data(), size), true);
    }
}
