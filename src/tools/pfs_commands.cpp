/*
 * Implements the .pfs archive tool's commands on top of the pack index reader and the pack writer.
 * List, verify and extract share one opening path: OpenArchive opens the file, wraps it in
 * CStdioSource and reads the index, and each command then decides what a damaged index means for
 * it. Member data is streamed through CopyMember, which feeds a running byte count across all
 * members to the progress display. DisplayName turns stored names into shown names, and extraction
 * splits them with SafeParts before writing any file.
 */
#include "tools/pfs_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

#include "base/charset.h"
#include "base/pack_index.h"
#include "base/pack_writer.h"
#include "tools/pfs_progress.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

struct CFileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using CFilePtr = std::unique_ptr<FILE, CFileCloser>;

// Random access to a native file for the index reader.
class CStdioSource : public IPackSource {
 public:
  // Measures the size once. If the seek to the end fails, the size stays 0 and every read of a
  // nonzero count fails.
  explicit CStdioSource(FILE* f) : file(f) {
    if (fseeko(f, 0, SEEK_END) == 0) size = static_cast<uint64_t>(std::max<off_t>(0, ftello(f)));
  }
  uint64_t Size() const override { return size; }
  // Returns true on failure, as the index reader and CopyMember take it: a range beyond the
  // measured size, a failed seek or a short read.
  bool ReadAt(uint64_t position, void* buffer, size_t count) override {
    if (position > size || count > size - position) return true;
    if (fseeko(file, static_cast<off_t>(position), SEEK_SET) != 0) return true;
    return std::fread(buffer, 1, count, file) != count;
  }

 private:
  FILE* file;
  uint64_t size = 0;
};

// Members are destroyed in reverse order, so source goes before the file whose raw pointer it
// holds.
struct COpenArchive {
  CFilePtr file;
  std::unique_ptr<CStdioSource> source;
  CPackIndex index;
  EPackIndexResult result = EPackIndexResult::kNotArchive;
};

// Opens and indexes an archive, printing the problem when it is not usable.
bool OpenArchive(const CPfsOptions& options, const std::string& path, COpenArchive& out) {
  // Returns true when the archive cannot be used. A damaged index still returns false, with result
  // set to kDamaged and the entries read so far kept, so each caller decides how to treat it.
  out.file.reset(std::fopen(path.c_str(), "rb"));
  if (!out.file) {
    std::fprintf(stderr, "corvane-pfs: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
    return true;
  }
  out.source = std::make_unique<CStdioSource>(out.file.get());
  out.result = ReadPackIndex(*out.source, options.key, out.index);
  if (out.result == EPackIndexResult::kNotArchive) {
    std::fprintf(stderr, "corvane-pfs: %s is not a .pfs archive (%s)\n", path.c_str(), out.index.error.c_str());
    return true;
  }
  return false;
}

void ReportDamage(const std::string& path, const COpenArchive& archive) {
  std::fprintf(stderr, "corvane-pfs: %s: damaged archive: %s (%zu entries readable)\n", path.c_str(),
               archive.index.error.c_str(), archive.index.entries.size());
}

// The name to show or to write to disk for a stored member name.
std::string DisplayName(const CPfsOptions& options, const std::string& member) {
  // kBytes shows the stored bytes unchanged. Otherwise the name is converted from Shift_JIS (code
  // page 932) to UTF-8.
  if (options.names == EPfsNames::kBytes) return member;
  std::string out;
  Cp932ToUtf8(member, out);
  return out;
}

// Splits a member name into safe relative path parts, or fails for names
// that would leave the output folder.
bool SafeParts(const std::string& name, std::vector<std::string>& parts) {
  parts.clear();
  std::string part;
  // Runs one step past the end so the last part is checked like the others. Backslash and slash
  // both separate parts: "a\b/c" gives a, b and c, while "..\x", "a\\b" (an empty part), "/x" or
  // an empty name fail.
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '\\' || name[i] == '/') {
      if (part.empty() || part == "." || part == "..") return true;
      parts.push_back(part);
      part.clear();
    } else {
      part.push_back(name[i]);
    }
  }
  return parts.empty();
}

