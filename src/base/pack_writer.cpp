/*
 * Builds .pfs archives: BuildPackHeader encodes the magic ("pf" plus a version digit) and the
 * member index, and CPackWriter collects uniquely named members, then writes them out. Write stats
 * every file member, builds the header once with placeholder offsets to learn its length, then
 * builds it again with real offsets. It then writes the optional executable (with the archive's
 * start patched in), the header and each member's bytes in the order they were added, and an
 * optional four-byte tail. Any failure after the output is opened deletes it again.
 */
#include "base/pack_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/os_calls.h"
#include "base/pack_header.h"
#include "base/serializer.h"

namespace corvane {

namespace {

void PutU32(std::string& out, uint32_t v) {
  char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
               static_cast<char>(v >> 24)};
  out.append(b, 4);
}

struct CFileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using CFilePtr = std::unique_ptr<FILE, CFileCloser>;

}  // namespace

bool BuildPackHeader(int version, const std::vector<CPackIndexEntry>& entries, const CPackKey& key,
                     uint64_t start, std::string& out, std::string& error) {
  // Returns true with a message for any version outside 0 to 3; out is left untouched then.
  if (version < 0 || version > 3) {
    error = "archive version must be 0 to 3";
    return true;
  }
  out.assign("pf");
  out.push_back(static_cast<char>('0' + version));
  if (version == 0) {
    PutU32(out, static_cast<uint32_t>(entries.size()));
    for (const CPackIndexEntry& e : entries) {
      // A pf0 name is a fixed field padded with NULs, so it needs room for at least one
      // terminating NUL and cannot hold a NUL of its own.
      if (e.name.size() >= kPackPf0NameSize || e.name.find('\0') != std::string::npos) {
        error = "member name too long for pf0 (at most 259 bytes): " + e.name;
        return true;
      }
      if (e.offset < start) {
        error = "member placed before the archive's start: " + e.name;
        return true;
      }
      std::string name = e.name;
      name.resize(kPackPf0NameSize, '\0');
      out += name;
      // pf0 offsets count from the archive's own start.
      PutU32(out, static_cast<uint32_t>(e.offset - start));
      PutU32(out, e.size);
    }
    return false;
  }

  // Versions 1 to 3 store the index as one tagged serializer image behind a four-byte length
  // instead of fixed records.
  CSerializer serializer(true);
  serializer.Write(0, static_cast<uint32_t>(entries.size()));
  for (const CPackIndexEntry& e : entries) {
    serializer.Write(0, e.name);
    if (version == 1) {
      // Version 1 writes name, offset and size as loose tag-0 fields in sequence; versions 2 and 3
      // wrap offset and size in a nested CPackHeader per entry.
      serializer.Write(0, e.offset);
      serializer.Write(0, e.size);
    } else {
      // The stored container name is replaced by the reader; leave it empty.
      serializer.Write(0, CPackHeader(std::string(), e.offset, e.size));
    }
  }
  const CBinaryStream::CMemoryInfo* image = serializer.Image();
  std::string block;
  if (image != nullptr) block.assign(reinterpret_cast<const char*>(image->data), image->size);
  if (block.size() > UINT32_MAX) {
    error = "index too large";
    return true;
  }
  // Only version 3 scrambles, in place and after the size check, so the length written next is the
  // block's own length.
  if (version == 3) ScramblePackBlock(reinterpret_cast<uint8_t*>(block.data()), block.size(), key);
  PutU32(out, static_cast<uint32_t>(block.size()));
  out += block;
  return false;
}

bool CPackWriter::AddName(const std::string& memberName, std::string& error) {
  if (!names.insert(memberName).second) {
    error = "member added twice: " + memberName;
    return true;
  }
  return false;
}

bool CPackWriter::AddFile(const std::string& memberName, const std::string& nativePath, std::string& error) {
  if (AddName(memberName, error)) return true;
  // The file is only stat'ed and read by Write, so its content is taken as it is at that time.
  members.push_back({memberName, nativePath, {}});
  return false;
}

bool CPackWriter::AddBytes(const std::string& memberName, std::string bytes, std::string& error) {
  if (AddName(memberName, error)) return true;
  members.push_back({memberName, {}, std::move(bytes)});
  return false;
}

