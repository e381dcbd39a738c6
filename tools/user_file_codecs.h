#pragma once

#include "core/file_globals.h"
#include "core/program_keys.h"
#include "core/user_file_codec.h"

namespace toolsupport
{

// The protected-file reader and writer of a program folder's keys in the
// file globals while they live, as the game's start-up sets them, for the
// tools and benchmarks that read and write a player's files.
class UserFileCodecs
{
public:
    explicit UserFileCodecs(const CMProgramKeys& keys)
        : m_reader(keys.GetKeyText(program_key::kUser), keys.GetBindingPrefix()),
          m_writer(keys.GetKeyText(program_key::kUser), keys.GetBindingPrefix())
    {
        gUserFileReader = &m_reader;
        gUserFileWriter = &m_writer;
    }
    UserFileCodecs(const UserFileCodecs&) = delete;
    UserFileCodecs& operator=(const UserFileCodecs&) = delete;
    ~UserFileCodecs()
    {
        gUserFileReader = nullptr;
        gUserFileWriter = nullptr;
    }

private:
    CMUserFileReader m_reader;
    CMUserFileWriter m_writer;
};

} // namespace toolsupport
