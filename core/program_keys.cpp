/*
 * Reads the key file into two maps, RSA public keys in one and key texts in the other, and answers
 * lookups by id from them. Load builds both maps as locals and moves them into the members only
 * once the whole file has passed, so a throw leaves the earlier keys in place. The id lookups
 * return references into the maps, which a later successful Load makes invalid. The length and
 * character rules of particular texts are checked when a text is asked for, not while loading.
 */
#include "core/program_keys.h"

#include <memory>

#include "core/exception.h"
#include "core/shown_path.h"
#include "core/signed_file_reader.h"
#include "core/xml_file.h"

CMProgramKeys* gProgramKeys = nullptr;

namespace
{

std::u16string QuotedKey(const std::u16string& id)
{
    return u"\"" + id + u"\".";
}

} // namespace

void CMProgramKeys::Load(CMFileReader& reader, const std::u16string& path)
{
    const std::unique_ptr<CMXmlElement> root = LoadXmlFile(reader, path);
    const std::u16string shown = NameForMessage(reader, path);
    if (!root || root->GetName() != u"keys")
        throw CMExceptionInvalidFile(shown);
    if (root->GetAttribute(u"version") != std::u16string_view(kVersion))
        throw CMExceptionInvalidVersion(shown);

    std::map<std::u16string, CMRsaPublicKey> rsaKeys;
    std::map<std::u16string, std::u16string> texts;
    for (uint32_t i = 0; i < root->GetChildCount(); ++i)
    {
        const CMXmlElement* child = root->GetChild(i);
        // A child that is neither "rsa" nor "text" matches no branch below and is skipped without
        // an error.
        if (child->GetName() == u"rsa")
        {
            const std::u16string id = child->GetAttribute(u"id");
            CMRsaPublicKey key{child->GetAttribute(u"exponent"), child->GetAttribute(u"modulus")};
            if (id.empty() || !IsHexText(key.exponent) || !IsHexText(key.modulus))
                throw CMExceptionInvalidFile(shown + u"\nInvalid key " + QuotedKey(id));
            // emplace does not overwrite: for a repeated id it returns false, which becomes the
            // error. The two kinds have separate maps, so one id may stand once as "rsa" and once
            // as "text".
            if (!rsaKeys.emplace(id, std::move(key)).second)
                throw CMExceptionInvalidFile(shown + u"\nDuplicate key " + QuotedKey(id));
        }
        else if (child->GetName() == u"text")
        {
            const std::u16string id = child->GetAttribute(u"id");
            if (id.empty())
                throw CMExceptionInvalidFile(shown + u"\nInvalid key " + QuotedKey(id));
            if (!texts.emplace(id, child->GetAttribute(u"value")).second)
                throw CMExceptionInvalidFile(shown + u"\nDuplicate key " + QuotedKey(id));
        }
    }
    m_shownPath = shown;
    m_rsaKeys = std::move(rsaKeys);
    m_texts = std::move(texts);
}

const CMRsaPublicKey& CMProgramKeys::GetRsaKey(const std::u16string& id) const
{
    const auto found = m_rsaKeys.find(id);
    if (found == m_rsaKeys.end())
        throw CMExceptionInvalidFile(m_shownPath + u"\nMissing key " + QuotedKey(id));
    return found->second;
}

const std::u16string& CMProgramKeys::GetKeyText(const std::u16string& id) const
{
    const auto found = m_texts.find(id);
    if (found == m_texts.end())
        throw CMExceptionInvalidFile(m_shownPath + u"\nMissing key " + QuotedKey(id));
    return found->second;
}

std::string CMProgramKeys::GetBindingPrefix() const
{
    const std::u16string& text = GetKeyText(program_key::kBindingPrefix);
    // The size test comes first, so back() is not called on an empty text.
    bool usable = text.size() == 11 && text.back() == u'\\';
    std::string narrow;
    for (char16_t c : text)
    {
        usable = usable && c >= 0x20 && c < 0x7F;
        // The cast may cut a character above 0xFF, but such a character has already cleared
        // `usable`, so the cut text is thrown away below and not returned.
        narrow.push_back(static_cast<char>(c));
    }
    if (!usable)
        throw CMExceptionInvalidFile(m_shownPath + u"\nInvalid key " +
                                     QuotedKey(program_key::kBindingPrefix));
    return narrow;
}

const std::u16string& CMProgramKeys::GetLoginPrefix() const
{
    return GetKeyTextOfLength(program_key::kLoginPrefix, 5);
}

const std::u16string& CMProgramKeys::GetLoginSeparator() const
{
    return GetKeyTextOfLength(program_key::kLoginSeparator, 1);
}

const std::u16string& CMProgramKeys::GetKeyTextOfLength(const char16_t* id, size_t length) const
{
    const std::u16string& text = GetKeyText(id);
    // size() counts UTF-16 units, so a character outside the basic plane counts as two.
    if (text.size() != length)
        throw CMExceptionInvalidFile(m_shownPath + u"\nInvalid key " + QuotedKey(id));
    return text;
}
