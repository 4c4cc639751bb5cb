#pragma once
// The intro/loop pairing of sound names: music_a.ogg plays once and goes on
// with music_b.ogg, which then loops alone.
#include <memory>
#include <string>

#include "base/file.h"

namespace corvane {

// The name of the file that follows name: its stem ends in the single-byte
// characters "_a", which become "_b"; directory and extension stay. False
// when name has no such stem. The scan steps over multibyte characters of
// charset, so a Shift_JIS trail byte 0x5F is not taken for '_'.
bool ContinuationName(const std::string& name, int charset, std::string& out);

// Opens the file that follows the one named name. Null when there is none.
std::unique_ptr<CFile> OpenContinuation(CFileFactory* files, const std::string& name, int charset);

}  // namespace corvane
