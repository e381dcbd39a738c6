#pragma once

#include "core/user_file_codec.h"
#include "tests/support/builtin_hills.h"
#include "tests/support/user_folder_test.h"

namespace roomstest
{

// The built-in hill the room tests hold their competitions on.
inline constexpr const char16_t* kHill = u"Lindvika-HS104-NOR";

// A documents folder of its own with "Hill Records", the program folder for
// the built-in hills, and the protected-file reader and writer the hill
// record files need, as the start-up makes them; all put back afterwards.
class ProgramFilesTest : public hvr4test::UserFolderTest
{
protected:
    ProgramFilesTest()
        : UserFolderTest({u"Hill Records"}),
          m_reader(m_folder.GetKeys().GetKeyText(program_key::kUser), m_folder.GetKeys().GetBindingPrefix()),
          m_writer(m_folder.GetKeys().GetKeyText(program_key::kUser), m_folder.GetKeys().GetBindingPrefix())
    {
        m_oldReader = gUserFileReader;
        m_oldWriter = gUserFileWriter;
        gUserFileReader = &m_reader;
        gUserFileWriter = &m_writer;
    }
    ~ProgramFilesTest() override
    {
        gUserFileReader = m_oldReader;
        gUserFileWriter = m_oldWriter;
    }

private:
    hvr4test::ProgramFolder m_folder;
    CMUserFileReader m_reader;
    CMUserFileWriter m_writer;
    CMUserFileReader* m_oldReader = nullptr;
    CMUserFileWriter* m_oldWriter = nullptr;
};

} // namespace roomstest
