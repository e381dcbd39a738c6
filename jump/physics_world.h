#pragma once

#include <cstdint>
#include <map>

#include <ode/ode.h>

#include "core/counted_ptr.h"
#include "jump/contact_handler.h"
#include "jump/geom_data.h"

// The rigid-body world of one jump: an ODE world with its top collision space
// (a simple space the hill collision and the jumper body put their spaces
// into) and the joint group of one step's contact joints, and the contact
// handlers by material pair. Every geom of the world carries a CMGeomData.
//
// The world parameters are set before any body exists, and ODE's solver seed
// is set to 0 at every construction: ODE draws from one process-wide
// generator when it orders the constraints, so two runs of the same jump give
// the same motion only when worlds are built and stepped one after another
// on one thread. The thread must have called dAllocateODEDataForThread.
//
// The destructor destroys the contact group, the top space (and with it every
// space and geom inside), the world with all bodies and joints, and then
// releases the handlers; the objects that built bodies and geoms keep no ODE
// objects of their own.
class CMPhysicsWorld
{
public:
    static constexpr int kMaxContactsPerPair = 100;

    CMPhysicsWorld();
    virtual ~CMPhysicsWorld();

    CMPhysicsWorld(const CMPhysicsWorld&) = delete;
    CMPhysicsWorld& operator=(const CMPhysicsWorld&) = delete;

    dWorldID GetWorld() const { return m_world; }
    dSpaceID GetSpace() const { return m_space; }
    dJointGroupID GetContactGroup() const { return m_contactGroup; }

    // One step: Collide, then Advance.
    void Step(float dt);
    // Creates this step's contact joints. An exception thrown by a handler or
    // a collider ends the pass; it is rethrown once ODE has returned, with the
    // contact joints made so far removed.
    void Collide();
    // dWorldQuickStep, then the contact joints are removed.
    void Advance(float dt);

    // A pair that already has a handler keeps it.
    void SetContactHandler(uint32_t a, uint32_t b, const CMCountedPtr<CMContactHandler>& handler);
    void RemoveContactHandler(uint32_t a, uint32_t b);
    // Null when the pair has none.
    CMContactHandler* FindContactHandler(uint32_t a, uint32_t b) const;

private:
    void CollideSpace(dSpaceID space);
    void CollidePair(dGeomID o1, dGeomID o2);
    static void NearCallback(void* data, dGeomID o1, dGeomID o2);

    // Mirrors the handlers of small material ids in a table: the near
    // callback asks for every pair of every step.
    void UpdateTable(uint32_t a, uint32_t b);

    static constexpr uint32_t kTableSize = 16;

    dWorldID m_world = nullptr;
    dSpaceID m_space = nullptr;
    dJointGroupID m_contactGroup = nullptr;
    std::map<uint64_t, CMCountedPtr<CMContactHandler>> m_handlers;
    CMContactHandler* m_table[kTableSize][kTableSize] = {};
};
