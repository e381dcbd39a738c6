#include "hill/hill_model_instance.h"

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
