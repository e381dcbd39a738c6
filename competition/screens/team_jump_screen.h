#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "competition/screens/competition_jump_screen.h"
#include "core/counted_ptr.h"
#include "jumpers/bib.h"
#include "jumpers/bib_chain.h"
#include "jumpers/season/team.h"

class CMPlayer;
class CMTeamCompetition;
class CMTeamResult;

// The jump screen of a person's team member in an offline team or super
// team competition: the day's weather, the team bibs, the player's cameras
// and mouse, the start gate keys and, once the jump is scored, the records,
// statistics and the member's result in the competition.
class CMTeamJumpScreen : public CMCompetitionJumpScreen
{
public:
    // One try of a bib chain; leaderBib empty: a plain bib load.
    using BibTry = CMBibTry;

    explicit CMTeamJumpScreen(CMWindowManager* windowManager);
    ~CMTeamJumpScreen() override;

    // Once per competition: weather, scene and bibs. The scene's errors pass on.
    void SetCompetition(CMTeamCompetition* competition);
    // Once per jump of a person's member: the start-order position and the
    // member index.
    void PrepareJump(uint32_t position, uint32_t member);

    // The info bar of the member prepared.
    void ShowJumperInfo() override;
    void ShowJumperPanels(bool visible) override;
    // The member's result to the competition, the player's records and the
    // info bar.
    void OnJumpScored() override;

    // The bibs tried, in order, for member m (0..3) of a team: its team bib,
    // its nations cup leader bib, and a custom cup leader's (leader bib
    // name ":Default": no leader-bib folder).
    static std::vector<BibTry> TeamBibChain(const std::u16string& design, bool custom, uint32_t member);
    static std::vector<BibTry> LeaderBibChain(const std::u16string& design, bool custom, uint32_t member);
    static std::vector<BibTry> CustomLeaderBibChain(const std::u16string& design, bool custom, uint32_t member,
                                                    const std::u16string& leaderBib);
    // Loads the first bib of a chain that can be loaded (a damaged file
    // counts as missing); none: the bib is cleared.
    static bool LoadFirst(CMBib& bib, const std::vector<BibTry>& chain);

    const CMBib& GetTeamBib(uint32_t member) const { return m_teamBibs.at(member); }
    const CMBib& GetLeaderBib(uint32_t member) const { return m_leaderBibs.at(member); }
    CMTeamResult* GetEntry() const { return m_entry; }
    uint32_t GetMember() const { return m_member; }

private:
    // The base's competition, of this kind: SetCompetition gives only this one.
    CMTeamCompetition* GetCompetition() const;
    CMPlayer* GetPlayer() const override;
    // The bib of the member prepared: the nations cup leader's, a custom
    // cup leader's (loaded for the jump) or the team's.
    void ChooseJumpBib();

    std::array<CMBib, CMTeam::kMaxMembers> m_teamBibs;
    std::array<CMBib, CMTeam::kMaxMembers> m_leaderBibs;
    CMBib m_customLeaderBib;
    CMTeamResult* m_entry = nullptr;
    uint32_t m_member = 0;
};
