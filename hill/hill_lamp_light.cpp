/*
 * Supplies the light attributes that the inrun and landing light tables both join into their own.
 */
#include "hill/hill_lamp_light.h"

using namespace hill_attribute;

const CMHillAttributeTable<CMHillLampLight>& CMHillLampLight::LightAttributes()
{
    // Built on the first call, so it is ready even when static tables in other files join it
    // during start-up.
    static const CMHillAttributeTable<CMHillLampLight> table = {
        Float(&CMHillLampLight::m_range, u"range"), Float(&CMHillLampLight::m_attn, u"attn"),
        Float(&CMHillLampLight::m_b, u"b"),         Float(&CMHillLampLight::m_g, u"g"),
        Float(&CMHillLampLight::m_r, u"r"),
    };
    return table;
}
