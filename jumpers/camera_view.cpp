/*
 * Converts a camera view to and from the attributes of an XML element. Reader and writer must
 * agree on the same ten names, with the position split into x, y and z, so a new field has to be
 * added to both.
 */
#include "jumpers/camera_view.h"

#include "core/text_conversion.h"
#include "core/xml_element.h"

namespace
{

// A missing attribute is replaced by the text "0.0" and takes the same conversion as one that is
// present.
float ReadViewFloat(const CMXmlElement& element, const char16_t* name)
{
    return TextToFloat(element.GetAttributeOrDefault(name, u"0.0"));
}

void AddViewFloat(CMXmlElement& element, const char16_t* name, float value)
{
    element.AddAttribute(name, FloatToText(value, 2));
}

} // namespace

CMCameraView ReadCameraView(const CMXmlElement& element)
{
    CMCameraView view;
    // Read without a fallback: the 1.0 that the struct starts with does not stand in for a missing
    // zoom.
    view.zoom = TextToFloat(element.GetAttribute(u"zoom"));
    view.alpha = ReadViewFloat(element, u"alpha");
    view.beta = ReadViewFloat(element, u"beta");
    view.distance = ReadViewFloat(element, u"distance");
    view.position =
        CMVector3(ReadViewFloat(element, u"x"), ReadViewFloat(element, u"y"), ReadViewFloat(element, u"z"));
    view.freeLook = TextToBoolean(element.GetAttributeOrDefault(u"freelook", u"false"));
    view.alpha2 = ReadViewFloat(element, u"alpha2");
    view.beta2 = ReadViewFloat(element, u"beta2");
    return view;
}

void AddCameraViewAttributes(CMXmlElement& element, const CMCameraView& view)
{
    // Zeros and false are written out too, so the reader's fallbacks matter only for elements that
    // were written some other way.
    AddViewFloat(element, u"zoom", view.zoom);
    AddViewFloat(element, u"alpha", view.alpha);
    AddViewFloat(element, u"beta", view.beta);
    AddViewFloat(element, u"distance", view.distance);
    AddViewFloat(element, u"x", view.position.x);
    AddViewFloat(element, u"y", view.position.y);
    AddViewFloat(element, u"z", view.position.z);
    element.AddAttribute(u"freelook", BooleanToText(view.freeLook));
    AddViewFloat(element, u"alpha2", view.alpha2);
    AddViewFloat(element, u"beta2", view.beta2);
}
