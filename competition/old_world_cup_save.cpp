/*
 * Converts one old save document into a season folder by reading its sections in document order
 * into stores in memory and writing these out as separate files. The values of the settings
 * section reach the calendar only when that section stands before the hills. Jumper files are
 * written while the entrants are read and the calendar as soon as its hills are known. The player
 * map, standings, start list and settings follow the last section, because they need what the
 * sections collected.
 */
#include "competition/old_world_cup_save.h"

#include <memory>

#include "competition/individual_cup_standings.h"
#include "competition/nations_cup_standings.h"
#include "competition/ranking_history.h"
#include "competition/season_state.h"
#include "core/date.h"
#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "core/xml_attribute_readers.h"
#include "hill/hill_name.h"
#include "jumpers/jumper_files.h"
#include "jumpers/player_map.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/season_file_support.h"
#include "jumpers/season/start_lists.h"
#include "jumpers/ski_jumper.h"

namespace
{

// The versions a save's root may carry; one that is not listed is refused with
// CMExceptionInvalidVersion.
const char16_t* const kVersions[] = {u"HVR4-Beta-1", u"HVR4-Beta-2", u"HVR4-1.0.0", u"HVR4-1.1.0", u"HVR4-1.3.0",
                                     u"HVR4-1.4.0",  u"HVR4-1.5.0",  u"HVR4-1.7.0", u"HVR4-1.11.0"};
// Each entrant becomes a file of its own, so this also bounds how many jumper files one save can
// create.
constexpr uint32_t kMaxEntrants = 100000;

// What later steps need from the save's settings element. The defaults stand when the save has no
// such element.
struct OldSettings
{
    bool qualification = false;
    uint32_t competed = 0;
    uint32_t startDay = 0;
    uint32_t finishDay = 0;
    uint32_t prequalified = 0;
    std::u16string bibName = u"Default";
    bool customBib = false;
};

void ReadSettings(const CMXmlElement& element, OldSettings& settings)
{
    settings.qualification = ReadBooleanAttribute(element, u"qualification");
    ReadDwordAttributeOr(element, u"cupscoring", 0); // checked, not carried over
    settings.competed = ReadDwordAttribute(element, u"currenthill");
    settings.startDay = ReadDwordAttribute(element, u"startdate");
    settings.finishDay = ReadDwordAttribute(element, u"finishdate");
    settings.prequalified = ReadDwordAttributeOr(element, u"prequalified", 0);
    settings.bibName = element.GetAttributeOrDefault(u"bibname", u"Default");
    settings.customBib = ReadBooleanAttributeOr(element, u"custombib", false);
}

void ReadHills(const CMXmlElement& element, const OldSettings& old, CMCalendar& calendar)
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& hill = *element.GetChild(i);
        if (hill.GetName() != u"hill")
            continue;
        // Children with other names were skipped above and do not count towards the limit.
        season_files::CountElement(hill, count, CMCalendar::kMaxEntries);
        const std::u16string file = hill.GetAttribute(u"file");
        // The name becomes a path of the season's hills.
        if (!jumper_files::IsUsableFileName(file))
            throw CMExceptionInvalidFile(u"Invalid hill file name " + season_files::Quoted(ShortenForMessage(file)));
        const bool custom = ReadBooleanAttributeOr(hill, u"custom", false);
        const bool knockout = ReadBooleanAttributeOr(hill, u"knockout", false);
        // Whether the hill is a flying hill follows from its file name and custom flag. It is
        // needed before any settings are read, since both the constructor and ReadXml take it.
        const bool flying = CMHillName(file, custom).IsFlyingHill();
        CMCompetitionSettings settings(flying);
        for (uint32_t s = 0; s < hill.GetChildCount(); ++s)
            if (hill.GetChild(s)->GetName() == u"settings")
                settings.ReadXml(*hill.GetChild(s), flying);
        // These come after the hill's own settings element, so the season-wide qualification and
        // prequalified values and the hill's knockout flag replace whatever that element set.
        settings.SetQualificationRound(old.qualification);
        settings.SetPrequalifiedCount(old.prequalified);
        settings.SetKnockout(0, knockout);
        calendar.AddHill(file, custom, &settings);
    }
}

