#pragma once

#include <string>

// The player's folders, as paths below the documents folder. GetDocumentsPath
// makes a folder's full path, GetUserFilePath the path of a file in it.

inline constexpr const char16_t* kUserFolder = u"Hovarin";

// The running season and the player's lists mirrored for it.
inline constexpr const char16_t* kRuntimeFolder = u"Hovarin\\Runtime";
inline constexpr const char16_t* kRuntimeSkiJumpersFolder = u"Hovarin\\Runtime\\Ski Jumpers";
inline constexpr const char16_t* kRuntimeTeamsFolder = u"Hovarin\\Runtime\\Teams";
inline constexpr const char16_t* kRuntimeSuperTeamsFolder = u"Hovarin\\Runtime\\Super Teams";
inline constexpr const char16_t* kRuntimeCupsFolder = u"Hovarin\\Runtime\\Cups";
// The set-up of the next offline season.
inline constexpr const char16_t* kOfflineGameFolder = u"Hovarin\\Offline Game";
inline constexpr const char16_t* kSaveGameFolder = u"Hovarin\\Save Game";
// Where a save or a load builds its copy before it is swapped in; hidden.
inline constexpr const char16_t* kSeasonCopyFolder = u"Hovarin\\.season-copy.tmp";
// While a change that spans files is made, what its files held before it
// (CMFileChangeJournal); hidden, so that no list of files takes it.
inline constexpr const char16_t* kFileChangesJournal = u"Hovarin\\.file-changes.journal";
inline constexpr const char16_t* kOnlineGameFolder = u"Hovarin\\Online Game";

inline constexpr const char16_t* kSkiJumpersFolder = u"Hovarin\\Ski Jumpers";
inline constexpr const char16_t* kTeamsFolder = u"Hovarin\\Teams";
inline constexpr const char16_t* kSuperTeamsFolder = u"Hovarin\\Super Teams";
inline constexpr const char16_t* kPlayersFolder = u"Hovarin\\Players";
inline constexpr const char16_t* kCupsFolder = u"Hovarin\\Cups";
inline constexpr const char16_t* kCalendarsFolder = u"Hovarin\\Calendars";
inline constexpr const char16_t* kStartListsFolder = u"Hovarin\\Start Lists";
inline constexpr const char16_t* kIndividualStartListsFolder = u"Hovarin\\Start Lists\\Individual";
inline constexpr const char16_t* kTeamStartListsFolder = u"Hovarin\\Start Lists\\Team";
inline constexpr const char16_t* kSuperTeamStartListsFolder = u"Hovarin\\Start Lists\\Super Team";

inline constexpr const char16_t* kReplaysFolder = u"Hovarin\\Replays";
inline constexpr const char16_t* kStatsFolder = u"Hovarin\\Stats";
inline constexpr const char16_t* kPracticeFolder = u"Hovarin\\Practice";
inline constexpr const char16_t* kSettingsFolder = u"Hovarin\\Settings";
inline constexpr const char16_t* kFactorsFolder = u"Hovarin\\Factors";

inline constexpr const char16_t* kHillRecordsFolder = u"Hovarin\\Hill Records";
inline constexpr const char16_t* kCustomHillRecordsFolder = u"Hovarin\\Hill Records\\Custom";
inline constexpr const char16_t* kCustomHillsFolder = u"Hovarin\\Custom Hills";
inline constexpr const char16_t* kCustomHillAiFolder = u"Hovarin\\Custom Hills AI";

inline constexpr const char16_t* kOutfitsFolder = u"Hovarin\\Outfits";
inline constexpr const char16_t* kCustomLeaderBibsFolder = u"Hovarin\\Custom Leader Bibs";
// One folder per kind of outfit part below it.
inline constexpr const char16_t* kCustomOutfitsFolder = u"Hovarin\\Custom Outfits";
inline constexpr const char16_t* kCustomHelmetsFolder = u"Hovarin\\Custom Outfits\\Helmets";
inline constexpr const char16_t* kCustomGogglesFolder = u"Hovarin\\Custom Outfits\\Goggles";
inline constexpr const char16_t* kCustomCollarsFolder = u"Hovarin\\Custom Outfits\\Collars";
inline constexpr const char16_t* kCustomGlovesFolder = u"Hovarin\\Custom Outfits\\Gloves";
inline constexpr const char16_t* kCustomSuitsFolder = u"Hovarin\\Custom Outfits\\Suits";
inline constexpr const char16_t* kCustomBootsFolder = u"Hovarin\\Custom Outfits\\Boots";
inline constexpr const char16_t* kCustomBindingsFolder = u"Hovarin\\Custom Outfits\\Bindings";
inline constexpr const char16_t* kCustomSkisFolder = u"Hovarin\\Custom Outfits\\Skis";
inline constexpr const char16_t* kCustomFacesFolder = u"Hovarin\\Custom Outfits\\Faces";
inline constexpr const char16_t* kCustomBibsFolder = u"Hovarin\\Custom Outfits\\Bibs";

// Folders of earlier versions that the first start converts, and the folders
// below "Old" where it sets their files aside.
inline constexpr const char16_t* kWorldCupFolder = u"Hovarin\\World Cup";
inline constexpr const char16_t* kTeamCupFolder = u"Hovarin\\Team Cup";
inline constexpr const char16_t* kOldFolder = u"Hovarin\\Old";
inline constexpr const char16_t* kOldSkiJumpersFolder = u"Hovarin\\Old\\Ski Jumpers";
inline constexpr const char16_t* kOldTeamsFolder = u"Hovarin\\Old\\Teams";
inline constexpr const char16_t* kOldWorldCupFolder = u"Hovarin\\Old\\World Cup";
inline constexpr const char16_t* kOldTeamCupFolder = u"Hovarin\\Old\\Team Cup";
inline constexpr const char16_t* kOldSaveGameFolder = u"Hovarin\\Old\\Save Game";

// The full path of a file in one of the folders above: the documents folder,
// the folder, "\" and the name (which may lead through sub-folders).
std::u16string GetUserFilePath(const char16_t* folder, const std::u16string& fileName);

// A folder below one of the folders above, below the documents folder too.
std::u16string GetUserSubfolder(const char16_t* folder, const std::u16string& name);

// The season the menus work on: the running one (kRuntimeFolder) in runtime
// mode, else the set-up of the next one (kOfflineGameFolder).
const char16_t* GetSeasonUserFolder(bool runtimeMode);