// Copies a member to out (null: read only, to check it). Returns true on failure.
bool CopyMember(IPackSource& source, const CPackIndexEntry& e, FILE* out, CPfsProgress& progress,
                uint64_t& done, uint64_t total) {
  // Reads in pieces of at most 1 MiB, so a 2.5 MiB member takes reads of 1, 1 and 0.5 MiB. done
  // carries across calls, so progress counts the bytes of all members against total.
  std::vector<char> buffer(1 << 20);
  uint64_t position = e.offset;
  uint64_t left = e.size;
  while (left != 0) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(left, buffer.size()));
    if (source.ReadAt(position, buffer.data(), n)) return true;
    // With a null out the member is only read, which is how verify checks that every byte range
    // can be read.
    if (out != nullptr && std::fwrite(buffer.data(), 1, n, out) != n) return true;
    position += n;
    left -= n;
    done += n;
    progress.Update(done, total);
  }
  return false;
}

}  // namespace

int PfsCreate(const CPfsOptions& options, const std::string& archive, const std::vector<std::string>& inputs) {
  CPackWriterOptions writerOptions;
  writerOptions.version = options.version;
  writerOptions.key = options.key;
  writerOptions.startInTail = options.startInTail;
  if (!options.executable.empty()) {
    CFilePtr exe(std::fopen(options.executable.c_str(), "rb"));
    if (!exe) {
      std::fprintf(stderr, "corvane-pfs: cannot open %s\n", options.executable.c_str());
      return 1;
    }
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, exe.get())) != 0) writerOptions.executable.append(buffer, n);
  }

  // Members in a stable order: sorted by name within each input.
  std::vector<std::pair<std::string, std::string>> files;  // member name, native path
  for (const std::string& input : inputs) {
    std::error_code ec;
    // An absolute input replaces the folder.
    fs::path root = fs::path(options.folder) / input;
    // A single file becomes a member named by its file name alone, whatever folders lie above it.
    if (fs::is_regular_file(root, ec)) {
      files.emplace_back(root.filename().string(), root.string());
      continue;
    }
    if (!fs::is_directory(root, ec)) {
      std::fprintf(stderr, "corvane-pfs: %s is neither a file nor a folder\n", root.c_str());
      return 1;
    }
    std::vector<std::pair<std::string, std::string>> found;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      // A member found in a folder is named by its path below that folder, with backslash
      // separators: root/img/a.png becomes img\a.png.
      std::string name = it->path().lexically_relative(root).generic_string();
      std::replace(name.begin(), name.end(), '/', '\\');
      found.emplace_back(name, it->path().string());
    }
    if (ec) {
      std::fprintf(stderr, "corvane-pfs: cannot read folder %s: %s\n", root.c_str(), ec.message().c_str());
      return 1;
    }
    // Sorting by member name keeps the archive the same between runs, since directory iteration
    // order is not fixed.
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }

  CPackWriter writer(writerOptions);
  std::string error;
  for (auto& [name, path] : files) {
    std::string member = name;
    // With kCp932 the UTF-8 name from disk is stored in Shift_JIS. A true return from the
    // conversion is taken as a name it cannot spell, and creation stops.
    if (options.names == EPfsNames::kCp932 && Utf8ToCp932(name, member)) {
      std::fprintf(stderr, "corvane-pfs: %s has no Shift_JIS spelling\n", name.c_str());
      return 1;
    }
    if (writer.AddFile(member, path, error)) {
      std::fprintf(stderr, "corvane-pfs: %s\n", error.c_str());
      return 1;
    }
  }
  CPfsProgress progress("create", options.quiet);
  if (writer.Write(archive, error, [&](uint64_t done, uint64_t total) { progress.Update(done, total); })) {
    progress.Finish();
    std::fprintf(stderr, "corvane-pfs: %s\n", error.c_str());
    return 1;
  }
  progress.Finish();
  if (!options.quiet) std::printf("%s: %zu members, pf%d\n", archive.c_str(), writer.Count(), options.version);
  return 0;
}

int PfsList(const CPfsOptions& options, const std::string& path) {
  COpenArchive archive;
  if (OpenArchive(options, path, archive)) return 1;
  // Entries are printed even from a damaged index; the damage is then reported and the exit code
  // is 1.
  for (const CPackIndexEntry& e : archive.index.entries) {
    if (options.longList)
      std::printf("%10u %10u %s\n", e.size, e.offset, DisplayName(options, e.name).c_str());
    else
      std::printf("%s\n", DisplayName(options, e.name).c_str());
  }
  if (archive.result == EPackIndexResult::kDamaged) {
    ReportDamage(path, archive);
    return 1;
  }
  return 0;
}

