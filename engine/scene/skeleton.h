#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_reader.h"
#include "core/matrix.h"

class CMSkeleton;

// A named joint: the pose the renderer draws skinned vertices with, and the
// base that blends start from. Both are the identity when the joint is made.
class CMSkeletonJoint
{
public:
    CMSkeletonJoint(CMSkeleton* skeleton, int32_t index, std::u16string name);
    virtual ~CMSkeletonJoint();
    CMSkeletonJoint(const CMSkeletonJoint&) = delete;
    CMSkeletonJoint& operator=(const CMSkeletonJoint&) = delete;

    CMSkeleton* GetSkeleton() const { return m_skeleton; }
    int32_t GetIndex() const { return m_index; }
    const std::u16string& GetName() const { return m_name; }
    const CMMatrix4& GetPose() const { return m_pose; }
    const CMMatrix4& GetBase() const { return m_base; }

    // Pose and base become the identity.
    void ResetPose();
    // Weight exactly 0: pose and base both become the target (a new starting
    // point). Otherwise pose = w target + (1 - w) base, element by element;
    // the base stays. A plain element-wise mix, not a rotation interpolation.
    void BlendToward(const CMMatrix4& target, float weight);

private:
    CMSkeleton* m_skeleton;
    int32_t m_index;
    std::u16string m_name;
    CMMatrix4 m_pose;
    CMMatrix4 m_base;
};

// A flat list of named joints (no hierarchy) that skinned meshes and cloth
// flags follow; joints are numbered 0, 1, 2 ... in the order added.
//
// A skeleton file: <skeleton><joint id="head"/> ...</skeleton>; every other
// child is ignored.
class CMSkeleton
{
public:
    CMSkeleton();
    virtual ~CMSkeleton();
    CMSkeleton(const CMSkeleton&) = delete;
    CMSkeleton& operator=(const CMSkeleton&) = delete;

    // A name already present throws CMExceptionInvalidData "Invalid data
    // exception.".
    CMSkeletonJoint* AddJoint(const std::u16string& name);
    CMSkeletonJoint* FindJoint(const std::u16string& name) const;
    // Null for an index outside 0 .. count - 1.
    CMSkeletonJoint* GetJoint(int32_t index) const;
    int32_t GetJointCount() const { return static_cast<int32_t>(m_jointsByIndex.size()); }

    // Reads a skeleton file through the resource archive (gResourcePack) or
    // the given reader and adds its joints. Another root than "skeleton"
    // throws CMExceptionInvalidFile "Invalid file: " + file; a joint without
    // "id" CMExceptionXMLMissingAttribute; a repeated id
    // CMExceptionInvalidData (the joints before it stay).
    void Load(const std::u16string& file);
    void Load(CMFileReader& reader, const std::u16string& file);

private:
    std::map<std::u16string, CMCountedPtr<CMSkeletonJoint>> m_joints;
    std::vector<CMSkeletonJoint*> m_jointsByIndex;
};
