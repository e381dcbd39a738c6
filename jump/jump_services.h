#pragma once

// What the jump screen uses of the jump simulation, in one include.
//
// The screen's own names for some of these (they name the same operations):
//   CMJumpSimulation::SetRunOutSplit    = CMJumpSimulation::SetSnowiness
//   CMJumpSimulation::GetStartTimer     = CMJumpSimulation::GetCountdown
//   CMJumpSimulation::GetHeadPitch      = CMJumpSimulation::GetTrunkLean
//   CMJumperBody::GetRootMatrix         = CMJumperBody::GetEyesMatrix (the
//                                         view's "eyes" is RotationX (GetTrunkLean ())
//                                         then GetEyesMatrix ())
//   CMJumperBody::GetBodyGeoms          = CMJumperBody::GetBodySpace
//   CMJumperBody::GetLeftSkiGeom        = CMJumperBody::GetLeftSkiSpace
//   CMJumperBody::GetRightSkiGeom       = CMJumperBody::GetRightSkiSpace
//   CMJudge evaluated                   = CMJudge::HasMark

#include "jump/countdown.h"
#include "jump/hill_collision.h"
#include "jump/hill_profile_geom.h"
#include "jump/hill_trails.h"
#include "jump/judge.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_body.h"
#include "jump/jumper_input.h"
#include "jump/replay.h"
#include "jump/weather.h"
#include "jump/wind.h"
#include "jump/wind_points_meter.h"
