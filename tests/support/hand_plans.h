#pragma once

#include <cmath>
#include <string>

namespace hvr4test
{

// A first-time player's hand for the jump: a click to leave the gate; both
// buttons from 0.224 s before the edge (the push's own length) to just past
// it; a pull toward the player that leans the jumper from 0.2 at the edge to
// `peakLean` by 0.7 s, holds it to 2 s and eases it to `endLean` by 5 s,
// each quarter second's motion also making up the lean's drift (`drift`
// counts a second, which grows with the hill's speed), until `lastSecond`;
// and the landing click `landingLead` ms before the skis meet the slope. A
// count leans 0.024 at the default sensitivity. The hand also watches the
// lean and corrects what the picture shows short of that plan, as a person
// does: without, a flight on the flying hill hangs on the step its first
// counts reach.
inline std::string HandPlan(double peakLean, double endLean, double drift, int landingLead, double lastSecond)
{
    constexpr double kStartLean = 0.2;
    constexpr double kLeanPerCount = 0.024;
    const auto lean = [&](double t)
    {
        if (t < 0.7)
            return kStartLean + (peakLean - kStartLean) * t / 0.7;
        if (t < 2.0)
            return peakLean;
        if (t < 5.0)
            return peakLean + (endLean - peakLean) * (t - 2.0) / 3.0;
        return endLean;
    };
    // Milliseconds from the edge.
    const auto at = [](double t) { return std::to_string(static_cast<int>(std::lround(t * 1000.0))); };
    std::string plan = "0 press, 100 release, edge -224 press, edge -224 press right, edge 40 release, "
                       "edge 40 release right";
    double given = std::round(kStartLean / kLeanPerCount);
    plan += ", edge 0 move 0 " + std::to_string(static_cast<int>(given)) + " 50";
    for (int quarter = 0; 0.05 + quarter * 0.25 < lastSecond; ++quarter)
    {
        const double from = 0.05 + quarter * 0.25;
        const double counts = std::round(lean(from + 0.25) / kLeanPerCount + drift * (from + 0.25) - given);
        given += counts;
        plan += ", edge " + at(from) + " move 0 " + std::to_string(static_cast<int>(counts)) + " 250";
    }
    // The same lean as the hand watches it, from a tenth of a second on.
    const auto value = [](double v) { return std::to_string(v); };
    plan += ", edge 100 lean " + value(lean(0.1)) + " 0, edge 100 lean " + value(peakLean) +
            " 600, edge 700 lean " + value(peakLean) + " 1300, edge 2000 lean " + value(endLean) + " 3000";
    if (lastSecond > 5.0)
        plan += ", edge 5000 lean " + value(endLean) + " " + at(lastSecond - 5.0);
    plan += ", touchdown -" + std::to_string(landingLead) + " press, touchdown -" +
            std::to_string(landingLead - 100) + " release";
    return plan;
}

// The hand on each built-in hill at practice's own wind (1 m/s up the hill)
// and the gate practice picks for it: it lands standing beyond K - 20.
struct BuiltinHillHand
{
    const char* hill;
    // K - 20.
    float reach;
    // HandPlan's values for the hill.
    double peakLean;
    double drift;
    int landingLead;
    double lastSecond;

    std::string Plan() const { return PlanWithPeak(peakLean); }
    // The same hand with another peak lean.
    std::string PlanWithPeak(double lean) const
    {
        return HandPlan(lean, 0.34, drift, landingLead, lastSecond);
    }
};

inline const BuiltinHillHand* BuiltinHillHands()
{
    // Below a peak lean of about 0.4 the jumper drops early on every hill;
    // above 0.5 on the normal hill he flies past its hill size and falls, and
    // so does he on the flying hill from its gate in practice's wind with the
    // strongest computer jumper's 0.57 (230 to 238 m).
    static const BuiltinHillHand hands[] = {
        {"Lindvika-HS104-NOR", 73.0f, 0.43, 13.0, 750, 4.5},
        {"Wolkenried-HS137-AUT", 103.0f, 0.5, 16.0, 650, 6.0},
        {"Gorazdna-HS232-SLO", 177.0f, 0.53, 19.5, 650, 7.5},
    };
    return hands;
}

constexpr int kBuiltinHillHandCount = 3;

} // namespace hvr4test
