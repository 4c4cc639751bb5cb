#pragma once
// File-system helpers for saves and scripts. Paths are game paths (bytes in
// the game's character set); relative ones start at the game-data folder.
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

namespace corvane {

// Last-write time as local time_t; parts (if given) receives the nine fields
// of struct tm (sec, min, hour, mday, mon, year-1900, wday, 0, 0).
// Returns 0 when the file cannot be found.
time_t FileTime(const std::string& path, int* parts = nullptr);

// Creates every folder on the way and opens the file for writing ("wb").
// Returns 0 on success and hands the stream to out (or closes it when out is
// null); returns 1 on failure.
int CreateFileForWriting(const std::string& path, FILE** out);

// Writes bytes to path through a temporary file in the same folder, flushed
// and synced, then renamed over the old file, so a crash or a full disk never
// leaves a half-written file. Creates missing folders. Returns true on failure.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// Reads the whole file at a native path (one the caller has already
// resolved) into bytes. Returns true on failure.
bool ReadNativeFile(const std::string& native, std::string& bytes);

// Removes a file. Returns true on failure.
bool RemoveFile(const std::string& path);

// True when both game paths name the same existing file on disk.
bool SameExistingFile(const std::string& a, const std::string& b);

}  // namespace corvane
