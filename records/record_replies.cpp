/*
 * Reads the statistics server's record replies into plain structures and writes the request lines
 * that record screens share. A caller first takes the status word with ReadRecordReplyWord; the
 * two reply readers then split the rest of the same reader into lines of fields. Fixed line
 * numbers hold the echoed filters and names, and the remaining lines are one record each. The
 * small helpers check each index before use, so a reply that is too short ends in
 * CMExceptionInvalidData and no half-read result is returned.
 */
#include "records/record_replies.h"

#include "core/byte_reader.h"
#include "core/exception.h"
#include "core/file_list.h"
#include "core/text_conversion.h"
#include "engine/net/server_requests.h"
#include "engine/net/server_settings.h"
#include "hill/hill_catalogue.h"

namespace
{

using Lines = std::vector<std::vector<std::string>>;

const std::string& Field(const Lines& lines, size_t line, size_t field)
{
    // The line is checked first, since the second test already indexes it.
    if (line >= lines.size() || field >= lines[line].size())
        throw CMExceptionInvalidData();
    return lines[line][field];
}

// The rest of a line's fields joined again by tabs (a list line).
std::string WholeLine(const Lines& lines, size_t line)
{
    if (line >= lines.size())
        throw CMExceptionInvalidData();
    std::string text;
    // Empty fields keep their tabs: "a", "" and "b" give "a", two tabs and "b".
    for (size_t k = 0; k < lines[line].size(); ++k)
        text += (k == 0 ? "" : "\t") + lines[line][k];
    return text;
}

std::u16string Text(const std::string& field)
{
    return Utf8ToWide(field);
}

// A number field where an empty field means 0.
uint32_t OptionalNumber(const std::string& field)
{
    // The empty field is caught here so that it never reaches ReadServerNumber.
    return field.empty() ? 0 : ReadServerNumber(field);
}

} // namespace

std::string ReadRecordReplyWord(uint32_t status, CMByteReader& reader)
{
    // The body is left unread, and the empty word then maps to the bad reply key in
    // GetRecordFailureKey.
    if (status != 200)
        return {};
    return reader.ReadToken("\n");
}

const char16_t* GetRecordFailureKey(const std::string& word)
{
    if (word == "UPDATE")
        return kServerKeyTooOld;
    if (word == "AUTH")
        return kServerKeyRefused;
    return kServerKeyBadReply;
}

CMRecordQueryEcho ReadRecordEcho(const Lines& lines, std::u16string& countries)
{
    CMRecordQueryEcho echo;
    echo.source = ReadServerNumber(Field(lines, 0, 0));
    echo.period = ReadServerNumber(Field(lines, 1, 0));
    echo.currentOrPrevious = ReadServerNumber(Field(lines, 2, 0));
    // The country and the country list are taken as whole lines, so tabs within them survive.
    echo.country = Text(WholeLine(lines, 3));
    countries = Text(WholeLine(lines, 4));
    return echo;
}

CMHistoryReply ReadHistoryReply(CMByteReader& reader)
{
    const Lines lines = ReadServerDataLines(reader);
    CMHistoryReply reply;
    reply.echo = ReadRecordEcho(lines, reply.countries);
    reply.hillKey = Text(WholeLine(lines, 5));
    for (size_t k = 6; k < lines.size(); ++k)
    {
        const auto& fields = lines[k];
        // Empty fields count too. One line of another size rejects the whole reply, not just that
        // record.
        if (fields.size() != 7)
            throw CMExceptionInvalidData();
        CMHistoryReplyLine line;
        line.position = Text(fields[0]);
        line.name = Text(fields[1]);
        line.suffix = Text(fields[2]);
        line.country = Text(fields[3]);
        line.date = Text(fields[4]);
        line.length = Text(fields[5]);
        line.replayId = OptionalNumber(fields[6]);
        reply.lines.push_back(std::move(line));
    }
    return reply;
}

CMPlayerReply ReadPlayerReply(CMByteReader& reader)
{
    const Lines lines = ReadServerDataLines(reader);
    CMPlayerReply reply;
    reply.echo.source = ReadServerNumber(Field(lines, 0, 0));
    reply.echo.period = ReadServerNumber(Field(lines, 1, 0));
    reply.echo.currentOrPrevious = ReadServerNumber(Field(lines, 2, 0));
    reply.name = Text(Field(lines, 3, 0));
    // The second field of the name line is required: a line without it throws.
    reply.second = Text(Field(lines, 3, 1));
    // Four lines come before the records, against six in a history reply.
    for (size_t k = 4; k < lines.size(); ++k)
    {
        const auto& fields = lines[k];
        if (fields.size() != 5)
            throw CMExceptionInvalidData();
        CMPlayerReplyLine line;
        line.hillKey = Text(fields[0]);
        line.date = Text(fields[1]);
        // The unit is added here, so "120.5" is kept as "120.5 m" and screens show the text as it
        // is. History lengths stay as sent.
        line.length = Text(fields[2]) + u" m";
        // Read to check it is a number; the tables do not show it.
        ReadServerNumber(fields[3]);
        line.replayId = OptionalNumber(fields[4]);
        reply.lines.push_back(std::move(line));
    }
    return reply;
}

void AddRecordRequestHead(CMServerRequestBody& body)
{
    const CMServerSettings& settings = GetServerSettings();
    body.AddLine(kClientIdentifier);
    body.AddLine(settings.clientIdentity1);
    body.AddLine(settings.clientIdentity2);
}

void AddCustomHillPrefixes(CMServerRequestBody& body, const CMFileList& customHills,
                           const CMHillCatalogue& catalogue)
{
    for (uint32_t k = 0; k < customHills.GetCount(); ++k)
    {
        // A file the catalogue does not know adds no line, so the lines sent can be fewer than the
        // files. An identity shorter than four characters is sent whole.
        if (const std::u16string* id = catalogue.GetIdByFile(customHills.GetName(k)))
            body.AddLine(WideToUtf8(id->substr(0, 4)));
    }
}

const char* GetSourceWord(uint32_t source)
{
    return source == 1 ? "online" : "offline";
}
