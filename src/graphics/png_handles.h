#pragma once
// Owners of libpng's read and write structures, and the error hooks that
// turn libpng errors into a longjmp back to the caller's setjmp. Functions
// that call setjmp must keep objects with destructors out of their frame;
// these owners live one frame further out.
#include <png.h>

namespace corvane {

class CPngReadHandle {
 public:
  CPngReadHandle();
  ~CPngReadHandle();
  CPngReadHandle(const CPngReadHandle&) = delete;
  CPngReadHandle& operator=(const CPngReadHandle&) = delete;
  // True when either structure could not be created.
  bool Failed() const { return png == nullptr || info == nullptr; }

  png_structp png = nullptr;
  png_infop info = nullptr;
};

class CPngWriteHandle {
 public:
  CPngWriteHandle();
  ~CPngWriteHandle();
  CPngWriteHandle(const CPngWriteHandle&) = delete;
  CPngWriteHandle& operator=(const CPngWriteHandle&) = delete;
  bool Failed() const { return png == nullptr || info == nullptr; }

  png_structp png = nullptr;
  png_infop info = nullptr;
};

}  // namespace corvane
