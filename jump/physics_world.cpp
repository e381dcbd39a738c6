#include "jump/physics_world.h"

#include <cmath>

#include "jump/physics_callback_failure.h"

CMPhysicsWorld::CMPhysicsWorld()
{
    m_world = dWorldCreate();
    m_space = dSimpleSpaceCreate(nullptr);
    m_contactGroup = dJointGroupCreate(0);
    // The maximum angular speed applies to bodies created after it is set,
    // so every parameter is in place before the first body.
    dWorldSetGravity(m_world, 0.0, -9.81, 0.0);
    dWorldSetERP(m_world, 0.1);
    dWorldSetCFM(m_world, 0.0001);
    dWorldSetQuickStepNumIterations(m_world, 40);
    dWorldSetContactSurfaceLayer(m_world, 0.001);
    dWorldSetContactMaxCorrectingVel(m_world, 10.0);
    dWorldSetMaxAngularSpeed(m_world, 80.0 * std::atan(1.0));
    dRandSetSeed(0);
}

CMPhysicsWorld::~CMPhysicsWorld()
{
    dJointGroupDestroy(m_contactGroup);
    dSpaceDestroy(m_space);
    dWorldDestroy(m_world);
}

void CMPhysicsWorld::Step(float dt)
{
    Collide();
    Advance(dt);
}

void CMPhysicsWorld::Collide()
{
    ClearParkedPhysicsException();
    CollideSpace(m_space);
    if (HasParkedPhysicsException())
    {
        dJointGroupEmpty(m_contactGroup);
        RethrowParkedPhysicsException();
    }
}

void CMPhysicsWorld::Advance(float dt)
{
    dWorldQuickStep(m_world, dt);
    dJointGroupEmpty(m_contactGroup);
}

void CMPhysicsWorld::SetContactHandler(uint32_t a, uint32_t b, const CMCountedPtr<CMContactHandler>& handler)
{
    m_handlers.emplace(MakeMaterialPairKey(a, b), handler);
    UpdateTable(a, b);
}

void CMPhysicsWorld::RemoveContactHandler(uint32_t a, uint32_t b)
{
    m_handlers.erase(MakeMaterialPairKey(a, b));
    UpdateTable(a, b);
}

CMContactHandler* CMPhysicsWorld::FindContactHandler(uint32_t a, uint32_t b) const
{
    if (a < kTableSize && b < kTableSize)
        return m_table[a][b];
    const auto found = m_handlers.find(MakeMaterialPairKey(a, b));
    return found == m_handlers.end() ? nullptr : found->second.Get();
}

void CMPhysicsWorld::UpdateTable(uint32_t a, uint32_t b)
{
    if (a >= kTableSize || b >= kTableSize)
        return;
    const auto found = m_handlers.find(MakeMaterialPairKey(a, b));
    CMContactHandler* handler = found == m_handlers.end() ? nullptr : found->second.Get();
    m_table[a][b] = handler;
    m_table[b][a] = handler;
}

void CMPhysicsWorld::CollideSpace(dSpaceID space)
{
    // Inner spaces first, then the pairs of this space's members.
    const int count = dSpaceGetNumGeoms(space);
    for (int i = 0; i < count; ++i)
    {
        const dGeomID geom = dSpaceGetGeom(space, i);
        if (dGeomIsSpace(geom))
            CollideSpace(reinterpret_cast<dSpaceID>(geom));
        if (HasParkedPhysicsException())
            return;
    }
    dSpaceCollide(space, this, &CMPhysicsWorld::NearCallback);
}

void CMPhysicsWorld::NearCallback(void* data, dGeomID o1, dGeomID o2)
{
    // After a failure the rest of the pass is skipped.
    if (HasParkedPhysicsException())
        return;
    try
    {
        static_cast<CMPhysicsWorld*>(data)->CollidePair(o1, o2);
    }
    catch (...)
    {
        ParkPhysicsException();
    }
}

void CMPhysicsWorld::CollidePair(dGeomID o1, dGeomID o2)
{
    if (dGeomIsSpace(o1) || dGeomIsSpace(o2))
    {
        dSpaceCollide2(o1, o2, this, &CMPhysicsWorld::NearCallback);
        return;
    }
    const auto* d1 = static_cast<const CMGeomData*>(dGeomGetData(o1));
    const auto* d2 = static_cast<const CMGeomData*>(dGeomGetData(o2));
    // A geom without data has no material and so no handler.
    if (d1 == nullptr || d2 == nullptr)
        return;
    // The filters below have no effects of their own, so the cheapest comes
    // first: most pairs of a jump (the in-run tracks against the body, say)
    // have no handler.
    CMContactHandler* handler = FindContactHandler(static_cast<uint32_t>(d1->GetMaterial()),
                                                   static_cast<uint32_t>(d2->GetMaterial()));
    if (handler == nullptr)
        return;
    if ((dGeomGetCategoryBits(o1) & dGeomGetCollideBits(o2)) == 0 &&
        (dGeomGetCollideBits(o1) & dGeomGetCategoryBits(o2)) == 0)
        return;
    // Two geoms of one body, or two static geoms.
    const dBodyID b1 = dGeomGetBody(o1);
    const dBodyID b2 = dGeomGetBody(o2);
    if (b1 == b2)
        return;
    if (b1 != nullptr && b2 != nullptr && dAreConnectedExcluding(b1, b2, dJointTypeContact) &&
        !d1->IsCollideConnected() && !d2->IsCollideConnected())
        return;
    dContactGeom points[kMaxContactsPerPair];
    const int count = dCollide(o1, o2, kMaxContactsPerPair, points, sizeof(dContactGeom));
    // A collider that failed parked its exception and made no points.
    if (count < 1 || HasParkedPhysicsException())
        return;
    for (int i = 0; i < count; ++i)
    {
        dContact contact{};
        if (!handler->Decide(points[i], contact))
            continue;
        const dJointID joint = dJointCreateContact(m_world, m_contactGroup, &contact);
        dJointAttach(joint, dGeomGetBody(points[i].g1), dGeomGetBody(points[i].g2));
        handler->AfterJoint(joint, points[i]);
    }
}
