/*
 * Reads the hill's named transformations and models. A transformation is the product of its child
 * elements in file order and may build on one stored earlier; a model reads its own XML and then
 * computes its normals. Both are stored by id, and a limit check is made when an id is new.
 */
#include "core/exception.h"
#include "core/xml_attribute_readers.h"
#include "hill/hill.h"
#include "hill/hill_loader.h"

using namespace hill_file;

void CMHillLoader::ReadTransformation(const CMXmlElement& element)
{
    const std::u16string id = element.GetAttribute(u"id");
    // Starting from the identity, each child is multiplied onto the product so far, so their order
    // counts: a translate by 10 and a scale by 2 give a shift of 20 in one order and 10 in the
    // other. An element without children yields the identity.
    CMMatrix4 matrix = CMMatrix4::Identity();
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const CMXmlElement& child = *element.GetChild(i);
        const std::u16string& name = child.GetName();
        if (name == u"rotate")
        {
            const float angle = ReadAngleAttribute(child, u"angle");
            const std::u16string axis = child.GetAttribute(u"axis");
            if (axis == u"x")
                matrix *= CMMatrix4::RotationX(angle);
            else if (axis == u"y")
                matrix *= CMMatrix4::RotationY(angle);
            else if (axis == u"z")
                matrix *= CMMatrix4::RotationZ(angle);
            else
                throw CMExceptionXMLSyntaxError::FromElement(
                    u"Invalid axis attribute \"" + axis + u"\" for <" + name + u">", child.GetLine());
        }
        else if (name == u"translate")
        {
            const float z = ReadFloatAttributeOr(child, u"z", 0.0f);
            const float y = ReadFloatAttributeOr(child, u"y", 0.0f);
            const float x = ReadFloatAttributeOr(child, u"x", 0.0f);
            matrix *= CMMatrix4::Translation(x, y, z);
        }
        else if (name == u"scale")
        {
            // Missing factors are 1 here, where a missing shift is 0, so that an axis not named
            // stays unchanged.
            const float z = ReadFloatAttributeOr(child, u"z", 1.0f);
            const float y = ReadFloatAttributeOr(child, u"y", 1.0f);
            const float x = ReadFloatAttributeOr(child, u"x", 1.0f);
            matrix *= CMMatrix4::Scaling(x, y, z);
        }
        else if (name == u"transform")
        {
            // This element's matrix is stored after the loop, so its own id can only find an
            // earlier transformation of that name.
            matrix *= m_hill.GetTransformation(child.GetAttribute(u"id"));
        }
        else if (name == u"matrix")
        {
            // Read from m44 back to m11; missing entries are 0.
            CMMatrix4 given;
            for (int row = 3; row >= 0; --row)
            {
                for (int column = 3; column >= 0; --column)
                {
                    // Builds the attribute name from one-based indices: row 3 and column 3 give
                    // "m44", row 0 and column 2 give "m13".
                    const char16_t attribute[] = {u'm', static_cast<char16_t>(u'1' + row),
                                                  static_cast<char16_t>(u'1' + column), 0};
                    given(row, column) = ReadFloatAttributeOr(child, attribute, 0.0f);
                }
            }
            matrix *= given;
        }
        else
        {
            CMHill::CheckUnknownElement(child);
        }
    }
    // An id already present needs no further entry, so it is not held against the limit.
    if (m_hill.m_transformations.count(id) == 0)
        CheckRoom(m_hill.m_transformations.size(), element);
    m_hill.AddTransformation(id, matrix);
}

void CMHillLoader::ReadModel(const CMXmlElement& element)
{
    const std::u16string id = element.GetAttribute(u"id");
    if (m_hill.m_models.count(id) == 0)
        CheckRoom(m_hill.m_models.size(), element);
    // The new model replaces an earlier one of that id even when reading it
    // fails: the load ends then anyway.
    CMResourceRef<CMModel>& model = m_hill.m_models[id];
    model.Reset(new CMModel(id));
    model->ReadXml(element);
    // The normals depend on the geometry that ReadXml has just filled in.
    model->ComputeNormals();
}
