/*
 * Fills a model placement in one of two ways: Set copies finished values, and the attribute table
 * binds the fields to their names in the hill file.
 */
#include "hill/hill_model_instance.h"

using namespace hill_attribute;

void CMHillModelInstance::Set(const std::u16string& modelId, const std::u16string& refy,
                              const std::u16string& refz, float x, float y, float z,
                              const std::u16string& transformationId)
{
    m_modelId = modelId;
    m_refy = refy;
    m_refz = refz;
    m_x = x;
    m_y = y;
    m_z = z;
    m_transformationId = transformationId;
}

// The refx and x entries share the index 0, which pairs them, and the reference stands before the
// value it belongs to.
const CMHillAttributeTable<CMHillModelInstance> CMHillModelInstance::kAttributes = {
    Text(&CMHillModelInstance::m_transformationId, u"transformation", u""),
    Float(&CMHillModelInstance::m_z, u"z", 0.0f),
    Float(&CMHillModelInstance::m_y, u"y", 0.0f),
    XReference<CMHillModelInstance>(0, u"refx", u"dhill"),
    X(&CMHillModelInstance::m_x, 0, u"x", 0.0f),
    Text(&CMHillModelInstance::m_refz, u"refz", u""),
    Text(&CMHillModelInstance::m_refy, u"refy", u""),
    Text(&CMHillModelInstance::m_modelId, u"id"),
};
