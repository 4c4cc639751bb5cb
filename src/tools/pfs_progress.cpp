/*
 * Draws a throttled progress bar on standard error. It redraws at most every 100 ms except at
 * completion, and Finish erases the line.
 */
#include "tools/pfs_progress.h"

#include <unistd.h>

#include <cstdio>

namespace corvane {

CPfsProgress::CPfsProgress(std::string label, bool quiet)
    : label(std::move(label)), enabled(!quiet && isatty(STDERR_FILENO)), started(Clock::now()) {}

CPfsProgress::~CPfsProgress() { Finish(); }

void CPfsProgress::Update(uint64_t done, uint64_t total) {
  if (!enabled) return;
  auto now = Clock::now();
  // Nothing appears in the first half second, so short runs stay silent.
  if (now - started < std::chrono::milliseconds(500)) return;
  if (drawn && now - lastDrawn < std::chrono::milliseconds(100) && done != total) return;
  lastDrawn = now;
  drawn = true;
  constexpr int kWidth = 30;
  // A zero total counts as complete, which avoids dividing by zero.
  int filled = total == 0 ? kWidth : static_cast<int>(done * kWidth / total);
  int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
  std::string bar(static_cast<size_t>(filled), '#');
  bar.resize(kWidth, '.');
  std::fprintf(stderr, "\r%s [%s] %3d%% %llu/%llu MB", label.c_str(), bar.c_str(), percent,
               static_cast<unsigned long long>(done >> 20), static_cast<unsigned long long>(total >> 20));
  std::fflush(stderr);
}

void CPfsProgress::Finish() {
  if (!drawn) return;
  drawn = false;
  // "\r\033[K" returns to the line start and clears it.
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
}

}  // namespace corvane