// Adds the points and medals of one entrant to another and leaves the rank alone, since a place is
// no sum. Medals go through get and set: a nation with 2 golds that takes in a jumper with 1 is
// set to 3.
void AddNumbers(CMCupEntrant& to, const CMCupEntrant& from)
{
    to.AddCupPoints(from.GetCupPoints());
    to.AddJumpPoints(from.GetJumpPoints());
    to.SetGold(to.GetGold() + from.GetGold());
    to.SetSilver(to.GetSilver() + from.GetSilver());
    to.SetBronze(to.GetBronze() + from.GetBronze());
}

void ReadEntrants(const CMXmlElement& element, const std::u16string& savePath, const std::u16string& target,
                  CMPlayerMap& players, CMIndividualStartList& list, CMIndividualCupStandings& individual,
                  CMNationsCupStandings& nations)
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& entrant = *element.GetChild(i);
        if (entrant.GetName() != u"entrant")
            continue;
        season_files::CountElement(entrant, count, kMaxEntrants);
        // The jumper's data is the entrant's first child. An entrant without one refuses the whole
        // save instead of being skipped.
        if (entrant.GetChildCount() == 0)
            throw CMExceptionInvalidFile(PathForMessage(savePath));
        CMSkiJumper jumper;
        jumper.Read(*entrant.GetChild(0), true);
        // Names from the save become file names: encoded, so that none can
        // name a path outside the folder.
        const std::u16string id = EncodeFileName(jumper.GetId());
        // The jumper file, the start list and the player map all use the encoded id, so that an
        // entry in one matches the others. The standings below take the plain name and nation.
        jumper.Save(target + u"\\Ski Jumpers\\" + id + u".xml");
        list.Add(id);
        // Only a jumper with a player file gets an entry in the map.
        if (!jumper.GetPlayerFile().empty())
            players.Set(id, jumper.GetPlayerFile());
        CMIndividualCupEntrant* standing = individual.AddEntrant(jumper.GetName(), jumper.GetNation());
        standing->SetCupPoints(ReadDwordAttributeOr(entrant, u"cupscore", 0));
        standing->SetJumpPoints(ReadFloatAttributeOr(entrant, u"jumppoints", 0.0f));
        standing->SetRank(ReadDwordAttribute(entrant, u"position"));
        standing->SetGold(ReadDwordAttributeOr(entrant, u"gold", 0));
        standing->SetSilver(ReadDwordAttributeOr(entrant, u"silver", 0));
        standing->SetBronze(ReadDwordAttributeOr(entrant, u"bronze", 0));
        // A jumper without a nation keeps his file, his start list entry and his own standing, but
        // adds to no nation.
        if (jumper.GetNation().empty())
            continue;
        CMNationsCupEntrant* nation = nations.FindEntrant(jumper.GetNation());
        if (nation == nullptr)
            nation = nations.AddEntrant(jumper.GetNation());
        // The nations cup is built up from the jumpers: two of one nation with 300 and 150 cup
        // points leave it at 450. This needs the jumper's points and medals set beforehand.
        AddNumbers(*nation, *standing);
    }
}

void WriteStandings(const std::u16string& path, uint32_t competed, const CMIndividualCupStandings& individual,
                    const CMNationsCupStandings& nations)
{
    CMXmlElement root;
    root.SetName(u"standings");
    root.AddAttribute(u"version", CMSeasonState::kStandingsVersion);
    // With 5 competitions held, both this attribute and the one for unplaced competitions say 5;
    // with 0 the second is left out.
    root.AddAttribute(u"competed", UnsignedToText(competed));
    // The old save kept no places of its competitions: the season knows
    // them held without their places.
    if (competed > 0)
        root.AddAttribute(CMSeasonState::kUnplacedAttribute, UnsignedToText(competed));
    // The standings write their entrants and type, but do not know which cup they stand for, so
    // the name and the custom flag are added here. Pointers to the shared base let one loop serve
    // both cups, and each finished element is moved into the root.
    for (std::pair<const CMCupStandings*, const char16_t*> cup :
         {std::pair<const CMCupStandings*, const char16_t*>{&individual, u"WC"}, {&nations, u"NC"}})
    {
        std::unique_ptr<CMXmlElement> element = cup.first->WriteXml();
        element->AddAttribute(u"name", cup.second);
        element->AddAttribute(u"custom", u"false");
        root.AppendChild(std::move(element));
    }
    season_files::SaveDocument(root, path);
}

