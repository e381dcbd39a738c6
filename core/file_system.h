#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/file_reader.h"

// The program's file services. Every operation either succeeds or throws one
// of the file exceptions of core/exception.h, whose message names the path.
// Paths are UTF-16 in the program's form ("Data Files\Hills\x.hil"); relative
// paths are relative to the working folder.

// Whole files.

// Reads the whole file into `out` (exactly its bytes, no NUL added) and
// returns the count. Missing: CMExceptionFileNotFound; access refused or a
// folder: CMExceptionFileAccess; other failures: CMExceptionFileLoad. `out`
// is left untouched on failure.
uint32_t FileLoad(const std::u16string& path, CMByteBuffer& out);
// The same for callers that work on the bytes as they arrive: the file is
// read in pieces of about 32 KiB, and `onPiece` gets each piece (its start in
// `out`, its offset in the file, its length) right after it was read, while it
// is still in the processor's cache. An exception from `onPiece` stops the
// load and passes out; `out` is then left untouched.
using CMPieceHandler = std::function<void(uint8_t* piece, size_t offset, size_t count)>;
uint32_t FileLoad(const std::u16string& path, CMByteBuffer& out, const CMPieceHandler& onPiece);
// The same for a file that starts with a header of its own: its first
// `headerSize` bytes (fewer when the file is shorter) go to `header` and reach
// `onPiece` as one piece at offset 0; the rest goes to `out`. Returns the
// size of the rest.
uint32_t FileLoad(const std::u16string& path, size_t headerSize, CMByteBuffer& header, CMByteBuffer& out,
                  const CMPieceHandler& onPiece);
// Writes the bytes as the whole file. The old file stays intact until the new
// one is complete on disk. Any failure: CMExceptionFileSave. The file keeps
// the old one's permissions; with `ownerOnly` (files that hold a secret) only
// its owner may read and write it.
void FileSave(const std::u16string& path, const uint8_t* bytes, uint32_t count, bool ownerOnly = false);
// Deletes a file; a missing file is no error. Other failures (a folder, a
// folder that may not be changed): CMExceptionFileDelete.
void FileDelete(const std::u16string& path);
// Renames a file to a name that must not exist yet. A missing source:
// CMExceptionFileNotFound; other failures: CMExceptionFileRename (of `from`).
void FileRename(const std::u16string& from, const std::u16string& to);
// Moves a file over an existing target, also across file systems, returning
// once the data is on disk. Failure: CMExceptionFileMove.
void FileMove(const std::u16string& from, const std::u16string& to);
// Copies a file over an existing target. Failure: CMExceptionFileCopy.
void FileCopy(const std::u16string& from, const std::u16string& to);
// Makes `to` equal `from`: a copy, or the deletion of `to` when `from` does
// not exist. Failure: CMExceptionFileCopy (or CMExceptionFileDelete).
void FileMirror(const std::u16string& from, const std::u16string& to);
// Whether the path names an existing file or folder. Never throws.
bool FileExists(const std::u16string& path);
// Whether the path names an existing file (following links), not a folder,
// a pipe or a device. Never throws.
bool IsFile(const std::u16string& path);
// The size of the file the path names (following links); false when it
// cannot be looked at. Never throws.
bool GetFileSize(const std::u16string& path, uint64_t& size);
// The MD5 of the file's bytes as 32 capital hexadecimal digits. The errors of
// FileLoad pass through.
std::u16string ComputeFileMd5Text(const std::u16string& path);

// Folders.

// Whether the path names an existing folder. Never throws.
bool IsDirectory(const std::u16string& path);
// Creates one folder (the parent must exist); an existing folder is no error.
// Failure, also a file of that name: CMExceptionDirCreate.
void DirCreate(const std::u16string& path);
// Removes an empty folder; a missing one is no error. Failure (not empty, a
// file): CMExceptionDirRemove.
void DirRemove(const std::u16string& path);
// Removes a folder with everything in it (the path without a trailing
// separator). Links are removed themselves and never entered: a link to a
// folder outside leaves that folder untouched. The first failure throws
// CMExceptionFileDelete or CMExceptionDirRemove and stops the removal.
void DirRemoveTree(const std::u16string& path);

// Paths and names.

// The user's documents folder followed by "\", looked up once and kept.
std::u16string GetDocumentsPath();
// The documents folder + `relativePath` (such as "Hovarin\Players"), + "\"
// when `trailingBackslash` is set. A null `relativePath` gives the folder
// itself with its "\" (the flag is then ignored). Creates nothing below the
// documents folder.
std::u16string GetDocumentsPath(const char16_t* relativePath, bool trailingBackslash);
std::u16string GetDocumentsPath(const std::u16string& relativePath, bool trailingBackslash);
// Forgets the kept documents folder, so that the next call looks it up anew
// (tests change HOME and XDG_CONFIG_HOME between cases).
void ResetDocumentsPathForTesting();

// A valid file name for any text, which DecodeFileName turns back into it:
// \ / : * ? " < > | ~ become "~0" to "~9", and "~a" follows a result that is a
// reserved device name. The caller appends the extension.
std::u16string EncodeFileName(const std::u16string& text);
std::u16string DecodeFileName(const std::u16string& text);
// Whether the text can serve unchanged as a file name: not empty, no control
// character, none of " * / : < > ? \ |, and no reserved device name.
bool IsValidFileName(const std::u16string& text);
// The file-name part of a path (after the last "\" or "/"), with its
// extension (from the last dot) or without.
std::u16string GetFileName(const std::u16string& path, bool withExtension);

// A path where no file or folder exists yet: the path itself when free (and
// its name is more than an extension), else name + "[n]" + extension with the
// first free n from 2 (from 1 for a name that is only an extension).
std::u16string MakeUniquePath(const std::u16string& path);
// The same with name + "-" + n.
std::u16string MakeUniquePathWithDash(const std::u16string& path);
// The path for saving a new object with a display name: folder (ending in
// "\") + EncodeFileName(name) + extension (with its dot) when free; else with
// "[n]" after the encoded name, n from 2 (from 1 for an empty name), the name
// cut so that name and "[n]" keep within `maxLength` characters.
std::u16string MakeUniqueFileName(const std::u16string& folder, const std::u16string& displayName,
                                  const std::u16string& extension, uint32_t maxLength);
