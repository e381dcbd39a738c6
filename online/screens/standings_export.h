#pragma once

#include <cstdint>
#include <string>

class CMChatPanel;
class CMLanguageTable;
class CMOnlineCupBase;
class CMOnlineIndividualCompetition;
class CMOnlineIndividualCup;
class CMOnlineTeamCompetition;
class CMOnlineTeamCup;

// A standings list as the text file the EXPORT buttons write: the whole
// table ("\r\n" lines, columns counted in UTF-16 units) and the part of the
// file name that says what it holds.
struct CMStandingsExport
{
    std::u16string text;
    std::u16string namePart;
};

CMStandingsExport ExportTeamQualification(const CMOnlineTeamCompetition& competition, const CMLanguageTable& texts);
CMStandingsExport ExportIndividualQualification(const CMOnlineIndividualCompetition& competition,
                                                const CMLanguageTable& texts);
CMStandingsExport ExportTeamCompetition(const CMOnlineTeamCompetition& competition, const CMLanguageTable& texts);
CMStandingsExport ExportIndividualCompetition(const CMOnlineIndividualCompetition& competition,
                                              const CMLanguageTable& texts);
CMStandingsExport ExportTeamCupStandings(const CMOnlineTeamCup& cup, const CMLanguageTable& texts);
CMStandingsExport ExportIndividualCupStandings(const CMOnlineIndividualCup& cup, const CMLanguageTable& texts);

// A count of wins, second or third places as the standings show it: "-"
// for none.
std::u16string PlacingCountText(uint32_t count);

// The display name of a nation: its "CC-" text, or the code itself where the
// table has none or the text is too long for a team's name.
std::u16string NationDisplayName(const std::u16string& code, const CMLanguageTable& texts);

// The longest file name (in UTF-8 bytes) the name part may make before
// "[n].txt": a file system takes 255 bytes a name, and a cup name may be
// longer than that.
constexpr uint32_t kMaxExportNameBytes = 255 - 16;

// Cup name, cup label and name part as a valid file name within
// kMaxExportNameBytes once encoded, with ".txt".
std::u16string MakeExportFileName(const CMOnlineCupBase& cup, const std::u16string& namePart);

// Writes the export as a new file of the Stats folder (byte-order mark and
// UTF-8) and reports the file's name in the chat in green. A failed save is
// reported there in red instead and gives false: a missing folder costs a
// line, not the cup.
bool SaveStandingsExport(const CMOnlineCupBase& cup, const CMStandingsExport& standings, const CMLanguageTable& texts,
                         CMChatPanel* chat);
