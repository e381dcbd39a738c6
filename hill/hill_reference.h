#pragma once

#include <string>

// A hill as online messages name it: a file name, optionally followed by "@"
// and the identity of a custom hill.
class CMHillReference
{
public:
    // Splits at the first "@": file name before it, identity after it and the
    // key identity + "*"; without "@" file name and key are the whole text.
    explicit CMHillReference(const std::u16string& text);
    virtual ~CMHillReference() = default;

    const std::u16string& GetFileName() const { return m_fileName; }
    const std::u16string& GetHillId() const { return m_identity; }
    // The id of the matching loaded hill (CMHill::GetId).
    const std::u16string& GetKey() const { return m_key; }
    bool HasHillId() const { return m_hasIdentity; }

private:
    std::u16string m_fileName;
    std::u16string m_identity;
    std::u16string m_key;
    bool m_hasIdentity = false;
};
