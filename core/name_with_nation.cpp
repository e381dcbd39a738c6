/*
 * Splits the decoded text in the constructor, while m_text keeps the input as given. m_nation is
 * filled only when three characters follow the last dash.
 */
#include "core/name_with_nation.h"

#include "core/case_table.h"
#include "core/file_system.h"

CMNameWithNation::CMNameWithNation(const std::u16string& text) : m_text(text)
{
    const std::u16string decoded = DecodeFileName(text);
    // Searching from the end keeps earlier dashes in the name: "Anna-Lena Berg-FIN" gives
    // "Anna-Lena Berg".
    const size_t dash = decoded.rfind(u'-');
    if (dash == std::u16string::npos)
    {
        m_name = decoded;
        return;
    }
    // Cannot wrap below zero, as dash is a valid index. "Berg-FIN" gives 8 - 4 - 1 = 3.
    const size_t after = decoded.size() - dash - 1;
    if (after == 3)
    {
        m_name = decoded.substr(0, dash);
        const std::u16string code = decoded.substr(dash + 1);
        // Without a loaded table (tools, early start-up) the code stays as written.
        m_nation = gUpperCaseTable != nullptr ? gUpperCaseTable->Convert(code) : code;
    }
    else if (after == 0)
        m_name = decoded.substr(0, dash);
    else
        m_name = decoded;
}
