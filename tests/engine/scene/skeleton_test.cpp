/*
 * Checks a skeleton's list of joints, the blending of a joint's pose, and loading joints from XML.
 * A joint keeps a base matrix and a pose: a blend of weight 0 sets both, while later weights
 * compute the pose from the base, so the order of the blend calls matters. The loading tests put
 * text into an in-memory reader and let the skeleton read it by path, then look at the joints or
 * at the exception and what was loaded before it.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/matrix.h"
#include "engine/scene/skeleton.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/support/expect_message.h"

namespace
{

using gfxtest::MemoryReader;
using hvr4test::ExpectThrowWithMessage;

const std::u16string kSkeletonFile = u"3DModels\\skeleton.xml";

// Replaces whatever the path held before, so one reader can serve several texts in turn.
void Serve(MemoryReader& reader, const std::string& text)
{
    reader.files[kSkeletonFile] = CMByteBuffer(text.begin(), text.end());
}

// Compares to within a few units in the last place, which is far tighter than a fixed tolerance
// for small elements.
void ExpectMatrix(const CMMatrix4& actual, const CMMatrix4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(actual.m[i], expected.m[i]) << "element " << i;
}

// A matrix whose elements are a + i x step.
CMMatrix4 Ramp(float a, float step)
{
    // With a step other than 0 the elements all differ, so a blend that mixed up two of them would
    // show.
    CMMatrix4 matrix;
    for (int i = 0; i < 16; ++i)
        matrix.m[i] = a + static_cast<float>(i) * step;
    return matrix;
}

TEST(Skeleton, NumbersJointsInTheOrderAdded)
{
    CMSkeleton skeleton;
    EXPECT_EQ(skeleton.GetJointCount(), 0);
    CMSkeletonJoint* head = skeleton.AddJoint(u"head");
    CMSkeletonJoint* back = skeleton.AddJoint(u"back");
    EXPECT_EQ(head->GetIndex(), 0);
    EXPECT_EQ(back->GetIndex(), 1);
    EXPECT_EQ(back->GetName(), u"back");
    EXPECT_EQ(back->GetSkeleton(), &skeleton);
    EXPECT_EQ(skeleton.FindJoint(u"head"), head);
    // Names are matched with regard to case, and an unknown one gives null rather than an
    // exception.
    EXPECT_EQ(skeleton.FindJoint(u"Head"), nullptr);
    EXPECT_EQ(skeleton.GetJoint(1), back);
    // The index just past the end and a negative one both give null.
    EXPECT_EQ(skeleton.GetJoint(2), nullptr);
    EXPECT_EQ(skeleton.GetJoint(-1), nullptr);
    ExpectMatrix(head->GetPose(), CMMatrix4::Identity());
    ExpectMatrix(head->GetBase(), CMMatrix4::Identity());
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { skeleton.AddJoint(u"head"); },
                                                   u"Invalid data exception.");
    // The rejected duplicate leaves the list as it was, so the existing indices stay valid.
    EXPECT_EQ(skeleton.GetJointCount(), 2);
}

TEST(Skeleton, BlendWithWeightZeroSetsPoseAndBase)
{
    CMSkeleton skeleton;
    CMSkeletonJoint& joint = *skeleton.AddJoint(u"lankle");
    // A turn of 180 / 36 = 5 degrees between a translation and its inverse, so the matrix has both
    // a rotation and a translation part to carry over.
    const CMMatrix4 turn = CMMatrix4::Translation(0, 1.01f, 0.01f) * CMMatrix4::RotationX(3.14159265f / 36) *
                           CMMatrix4::Translation(0, -1.01f, -0.01f);
    // Weight 0 means "start here". The plain mix, 0 x target + 1 x base, would leave the joint at
    // its old base, the identity.
    joint.BlendToward(turn, 0.0f);
    ExpectMatrix(joint.GetPose(), turn);
    ExpectMatrix(joint.GetBase(), turn);
    joint.ResetPose();
    ExpectMatrix(joint.GetPose(), CMMatrix4::Identity());
    ExpectMatrix(joint.GetBase(), CMMatrix4::Identity());
}

TEST(Skeleton, BlendMixesElementWiseFromTheBase)
{
    CMSkeleton skeleton;
    CMSkeletonJoint& joint = *skeleton.AddJoint(u"tail");
    const CMMatrix4 a = Ramp(1, 1);  // 1, 2, ... 16
    const CMMatrix4 b = Ramp(-8, 2); // -8, -6, ... 22
    joint.BlendToward(a, 0.0f);
    // Halfway toward another target: the element-wise mean of the two.
    joint.BlendToward(b, 0.5f);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(joint.GetPose().m[i], (a.m[i] + b.m[i]) / 2) << i;
    ExpectMatrix(joint.GetBase(), a);

    // Rising weights walk from the base to the target; weight 1 reaches it.
    joint.BlendToward(b, 0.25f);
    // The mix starts from the base, not from the last pose: 0.25 x 2 + 0.75 x 6 = 5. Starting from
    // the previous pose, 4 at this element, would give 3.5.
    EXPECT_FLOAT_EQ(joint.GetPose().m[5], 0.25f * b.m[5] + 0.75f * a.m[5]);
    joint.BlendToward(b, 1.0f);
    ExpectMatrix(joint.GetPose(), b);
    // Reaching the target does not make it the new base; that takes another blend of weight 0.
    ExpectMatrix(joint.GetBase(), a);

    // Between two rotations the pose is no longer a rotation: the mix is kept
    // as it is.
    joint.BlendToward(CMMatrix4::Identity(), 0.0f);
    joint.BlendToward(CMMatrix4::RotationY(3.14159265f / 2), 0.5f);
    // The first row is now (0.5, 0, 0.5), of length about 0.71, so the halfway pose also shrinks
    // what it turns.
    EXPECT_FLOAT_EQ(joint.GetPose()(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(joint.GetPose()(0, 2), 0.5f);
    EXPECT_FLOAT_EQ(joint.GetPose()(1, 1), 1.0f);
}

TEST(Skeleton, LoadsJointsFromAFile)
{
    MemoryReader reader;
    Serve(reader, R"(<skeleton>
  <!-- a comment -->
  <joint id="head"/>
  <bone id="ignored"/>
  <joint id="neck">text</joint>
  <joint id="back"/>
</skeleton>)");
    CMSkeleton skeleton;
    skeleton.Load(reader, kSkeletonFile);
    // The comment, the bone element and the text inside a joint are skipped and use up no index.
    ASSERT_EQ(skeleton.GetJointCount(), 3);
    EXPECT_EQ(skeleton.GetJoint(0)->GetName(), u"head");
    EXPECT_EQ(skeleton.GetJoint(1)->GetName(), u"neck");
    EXPECT_EQ(skeleton.GetJoint(2)->GetName(), u"back");
    EXPECT_EQ(skeleton.FindJoint(u"ignored"), nullptr);

    // A second file adds its joints after these.
    Serve(reader, R"(<skeleton><joint id="tail"/></skeleton>)");
    skeleton.Load(reader, kSkeletonFile);
    // Load does not clear the skeleton, so the numbering goes on at 3.
    EXPECT_EQ(skeleton.FindJoint(u"tail")->GetIndex(), 3);
}

TEST(Skeleton, EmptyFileGivesAnEmptySkeleton)
{
    MemoryReader reader;
    Serve(reader, "<skeleton/>");
    CMSkeleton skeleton;
    skeleton.Load(reader, kSkeletonFile);
    EXPECT_EQ(skeleton.GetJointCount(), 0);
}

TEST(Skeleton, BadFilesFail)
{
    MemoryReader reader;
    {
        Serve(reader, "<skeletons><joint id=\"a\"/></skeletons>");
        CMSkeleton skeleton;
        ExpectThrowWithMessage<CMExceptionInvalidFile>([&] { skeleton.Load(reader, kSkeletonFile); },
                                                       u"Invalid file: " + kSkeletonFile);
        // A wrong root element is rejected before its children are read, so the joint inside is
        // not added.
        EXPECT_EQ(skeleton.GetJointCount(), 0);
    }
    {
        // The third joint repeats the first: the first two stay.
        Serve(reader, R"(<skeleton><joint id="head"/><joint id="neck"/><joint id="head"/></skeleton>)");
        CMSkeleton skeleton;
        ExpectThrowWithMessage<CMExceptionInvalidData>([&] { skeleton.Load(reader, kSkeletonFile); },
                                                       u"Invalid data exception.");
        // A failed load is not rolled back, so a caller that catches the exception holds a partly
        // filled skeleton.
        EXPECT_EQ(skeleton.GetJointCount(), 2);
        EXPECT_NE(skeleton.FindJoint(u"neck"), nullptr);
    }
    {
        // The joint has a name attribute but no id, and the id is required.
        Serve(reader, "<skeleton><joint name=\"head\"/></skeleton>");
        CMSkeleton skeleton;
        EXPECT_THROW(skeleton.Load(reader, kSkeletonFile), CMExceptionXMLMissingAttribute);
    }
    {
        CMSkeleton skeleton;
        // The reader still serves the other path, so it is the unknown name that makes this fail.
        EXPECT_THROW(skeleton.Load(reader, u"3DModels\\none.xml"), CMExceptionFileNotFound);
    }
}

} // namespace
