// Loads arbitrary bytes as a custom hill file and, when it loads, builds its
// collision geometry and drops a box and a capsule on the in-run and on the
// landing hill for 30 steps. Every refusal must be a CMException; a crash,
// a sanitizer finding or a contact that is not finite is a finding.
//
// A full load builds the terrain, which takes a while: the target runs few
// inputs per second.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <ode/ode.h>

#include "core/exception.h"
#include "core/file_reader.h"
#include "hill/hill.h"
#include "jump/contact_handler.h"
#include "jump/geom_data.h"
#include "jump/hill_collision.h"
#include "jump/physics_world.h"
#include "tests/fuzz/fuzz_target.h"

namespace
{

// Checks every contact point and lets the bodies bounce off frictionlessly.
class CheckingContact : public CMContactHandler
{
public:
    bool Decide(const dContactGeom& contact, dContact& out) override
    {
        for (int i = 0; i < 3; ++i)
        {
            if (!std::isfinite(contact.pos[i]) || !std::isfinite(contact.normal[i]))
                std::abort();
        }
        if (!std::isfinite(contact.depth))
            std::abort();
        out.surface.mode = dContactBounce;
        out.surface.bounce = 0.1;
        out.geom = contact;
        return true;
    }
};

void Drop(dWorldID world, dSpaceID space, const CMCountedPtr<CMGeomData>& data, float x, float y, float z)
{
    const dBodyID box = dBodyCreate(world);
    dMass mass;
    dMassSetBoxTotal(&mass, 2.0, 0.3, 0.2, 0.4);
    dBodySetMass(box, &mass);
    dBodySetPosition(box, x, y + 0.4f, z);
    const dGeomID boxGeom = dCreateBox(space, 0.3, 0.2, 0.4);
    dGeomSetBody(boxGeom, box);
    dGeomSetData(boxGeom, data.Get());

    const dBodyID capsule = dBodyCreate(world);
    dMassSetCapsuleTotal(&mass, 2.0, 3, 0.1, 0.5);
    dBodySetMass(capsule, &mass);
    dBodySetPosition(capsule, x + 0.8f, y + 0.4f, z);
    const dGeomID capsuleGeom = dCreateCapsule(space, 0.1, 0.5);
    dGeomSetBody(capsuleGeom, capsule);
    dGeomSetData(capsuleGeom, data.Get());
}

void Simulate(CMHill& hill, bool splitLanding)
{
    CMPhysicsWorld world;
    const CMHillCollision collision(&world, &hill, splitLanding,
                                    static_cast<int32_t>(hill.GetStartGate().GetDefaultGate()));
    const CMCountedPtr<CMContactHandler> handler(new CheckingContact);
    for (uint32_t material = kMaterialInrun; material <= kMaterialLandingFar; ++material)
        world.SetContactHandler(kMaterialBody, material, handler);
    const CMCountedPtr<CMGeomData> data(new CMGeomData(kMaterialBody, kGeomBodyPart));
    const dSpaceID space = dSimpleSpaceCreate(world.GetSpace());
    const CMHillProfile& inrun = *hill.GetInrunProfile();
    const CMHillProfile& landing = *hill.GetLandingProfile();
    const float inrunX = (inrun.GetFirstX() + inrun.GetLastX()) / 2.0f;
    const float landingX = (landing.GetFirstX() + landing.GetLastX()) / 2.0f;
    Drop(world.GetWorld(), space, data, inrunX, inrun.GetExactY(inrunX), hill.GetInrunZ0());
    Drop(world.GetWorld(), space, data, landingX, landing.GetExactY(landingX), 0.0f);
    for (int step = 0; step < 30; ++step)
        world.Step(1.0f / 150.0f);
}

} // namespace

HVR4_FUZZ_INITIALIZE(hill_collision)
{
    dInitODE2(0);
    dAllocateODEDataForThread(dAllocateMaskAll);
}

HVR4_FUZZ_TARGET(hill_collision)
{
    if (size > 65536)
        return 0;
    CMHill hill;
    try
    {
        hill.LoadFromMemory(u"Fuzz-HS100-NOR.xml", true, 1.0f, false, CMByteBuffer(data, data + size));
    }
    catch (const CMException&)
    {
        return 0;
    }
    for (const bool split : {false, true})
    {
        try
        {
            Simulate(hill, split);
        }
        catch (const CMException&)
        {
        }
    }
    return 0;
}
