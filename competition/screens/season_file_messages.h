#pragma once

#include <string>

class CMException;
class CMLanguageTable;

// What the player reads of an error met on the running season's files. A
// file of the Runtime folder that is away or cannot be written
// (CMExceptionSeasonFile) is told as what it is to him (the standings, the
// cup "Four Hills" ...), with what stands in the way ("a folder") and a way
// on; any other error as DescribeSeasonError tells it.
std::u16string DescribeSeasonFault(const CMLanguageTable& texts, const CMException& error);

// The text of the box that holds a finished competition whose files could not
// be written: that it is kept, and why it is not saved yet.
std::u16string DescribeUnsavedCompetition(const CMLanguageTable& texts, const CMException& error);
