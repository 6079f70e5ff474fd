// Reading and guarding the save files of the writable directory: a missing file is told
// from one that exists but cannot be read or decoded, and such a file is kept aside under a
// dated name ("save.dat.bad-20261224") before its name is ever written again, so a read
// error or a damaged record never costs the player a good save. Also removes the temporary
// files a killed write leaves behind. Depends on FileUtils, BackgroundWriter, engine::Clock,
// Base64.
#pragma once

#include <string>

#include "engine/platform/FileUtils.h"

namespace save {

enum class ReadStatus {
    Missing,    // no file of that name
    Read,       // the bytes came back
    Unreadable  // the file exists but cannot be opened or read; the reason is filled in
};

// Reads a whole file of the writable directory.
ReadStatus readWritableFile(const std::string& name, std::string& bytes, std::string* why = nullptr);

// Renames the file to "<name>.bad-YYYYMMDD" (local date of engine::Clock; "-2", "-3", ... when
// that exists) and logs one line with the reason. Returns the new name, "" when it failed.
std::string keepAside(const std::string& name, const std::string& why);

// Called before a save file is written: a file of that name that exists but cannot be read
// is kept aside first. False when it can neither be read nor moved, so the caller must not
// write over it.
bool prepareForWriting(const std::string& name);
// The same check for a write handed to the writer thread: it runs there, just before the
// write, and refuses the write of a file it can neither read nor move.
engine::FileUtils::WriteCheck keepAsideIfUnreadable(const std::string& name);

// Saves are written on the writer thread: the high score and the enciphered records return
// once their bytes are queued (false only for a refused name or a data folder that is gone);
// a write the disk refuses there is logged and reaches the game through
// FileUtils::takeWriteFailures() at the next frame (see SaveNotice).

// The high-score file: Base64 of the decimal score and nothing else. A file that cannot be
// read, is not exact Base64 or does not hold a score the game can reach is kept aside and
// reads as missing. True with the value when a high score was read.
bool readHiScoreFile(int& value);
bool writeHiScoreFile(int value);

// Removes "<name>.tmp-XXXXXX" files of the game's own save files, left by a write that was
// killed before its rename; returns how many were removed. Run once at start-up, before
// anything is read.
int removeStaleTemporaryFiles();

}  // namespace save
