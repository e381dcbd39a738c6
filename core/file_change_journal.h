#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/file_reader.h"

// The record a change that spans files keeps on disk while it is made
// (CMFileChanges::Commit): what each of its files held before it, and
// whether the file was there at all. It is written whole (an atomic save)
// before the first file changes and removed once the last has changed, so a
// journal found when the game starts tells of a change that a crash, a kill
// or a power loss cut short, and holds everything it takes to undo it. It
// lies hidden in the user folder (kFileChangesJournal) and speaks only of
// files below that folder, by their paths below it.
//
// Its bytes: "HVR4 file changes 1\n", the number of files (4 bytes), then
// for each file a byte 1 (it was there) or 0 (it was not), its path below
// the user folder as the count of its UTF-16 units (4 bytes) and the units
// (2 bytes each), and the count of its bytes (4 bytes, 0 for a file that was
// not there) and the bytes; then, only in a journal whose undo a start
// found blocked, what each file held at that start: a byte 0 (nothing there),
// 1 (a file, followed by the CRC-32 of its bytes, 4 bytes) or 2 (something
// that is no file, or a file that could not be read); last the CRC-32 of all
// that (4 bytes). Numbers are little-endian.
class CMFileChangeJournal
{
public:
    // One file as it was before the change.
    struct Entry
    {
        // The full path, as the program writes files.
        std::u16string path;
        bool existed = false;
        // What it held; empty when it was not there.
        CMByteBuffer bytes;
    };

    // What stood at a file's place when a start found the undo blocked: the
    // game may go on over those files, and an undo made once they have
    // changed would throw that away.
    struct Found
    {
        enum class Kind : uint8_t
        {
            kNothing = 0,
            kFile = 1,
            kOther = 2
        };
        Kind kind = Kind::kNothing;
        // kFile: the CRC-32 of its bytes.
        uint32_t sum = 0;
        bool operator==(const Found& other) const { return kind == other.kind && sum == other.sum; }
        bool operator!=(const Found& other) const { return !(*this == other); }
    };

    // What the start found of a change that was cut short.
    struct Recovery
    {
        enum class Outcome
        {
            // No journal: no change was cut short.
            kNone,
            // Every file of the change is back as it was before it (one it
            // made is gone again), and the journal is gone.
            kUndone,
            // A file could not be put back (`path`); the journal stays, and
            // the next start tries again. No file was touched when the look
            // before the undo found it; one that failed on the way (a full
            // disk) leaves the files before it undone, which a later undo
            // does again.
            kBlocked,
            // The journal is damaged, or names a file outside the user
            // folder: nothing was undone. It was set aside, at `path` now
            // (where it stays when it could not be moved).
            kDamaged,
            // An earlier start found the undo blocked, and a file of the
            // change has changed since (the game went on over it): undoing
            // now would throw that away, so nothing was undone. The journal
            // was set aside as for kDamaged; `files` are the change's.
            kChangedSince
        };
        Outcome outcome = Outcome::kNone;
        // kUndone, kChangedSince: the files of the change, full paths in the
        // order it changed them.
        std::vector<std::u16string> files;
        std::u16string path;
    };

    // Where the journal lies.
    static std::u16string GetPath();
    // Whether a journal can speak of the file at `path`: a path below the
    // user folder, as GetDocumentsPath makes it, that does not lead out of it.
    static bool CanRecord(const std::u16string& path);

    // Writes the journal of a change whose files are `entries` (each one
    // CanRecord takes), whole or not at all, with what a start found at
    // their places when given (one for each entry). CMExceptionFileSave on
    // failure.
    static void Write(const std::vector<const Entry*>& entries, const std::vector<Found>* found = nullptr);
    // Removes the journal once the change is whole, and makes the removal
    // last. CMExceptionFileDelete on failure.
    static void Remove();
    // Reads the journal at `path` into `entries` (full paths) and, when it
    // holds them, what a start found at their places into `found` (else
    // empty). False when it is damaged or names a file outside the user
    // folder; the file's own read errors pass out.
    static bool Read(const std::u16string& path, std::vector<Entry>& entries,
                     std::vector<Found>* found = nullptr);
    // What stands at `path` now.
    static Found Look(const std::u16string& path);

    // At start, before anything reads the player's files: undoes the change
    // a journal left behind tells of, whole, or leaves it for the next start.
    // Never throws.
    static Recovery UndoCutShortChange();
};
