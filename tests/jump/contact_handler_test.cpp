// The surfaces the contact handlers give: friction along and across a part's
// long axis, and which geom of a contact counts as the part.
#include "jump/contact_handler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "jump/geom_data.h"
#include "jump/physics_world.h"
#include "tests/jump/jump_test_support.h"

namespace
{

constexpr float kAlong = 0.3f;
constexpr float kAcross = 0.4f;

class ContactHandlers : public ::testing::Test
{
protected:
    // A capsule whose long axis (its z) points along `axis`.
    dGeomID Part(const CMVector3& axis, const CMCountedPtr<CMGeomData>& data)
    {
        const dGeomID geom = dCreateCapsule(m_world.GetSpace(), 0.1, 0.5);
        dMatrix3 rotation;
        dRFromZAxis(rotation, axis.x, axis.y, axis.z);
        dGeomSetRotation(geom, rotation);
        dGeomSetData(geom, data.Get());
        return geom;
    }

    static dContactGeom Contact(dGeomID first, dGeomID second)
    {
        dContactGeom contact{};
        contact.pos[1] = 1.0;
        contact.normal[1] = 1.0; // the contact normal along +y
        contact.depth = 0.01;
        contact.g1 = first;
        contact.g2 = second;
        contact.side1 = contact.side2 = -1;
        return contact;
    }

    CMPhysicsWorld m_world;
    CMCountedPtr<CMGeomData> m_bodyData{new CMGeomData(kMaterialBody, kGeomBodyPart)};
    CMCountedPtr<CMGeomData> m_skiData{new CMGeomData(kMaterialSki, kGeomLeftSki)};
    CMCountedPtr<CMGeomData> m_hillData{new CMGeomData(kMaterialInrun, kGeomHill)};
};

} // namespace

// s = |normal x axis|: 1 for a part lying flat, 0 for one on its end.
TEST_F(ContactHandlers, FrictionFollowsThePartsAxis)
{
    struct Case
    {
        CMVector3 axis;
        int mode;
        float mu;
        float mu2;
        CMVector3 direction;
    };
    const float c30 = std::sqrt(3.0f) / 2.0f;
    const Case cases[] = {
        {CMVector3(1, 0, 0), 0x301F, kAcross, kAlong, CMVector3(0, 0, -1)},
        {CMVector3(0.5f, c30, 0), 0x301F, 0.5f * kAlong + 0.5f * kAcross, 0.5f * kAcross + 0.5f * kAlong,
         CMVector3(0, 0, -1)},
        {CMVector3(0, 1, 0), 0x301C, kAlong, 0.0f, CMVector3(0, 0, 0)},
    };
    CMBodyPartContact handler(nullptr, false, kAlong, kAcross, 0.1f, 0.2f, 0.001f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        const dGeomID part = Part(c.axis, m_bodyData);
        const dContactGeom contact = Contact(part, nullptr);
        dContact out{};
        ASSERT_TRUE(handler.Decide(contact, out));
        EXPECT_EQ(out.surface.mode, c.mode);
        EXPECT_NEAR(out.surface.mu, c.mu, 1e-6);
        EXPECT_NEAR(out.surface.mu2, c.mu2, 1e-6);
        EXPECT_NEAR(out.fdir1[0], c.direction.x, 1e-6);
        EXPECT_NEAR(out.fdir1[1], c.direction.y, 1e-6);
        EXPECT_NEAR(out.fdir1[2], c.direction.z, 1e-6);
        EXPECT_FLOAT_EQ(out.surface.bounce, 0.1f);
        EXPECT_EQ(out.surface.bounce_vel, 0.0);
        EXPECT_FLOAT_EQ(out.surface.soft_erp, 0.2f);
        EXPECT_FLOAT_EQ(out.surface.soft_cfm, 0.001f);
        EXPECT_EQ(out.surface.motion1, 0.0);
        EXPECT_EQ(out.geom.g1, part);
        EXPECT_EQ(out.geom.depth, contact.depth);
    }
}

// The body part is the second geom when the first is not a body part; a ski
// is the first geom when that is of material Ski.
TEST_F(ContactHandlers, EachHandlerPicksItsPartGeom)
{
    const dGeomID flatBody = Part(CMVector3(1, 0, 0), m_bodyData);
    const dGeomID standingHill = Part(CMVector3(0, 1, 0), m_hillData);
    const dGeomID flatSki = Part(CMVector3(1, 0, 0), m_skiData);
    CMBodyPartContact body(nullptr, false, kAlong, kAcross, 0.1f, 0.2f, 0.001f);
    CMSkiContact ski(nullptr, kAlong, kAcross, 0.1f, 0.2f, 0.001f);
    struct Case
    {
        CMContactHandler* handler;
        dGeomID first;
        dGeomID second;
        bool flat;
    };
    const Case cases[] = {
        {&body, standingHill, flatBody, true},
        {&body, flatBody, standingHill, true},
        {&ski, flatSki, standingHill, true},
        {&ski, standingHill, flatSki, true},
        // Two body parts: the first one counts.
        {&body, Part(CMVector3(0, 1, 0), m_bodyData), flatBody, false},
    };
    for (const Case& c : cases)
    {
        dContact out{};
        ASSERT_TRUE(c.handler->Decide(Contact(c.first, c.second), out));
        EXPECT_EQ(out.surface.mode, c.flat ? 0x301F : 0x301C);
    }
}

TEST_F(ContactHandlers, TouchdownSensorsNeverPush)
{
    CMTouchdownSensorContact handler(nullptr);
    dContact out{};
    EXPECT_FALSE(handler.Decide(Contact(nullptr, nullptr), out));
}
