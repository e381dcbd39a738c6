/*
 * Turns a hill's text into a file name and key: "a@b@c" gives "a" and "b@c*".
 */
#include "hill/hill_reference.h"

CMHillReference::CMHillReference(const std::u16string& text)
{
    const size_t at = text.find(u'@');
    if (at == std::u16string::npos)
    {
        m_fileName = text;
        m_key = text;
        return;
    }
    m_fileName = text.substr(0, at);
    m_identity = text.substr(at + 1);
    m_key = m_identity + u"*";
    m_hasIdentity = true;
}
