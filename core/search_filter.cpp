/*
 * Cuts the filter text into lower-cased words once, at construction; each Matches call then cuts
 * the row's texts the same way and compares word by word. Both sides must go through ToLower and
 * AppendWords, or case and word boundaries would stop agreeing.
 */
#include "core/search_filter.h"

#include "core/case_table.h"

namespace
{

std::u16string ToLower(const std::u16string& text)
{
    return gLowerCaseTable ? gLowerCaseTable->Convert(text) : text;
}

// Cuts at spaces only; other white space belongs to the words.
void AppendWords(const std::u16string& text, std::vector<std::u16string>& words)
{
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find(u' ', start);
        if (end == std::u16string::npos)
            end = text.size();
        if (end > start)
            words.push_back(text.substr(start, end - start));
        // At the end of the text this gives size + 1, which ends the loop.
        start = end + 1;
    }
}

bool WordMatches(const std::u16string& filterWord, const std::u16string& textWord)
{
    // AppendWords stores no empty word, so there is a first character. A lone "*" searches for
    // nothing and matches any text word.
    if (filterWord[0] == u'*')
        return textWord.find(std::u16string_view(filterWord).substr(1)) != std::u16string::npos;
    return textWord.starts_with(filterWord);
}

} // namespace

CMSearchFilter::CMSearchFilter(const std::u16string& filterText)
{
    AppendWords(ToLower(filterText), m_words);
}

CMSearchFilter::~CMSearchFilter() = default;

bool CMSearchFilter::Matches(const char16_t* text1, const char16_t* text2, const char16_t* text3,
                             const char16_t* text4, const char16_t* text5) const
{
    if (m_words.empty())
        return true;
    // Words of all texts are pooled, so two filter words may match in different texts.
    std::vector<std::u16string> textWords;
    for (const char16_t* text : {text1, text2, text3, text4, text5})
    {
        if (text)
            AppendWords(ToLower(text), textWords);
    }
    for (const std::u16string& filterWord : m_words)
    {
        bool found = false;
        for (const std::u16string& textWord : textWords)
        {
            if (WordMatches(filterWord, textWord))
            {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}
