#pragma once

class CMIndividualCompetition;
class CMTeamCompetition;

// Plays a run to its end without a screen, in the order the competition
// controllers keep: fresh wind before every jump, the round's (or member
// group's) gate from the mean wind at its first jump, the CPU jump, the end
// of each round or group, the next round. A jumper that a person plays
// throws CMException: such a turn needs the jump screen.
void PlayCpuCompetition(CMIndividualCompetition& run);
void PlayCpuCompetition(CMTeamCompetition& run);
