#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CMByteReader;
class CMFileList;
class CMHillCatalogue;
class CMServerRequestBody;

// The statistics server's record tables: the request lines the record
// screens share and the readers of their replies. Every reader takes the
// whole reply (after its first line) into a temporary before a screen
// changes anything: a line it cannot read throws CMExceptionInvalidData, a
// reply over the bounds of ReadServerDataLines too.

// The echoed filters of a records reply.
struct CMRecordQueryEcho
{
    uint32_t source = 0;
    uint32_t period = 0;
    uint32_t currentOrPrevious = 0;
    std::u16string country;
};

// One line of a one-hill ("/download-hillrecords/") reply.
struct CMHistoryReplyLine
{
    std::u16string position;
    std::u16string name;
    std::u16string suffix;
    std::u16string country;
    std::u16string date;
    std::u16string length;
    uint32_t replayId = 0;
};

struct CMHistoryReply
{
    CMRecordQueryEcho echo;
    std::u16string countries;
    std::u16string hillKey;
    std::vector<CMHistoryReplyLine> lines;
};

// One record of a player ("/download-player/") reply.
struct CMPlayerReplyLine
{
    std::u16string hillKey;
    std::u16string date;
    std::u16string length;
    uint32_t replayId = 0;
};

struct CMPlayerReply
{
    CMRecordQueryEcho echo;
    std::u16string name;
    std::u16string second;
    std::vector<CMPlayerReplyLine> lines;
};

// The paths of a record submission: the check that comes first, then the
// records themselves.
inline constexpr const char* kPresubmitPath = "/presubmit-hillrecords/";
inline constexpr const char* kSubmitPath = "/submit-hillrecords/";

// The first line of a reply, as sent ("" for a status other than 200).
std::string ReadRecordReplyWord(uint32_t status, CMByteReader& reader);
// The failure key of a word other than "OK": GHR022, GHR023 or GHR021.
const char16_t* GetRecordFailureKey(const std::string& word);

// The echo lines (source, period, current-or-previous, country) and the
// country list of a records reply; the reader stands after them.
CMRecordQueryEcho ReadRecordEcho(const std::vector<std::vector<std::string>>& lines, std::u16string& countries);
CMHistoryReply ReadHistoryReply(CMByteReader& reader);
CMPlayerReply ReadPlayerReply(CMByteReader& reader);

// The request lines every record request starts with: the client identifier
// and the two identity values of the server settings.
void AddRecordRequestHead(CMServerRequestBody& body);
// One line per custom hill file (list order) that the catalogue knows: the
// first four characters of its identity.
void AddCustomHillPrefixes(CMServerRequestBody& body, const CMFileList& customHills,
                           const CMHillCatalogue& catalogue);
// "online" for source 1, else "offline".
const char* GetSourceWord(uint32_t source);
