#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/file_reader.h"

// Maps single UTF-16 code units to replacement texts, which may be empty or
// longer than one unit, and converts whole texts with that mapping. Case
// conversion covers exactly the characters the loaded case files list.
class CMCaseTable
{
public:
    CMCaseTable();
    virtual ~CMCaseTable();

    // Adds the entries of a case file of the resource archive (gResourcePack);
    // with no archive made yet, CMExceptionNullPointer.
    void Load(const std::u16string& entryName);
    // Adds the entries of a case file read through `reader`: a "case" root
    // with "version" "HVR4-1.11.0" and "t" children mapping "a" (exactly one
    // code unit, else skipped) to "b"; a later entry for a unit replaces an
    // earlier one. Another root or version adds nothing and reports nothing.
    // A syntax error throws CMExceptionInvalidFile "Invalid file: " + name +
    // "\n" + the parser's message; a missing attribute throws
    // CMExceptionXMLMissingAttribute, keeping the entries added before it.
    void Load(CMFileReader& reader, const std::u16string& entryName);

    // The text with every unit that has an entry replaced by its text.
    std::u16string Convert(std::u16string_view text) const;

private:
    std::map<char16_t, std::u16string> m_mapping;
};

// The upper-case and lower-case tables, made and loaded by the start-up from
// "Case\uppercase.xml" and "Case\lowercase.xml", deleted by the shutdown.
// Null while there are none.
extern CMCaseTable* gUpperCaseTable;
extern CMCaseTable* gLowerCaseTable;
