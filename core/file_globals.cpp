/*
 * Defines the process-wide reader and writer pointers: the plain pair points at static objects
 * from the start, the other four begin as null.
 */
#include "core/file_globals.h"

namespace
{

CMPlainFileReader gPlainFileReaderInstance;
CMPlainFileWriter gPlainFileWriterInstance;

} // namespace

CMResourcePack* gResourcePack = nullptr;
CMSignedFileReader* gDataFileReader = nullptr;
CMUserFileReader* gUserFileReader = nullptr;
CMUserFileWriter* gUserFileWriter = nullptr;
CMPlainFileReader* gPlainFileReader = &gPlainFileReaderInstance;
CMPlainFileWriter* gPlainFileWriter = &gPlainFileWriterInstance;