bool CPackWriter::Write(const std::string& nativePath, std::string& error, const Progress& progress) const {
  std::string executable = options.executable;
  // An empty executable gives a plain archive; anything else must pass this check before byte 28
  // is patched below.
  if (!executable.empty() && (executable.size() < 32 || executable.compare(0, 2, "MZ") != 0)) {
    error = "the executable must start with MZ and hold at least 32 bytes";
    return true;
  }
  // The archive's magic comes right after the executable, so its start is the executable's length
  // (0 for a plain archive).
  const uint64_t start = executable.size();

  // Sizes first: the index has a fixed length for given names, so the data
  // offsets follow from one trial build.
  std::vector<CPackIndexEntry> entries;
  entries.reserve(members.size());
  uint64_t total = 0;
  for (const CMember& m : members) {
    uint64_t size = m.bytes.size();
    if (!m.sourcePath.empty()) {
      os::CFileStatus st;
      if (os::StatusOfPath(m.sourcePath, st) || !st.regularFile) {
        error = "cannot read " + m.sourcePath;
        return true;
      }
      size = static_cast<uint64_t>(st.size);
    }
    if (size > UINT32_MAX) {
      error = "member larger than 4 GB: " + m.name;
      return true;
    }
    // Placeholder offset for the trial build. It equals start, so the pf0 check that no offset
    // lies before start passes.
    entries.push_back({m.name, static_cast<uint32_t>(std::min<uint64_t>(start, UINT32_MAX)), static_cast<uint32_t>(size)});
    total += size;
  }
  std::string header;
  if (BuildPackHeader(options.version, entries, options.key, start, header, error)) return true;
  // Members follow the header back to back. For example, a 4096-byte executable and a 50-byte
  // header put the first member at 4146; a 100-byte member puts the second at 4246.
  uint64_t offset = start + header.size();
  for (CPackIndexEntry& e : entries) {
    // Offsets are stored in 32 bits, so a member ending past 2^32 aborts the write.
    if (offset + e.size > UINT32_MAX) {
      error = "archive larger than 4 GB";
      return true;
    }
    e.offset = static_cast<uint32_t>(offset);
    offset += e.size;
  }
  // Second build with the real offsets; this header is the one written.
  if (BuildPackHeader(options.version, entries, options.key, start, header, error)) return true;

  if (!executable.empty()) {
    uint32_t at = options.startInTail ? 0 : static_cast<uint32_t>(start);
    // Stores at little-endian in bytes 28 to 31. For example, start 4096 becomes bytes 00 10 00
    // 00.
    for (int i = 0; i < 4; ++i) executable[28 + i] = static_cast<char>(at >> (8 * i));
  }

  CFilePtr out(std::fopen(nativePath.c_str(), "wb"));
  if (!out) {
    error = "cannot create " + nativePath + ": " + std::strerror(errno);
    return true;
  }
  // Closes the stream before removing the file, so no partial archive stays behind on any error
  // path that uses it.
  auto fail = [&](std::string message) {
    error = std::move(message);
    out.reset();
    std::remove(nativePath.c_str());
    return true;
  };
  // Returns true on a short write. A zero-length write is skipped and counts as success.
  auto put = [&](const void* data, size_t n) { return n != 0 && std::fwrite(data, 1, n, out.get()) != n; };
  if (put(executable.data(), executable.size()) || put(header.data(), header.size()))
    return fail("cannot write " + nativePath);

  std::vector<char> buffer(1 << 20);
  uint64_t done = 0;
  for (size_t i = 0; i < members.size(); ++i) {
    const CMember& m = members[i];
    if (m.sourcePath.empty()) {
      if (put(m.bytes.data(), m.bytes.size())) return fail("cannot write " + nativePath);
      done += m.bytes.size();
    } else {
      CFilePtr in(std::fopen(m.sourcePath.c_str(), "rb"));
      if (!in) return fail("cannot read " + m.sourcePath);
      // Copies exactly the size recorded from the stat, so a file that has grown since is cut at
      // that size.
      uint64_t left = entries[i].size;
      while (left != 0) {
        size_t n = std::fread(buffer.data(), 1, static_cast<size_t>(std::min<uint64_t>(left, buffer.size())), in.get());
        // fread returned nothing before the recorded size was reached, because of end of file or a
        // read error.
        if (n == 0) return fail(m.sourcePath + " became shorter while it was read");
        if (put(buffer.data(), n)) return fail("cannot write " + nativePath);
        left -= n;
        done += n;
        if (progress) progress(done, total);
      }
    }
    // In-memory members report progress only here, once per member.
    if (progress) progress(done, total);
  }
  // In tail mode the start goes into the output's last four bytes, little-endian, after all member
  // data.
  if (options.startInTail && !executable.empty()) {
    std::string tail;
    PutU32(tail, static_cast<uint32_t>(start));
    if (put(tail.data(), tail.size())) return fail("cannot write " + nativePath);
  }
  if (std::fflush(out.get()) != 0) return fail("cannot write " + nativePath);
  // release hands the stream out of CFilePtr so the closer does not run again, and fclose's own
  // result is checked.
  if (std::fclose(out.release()) != 0) {
    std::remove(nativePath.c_str());
    error = "cannot write " + nativePath;
    return true;
  }
  return false;
}

}  // namespace corvane
