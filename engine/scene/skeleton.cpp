/*
 * Builds a flat set of named joints, one at a time or from the "joint" children of an XML file,
 * and mixes a joint's pose from its base and a target matrix. The skeleton keeps two views of the
 * same joints: a map by name whose counted pointers hold them, and a vector of plain pointers by
 * index. AddJoint fills both together, and the file loader goes through it too.
 */
#include "engine/scene/skeleton.h"

#include <memory>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/resource_pack.h"
#include "core/shown_path.h"
#include "core/xml_element.h"
#include "core/xml_file.h"

CMSkeletonJoint::CMSkeletonJoint(CMSkeleton* skeleton, int32_t index, std::u16string name)
    : m_skeleton(skeleton), m_index(index), m_name(std::move(name)), m_pose(CMMatrix4::Identity()),
      m_base(CMMatrix4::Identity())
{
}

CMSkeletonJoint::~CMSkeletonJoint() = default;

void CMSkeletonJoint::ResetPose()
{
    m_pose = CMMatrix4::Identity();
    m_base = CMMatrix4::Identity();
}

void CMSkeletonJoint::BlendToward(const CMMatrix4& target, float weight)
{
    // Exact zero is a signal rather than a blend: it moves the base, so later calls start from
    // this target. Otherwise, with base 0, target 10 and weight 0.25, an element becomes 2.5, and
    // repeating the call gives 2.5 again.
    if (weight == 0.0f)
    {
        m_base = target;
        m_pose = target;
        return;
    }
    for (int i = 0; i < 16; ++i)
        m_pose.m[i] = weight * target.m[i] + (1.0f - weight) * m_base.m[i];
}

CMSkeleton::CMSkeleton() = default;

CMSkeleton::~CMSkeleton() = default;

CMSkeletonJoint* CMSkeleton::AddJoint(const std::u16string& name)
{
    if (m_joints.count(name) != 0)
        throw CMExceptionInvalidData();
    // The count before insertion is the new index, so it matches the joint's slot in
    // m_jointsByIndex.
    CMCountedPtr<CMSkeletonJoint> joint(new CMSkeletonJoint(this, GetJointCount(), name));
    m_joints.emplace(name, joint);
    m_jointsByIndex.push_back(joint.Get());
    return joint.Get();
}

CMSkeletonJoint* CMSkeleton::FindJoint(const std::u16string& name) const
{
    const auto found = m_joints.find(name);
    return found == m_joints.end() ? nullptr : found->second.Get();
}

CMSkeletonJoint* CMSkeleton::GetJoint(int32_t index) const
{
    if (index < 0 || index >= GetJointCount())
        return nullptr;
    return m_jointsByIndex[static_cast<size_t>(index)];
}

void CMSkeleton::Load(const std::u16string& file)
{
    if (gResourcePack == nullptr)
        throw CMExceptionNullPointer();
    Load(*gResourcePack, file);
}

void CMSkeleton::Load(CMFileReader& reader, const std::u16string& file)
{
    const std::unique_ptr<CMXmlElement> root = LoadXmlFile(reader, file);
    if (!root || root->GetName() != u"skeleton")
        throw CMExceptionInvalidFile(NameForMessage(reader, file));
    for (uint32_t i = 0; i < root->GetChildCount(); ++i)
    {
        const CMXmlElement& child = *root->GetChild(i);
        if (child.GetName() == u"joint")
            AddJoint(child.GetAttribute(u"id"));
    }
}
