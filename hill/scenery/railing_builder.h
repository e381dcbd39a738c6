#pragma once

class CMHill;
class CMSceneryModel;

// Builds the hill's railing records into a model: the normal ones into the
// opaque hill model (blendModel false), the blend and glass ones into the
// blend model. Each record is a strip of cross-sections along x with up to
// four long faces (left, right, top, bottom, a batch each) and end caps.
//
// A guard ramp needs a slope of the inrun at x1 that is neither 0 nor a
// non-number; without one the record is built as if it had no guard.
void BuildRailingRecords(CMSceneryModel& model, const CMHill& hill, bool blendModel);
// The same for the pillar records: four-sided columns between four corner
// lines, repeated "count" times "step" apart in shared batches. A pillar
// without length (x1 = x2) takes the values at x1 at every station.
void BuildPillarRecords(CMSceneryModel& model, const CMHill& hill, bool blendModel);
