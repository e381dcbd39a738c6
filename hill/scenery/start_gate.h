#pragma once

#include "engine/scene/model.h"

class CMHill;

// The start gate bar and its two posts, shaped by the hill's start gate
// record and built around the origin (x across the bar's thickness, y up, z
// along the bar): the bar in three batches "startgate-1" to "-3" split at
// the middles between the inrun's centre line and the bar's ends (the middle
// piece drawn over the others), the posts "startgate-lpole" and
// "startgate-rpole" hanging below it.
class CMStartGate : public CMModel
{
public:
    explicit CMStartGate(const CMHill& hill);
    ~CMStartGate() override;
};
