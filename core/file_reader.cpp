#include "core/file_reader.h"

#include "core/file_system.h"

uint32_t CMPlainFileReader::Read(const std::u16string& name, CMByteBuffer& out)
{
    return FileLoad(name, out);
}

bool CMPlainFileReader::Exists(const std::u16string& name)
{
    return FileExists(name);
}