int PfsVerify(const CPfsOptions& options, const std::string& path) {
  COpenArchive archive;
  if (OpenArchive(options, path, archive)) return 1;
  if (archive.result == EPackIndexResult::kDamaged) {
    ReportDamage(path, archive);
    return 1;
  }
  uint64_t total = 0;
  std::set<std::string> seen;
  int status = 0;
  // First pass: totals the bytes for progress and flags repeated names. A duplicate sets the exit
  // code but does not stop the read check.
  for (const CPackIndexEntry& e : archive.index.entries) {
    total += e.size;
    if (!seen.insert(e.name).second) {
      std::fprintf(stderr, "corvane-pfs: %s: member listed twice: %s\n", path.c_str(),
                   DisplayName(options, e.name).c_str());
      status = 1;
    }
  }
  CPfsProgress progress("verify", options.quiet);
  uint64_t done = 0;
  // Second pass reads every member, and the first unreadable one ends the command with 1.
  for (const CPackIndexEntry& e : archive.index.entries) {
    if (CopyMember(*archive.source, e, nullptr, progress, done, total)) {
      progress.Finish();
      std::fprintf(stderr, "corvane-pfs: %s: cannot read member %s\n", path.c_str(),
                   DisplayName(options, e.name).c_str());
      return 1;
    }
  }
  progress.Finish();
  if (status == 0 && !options.quiet)
    std::printf("%s: pf%d, %zu members, %llu bytes, ok\n", path.c_str(), archive.index.version,
                archive.index.entries.size(), static_cast<unsigned long long>(total));
  return status;
}

int PfsExtract(const CPfsOptions& options, const std::string& path, const std::vector<std::string>& wanted) {
  COpenArchive archive;
  if (OpenArchive(options, path, archive)) return 1;
  int status = 0;
  if (archive.result == EPackIndexResult::kDamaged) {
    ReportDamage(path, archive);
    status = 1;  // still extract what the index holds before the damage
  }
  // Each wanted name is matched at most once, by its shown name or its stored bytes, and is erased
  // when found. With no names wanted, every entry is taken. When two entries share a name only the
  // first is taken, and names still left afterwards are reported as missing.
  std::set<std::string> remaining(wanted.begin(), wanted.end());
  std::vector<const CPackIndexEntry*> chosen;
  uint64_t total = 0;
  for (const CPackIndexEntry& e : archive.index.entries) {
    std::string shown = DisplayName(options, e.name);
    if (!wanted.empty() && remaining.erase(shown) == 0 && remaining.erase(e.name) == 0) continue;
    chosen.push_back(&e);
    total += e.size;
  }
  for (const std::string& name : remaining) {
    std::fprintf(stderr, "corvane-pfs: %s: no member %s\n", path.c_str(), name.c_str());
    status = 1;
  }
  CPfsProgress progress("extract", options.quiet);
  uint64_t done = 0;
  for (const CPackIndexEntry* e : chosen) {
    std::string shown = DisplayName(options, e->name);
    std::vector<std::string> parts;
    if (SafeParts(shown, parts)) {
      std::fprintf(stderr, "corvane-pfs: %s: refusing unsafe member name %s\n", path.c_str(), shown.c_str());
      status = 1;
      continue;
    }
    fs::path target(options.folder);
    for (const std::string& part : parts) target /= part;
    std::error_code ec;
    // Errors from creating folders are not checked here; a folder that could not be made shows up
    // as the fopen failure below.
    fs::create_directories(target.parent_path(), ec);
    CFilePtr out(std::fopen(target.c_str(), "wb"));
    bool failed = !out || CopyMember(*archive.source, *e, out.get(), progress, done, total);
    // Closing is checked too, since buffered data is written out at close. release hands the file
    // to fclose, so the deleter does not close it a second time.
    if (out && std::fclose(out.release()) != 0) failed = true;
    if (failed) {
      std::fprintf(stderr, "corvane-pfs: cannot extract %s to %s\n", shown.c_str(), target.c_str());
      status = 1;
    }
  }
  progress.Finish();
  return status;
}

}  // namespace corvane
