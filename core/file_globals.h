#pragma once

#include "core/file_reader.h"
#include "core/file_writer.h"

class CMResourcePack;
class CMSignedFileReader;
class CMUserFileReader;
class CMUserFileWriter;

// The process-wide readers and writers. Every loader and saver uses these
// instead of making its own.
//
// The start-up creates the first four, in this order, before anything is
// loaded; the shutdown deletes them and sets them to null.
extern CMResourcePack* gResourcePack;       // entries of "Data Files\Resources\Resource.000"
extern CMSignedFileReader* gDataFileReader; // signed data files (the language file)
extern CMUserFileReader* gUserFileReader;   // protected user files
extern CMUserFileWriter* gUserFileWriter;   // protected user files and hill records
// Plain files on disk. These hold no state and exist for the whole run of the
// process (never deleted).
extern CMPlainFileReader* gPlainFileReader;
extern CMPlainFileWriter* gPlainFileWriter;