void WriteSettings(const std::u16string& path, const OldSettings& old)
{
    CMDate start;
    CMDate finish;
    // The save holds the season's bounds as day numbers; this call fills both dates from the pair,
    // and they are written as text.
    GetYearlyDateRange(old.startDay, old.finishDay, start, finish);
    CMXmlElement root;
    root.SetName(u"offlinegame-settings");
    root.AddAttribute(u"version", u"HVR4-1.12.0");
    // Autosave, CPU delay and CPU skill are fixed values here; only the dates and the bib come
    // from the save.
    season_files::AddValueChild(root, u"autosave", u"false");
    season_files::AddValueChild(root, u"startdate", start.ToText());
    season_files::AddValueChild(root, u"finishdate", finish.ToText());
    season_files::AddValueChild(root, u"cpudelay", u"50");
    season_files::AddValueChild(root, u"cpuskill", u"0");
    CMXmlElement* bib = root.CreateChild();
    bib->SetName(u"bib");
    bib->AddAttribute(u"name", old.bibName);
    bib->AddAttribute(u"custom", BooleanToText(old.customBib));
    season_files::SaveDocument(root, path);
}

} // namespace

void ConvertOldWorldCupSave(const std::u16string& savePath, const std::u16string& target)
{
    // An existing folder goes as a whole, so no file of an earlier conversion stays among the new
    // ones. Anything else kept under the target is lost too.
    if (IsDirectory(target))
        DirRemoveTree(target);
    DirCreate(target);
    // The jumper folder must exist before ReadEntrants saves into it. The other three are only
    // created here and get no files from this conversion.
    for (const char16_t* folder : {u"\\Ski Jumpers", u"\\Teams", u"\\Super Teams", u"\\Cups"})
        DirCreate(target + folder);

    // The reader is a global that must be set before a conversion starts.
    if (gUserFileReader == nullptr)
        throw CMExceptionNullPointer();
    const std::unique_ptr<CMXmlElement> root = season_files::LoadDocument(*gUserFileReader, savePath);
    if (root->GetName() != u"worldcup-save")
        throw CMExceptionInvalidFile(PathForMessage(savePath));
    // Root name and version are checked before any section is read, so a save refused by either
    // check writes no season files.
    if (!jumper_files::IsListedVersion(root->GetAttribute(u"version"), kVersions))
        throw CMExceptionInvalidVersion(PathForMessage(savePath));

    CMPlayerMap players;
    CMIndividualCupStandings individual;
    CMNationsCupStandings nations;
    CMCalendar calendar;
    CMIndividualStartList list;
    OldSettings old;
    // Children with other names are passed over without an error.
    for (uint32_t i = 0; i < root->GetChildCount(); ++i)
    {
        const CMXmlElement& child = *root->GetChild(i);
        if (child.GetName() == u"settings")
            ReadSettings(child, old);
        else if (child.GetName() == u"hills")
        {
            ReadHills(child, old, calendar);
            calendar.Save(target + u"\\Calendar.xml");
        }
        else if (child.GetName() == u"entrants")
            ReadEntrants(child, savePath, target, players, list, individual, nations);
    }
    players.Save(target + u"\\Player Map.xml");
    WriteStandings(target + u"\\Standings.xml", old.competed, individual, nations);
    // A season holds its results from its start; the places of what it
    // holds from before start empty.
    CMRankingHistory(true).Save(target + u"\\Individual Results.xml");
    CMRankingHistory(false).Save(target + u"\\Team Results.xml");
    list.Save(target + u"\\Individual Start List.xml");
    WriteSettings(target + u"\\Settings.xml", old);
}
