#pragma once

#include <ode/ode.h>

class CMJumperBody;

// Decides, for every contact point of a material pair, whether a contact
// joint arises and with which surface (CMPhysicsWorld registers one handler
// per unordered pair). Handlers are shared through CMCountedPtr.
class CMContactHandler
{
public:
    virtual ~CMContactHandler() = default;
    // Fills `out` for one contact point; true when a contact joint is made.
    // `out` arrives zeroed.
    virtual bool Decide(const dContactGeom& contact, dContact& out) = 0;
    // After the joint for that point was created and attached.
    virtual void AfterJoint(dJointID joint, const dContactGeom& contact);
};

// A handler with fixed surface values: bounce, soft ERP and soft CFM with the
// same friction in every direction.
class CMSurfaceContact : public CMContactHandler
{
public:
    CMSurfaceContact(float mu, float bounce, float softErp, float softCfm);
    bool Decide(const dContactGeom& contact, dContact& out) override;

private:
    float m_mu;
    float m_bounce;
    float m_softErp;
    float m_softCfm;
};

// The touchdown sensors: a touch is reported to the body and never pushes.
class CMTouchdownSensorContact : public CMSurfaceContact
{
public:
    explicit CMTouchdownSensorContact(CMJumperBody* body);
    bool Decide(const dContactGeom& contact, dContact& out) override;

private:
    CMJumperBody* m_body;
};

// Friction that follows a part's long axis (its local z): muAlong along it,
// muAcross across it when the part lies flat on the surface, muAlong in every
// direction when it stands on its end. Contacts are recorded on the body.
class CMOrientedFrictionContact : public CMContactHandler
{
public:
    CMOrientedFrictionContact(CMJumperBody* body, float muAlong, float muAcross, float bounce, float softErp,
                              float softCfm);
    void AfterJoint(dJointID joint, const dContactGeom& contact) override;

protected:
    void Fill(dGeomID part, const dContactGeom& contact, dContact& out) const;
    CMJumperBody* GetBody() const { return m_body; }

private:
    CMJumperBody* m_body;
    float m_muAlong;
    float m_muAcross;
    float m_bounce;
    float m_softErp;
    float m_softCfm;
};

// A body part or foot against anything; hill touches are reported when
// recordTouch is set.
class CMBodyPartContact : public CMOrientedFrictionContact
{
public:
    CMBodyPartContact(CMJumperBody* body, bool recordTouch, float muAlong, float muAcross, float bounce,
                      float softErp, float softCfm);
    bool Decide(const dContactGeom& contact, dContact& out) override;

private:
    bool m_recordTouch;
};

// A ski geom against anything.
class CMSkiContact : public CMOrientedFrictionContact
{
public:
    CMSkiContact(CMJumperBody* body, float muAlong, float muAcross, float bounce, float softErp,
                 float softCfm);
    bool Decide(const dContactGeom& contact, dContact& out) override;
};
