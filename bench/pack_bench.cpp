// Archive speed: opening and reading 1,000 of 10,000 members against the same
// loose files, a 64 MB sequential member read against cat, and parsing an
// index of 100,000 entries.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/pack_file.h"
#include "base/pack_index.h"
#include "base/pack_writer.h"
#include "base/path.h"
#include "vars/dynamic_variables.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

constexpr int kMembers = 10000;
constexpr size_t kMemberSize = 512;
// 64 << 20 is 67,108,864 bytes, the exact total that ReadAll expects.
constexpr size_t kBigSize = 64u << 20;

// Puts 100 members in each folder. For example, i = 1234 gives "d12\f01234.bin", so the folders
// run from d00 to d99.
std::string MemberName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "d%02d\\f%05d.bin", i / 100, i);
  return name;
}

// Files shared by the benchmarks, made once and removed at exit.
struct CBenchFiles {
  std::string root;
  std::string looseFolder;  // 10,000 loose files
  std::string gameFolder;   // root.pfs with the same files, and big.pfs
  std::string bigLoose;

  // Builds every file and both archives. This runs once, on the first Files() call, which comes
  // before any timed loop.
  CBenchFiles() {
    std::string pattern = (fs::temp_directory_path() / "corvane-pack-bench-XXXXXX").string();
    root = mkdtemp(pattern.data());
    looseFolder = root + "/loose";
    gameFolder = root + "/game";
    fs::create_directories(gameFolder);
    CPackWriter writer(CPackWriterOptions{});
    std::string error;
    std::string content(kMemberSize, 'm');
    for (int i = 0; i < kMembers; ++i) {
      std::string name = MemberName(i);
      // Turns the archive name into a loose path. substr(0, 3) is the folder "d12" and substr(4)
      // skips the backslash to give "f01234.bin", so the loose tree mirrors the member names.
      std::string native = looseFolder + "/" + name.substr(0, 3) + "/" + name.substr(4);
      fs::create_directories(fs::path(native).parent_path());
      std::ofstream(native, std::ios::binary) << content;
      // Every loose file goes into root.pfs under its backslash name, so both benchmarks open
      // identical names and bytes.
      writer.AddFile(name, native, error);
    }
    writer.Write(gameFolder + "/root.pfs", error);

    bigLoose = root + "/big.bin";
    {
      std::ofstream big(bigLoose, std::ios::binary);
      std::string block(1 << 20, 'b');
      // Writes 64 blocks of 1 MiB, which comes to exactly kBigSize.
      for (size_t i = 0; i < kBigSize / block.size(); ++i) big << block;
    }
    CPackWriter bigWriter(CPackWriterOptions{});
    bigWriter.AddFile("big.bin", bigLoose, error);
    bigWriter.Write(gameFolder + "/big.pfs", error);
  }
  ~CBenchFiles() {
    std::error_code ignored;
    // The error_code overload is used so that a failed removal during static destruction at exit
    // does not throw.
    fs::remove_all(root, ignored);
  }
};

CBenchFiles& Files() {
  static CBenchFiles files;
  return files;
}

void UseGameFolder(const std::string& folder) {
  // The folder is set both as the dynamic variable and through SetGameDataFolder, and the path
  // cache is cleared only after both have changed.
  CDynamicVariables::Instance().SetString("GameDataPath", folder);
  SetGameDataFolder(folder);
  ClearPathCache();
}

// Opens every tenth name and reads it whole.
void OpenAndRead1000(benchmark::State& state, CPackArchiveTable& table) {
  std::vector<char> buffer(kMemberSize);
  for (auto _ : state) {
    // Steps by 10, so each iteration opens 1,000 of the 10,000 names, and that matches the items
    // count below.
    for (int i = 0; i < kMembers; i += 10) {
      CCorvanePackFile file(table);
      // Open reports failure with a true result, and Read must return the whole 512-byte member.
      if (file.Open(MemberName(i)) || file.Read(buffer.data(), buffer.size()) != kMemberSize) {
        state.SkipWithError("member missing");
        return;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * (kMembers / 10));
}

void BM_Pack_OpenRead1000Of10000_Archive(benchmark::State& state) {
  UseGameFolder(Files().gameFolder);
  CPackArchiveTable table;
  table.Mount("root.pfs");
  OpenAndRead1000(state, table);
}
BENCHMARK(BM_Pack_OpenRead1000Of10000_Archive)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Pack_OpenRead1000Of10000_Loose(benchmark::State& state) {
  UseGameFolder(Files().looseFolder);
  CPackArchiveTable table;
  // No archive is mounted here, so the same names are opened with only the loose folder set as the
  // game data folder.
  OpenAndRead1000(state, table);
}
BENCHMARK(BM_Pack_OpenRead1000Of10000_Loose)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Pack_MountArchiveOf10000(benchmark::State& state) {
  UseGameFolder(Files().gameFolder);
  CPackArchiveTable table;
  for (auto _ : state) {
    // Forgetting the mounted archives first means each iteration mounts root.pfs into an empty
    // table.
    table.ForgetArchives();
    if (table.Mount("root.pfs")) state.SkipWithError("mount failed");
  }
}
BENCHMARK(BM_Pack_MountArchiveOf10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reads in 1 MiB chunks until Read returns 0. Closing at the end of each iteration lets the next
// Open start again from the beginning.
void ReadAll(benchmark::State& state, CFile& file, const std::string& name) {
  std::vector<char> buffer(1 << 20);
  for (auto _ : state) {
    if (file.Open(name)) {
      state.SkipWithError("cannot open");
      return;
    }
    size_t total = 0;
    while (size_t n = file.Read(buffer.data(), buffer.size())) total += n;
    // A total other than 67,108,864 bytes marks the run as an error instead of recording a false
    // rate.
    if (total != kBigSize) state.SkipWithError("short read");
    file.Close();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBigSize));
}

void BM_Pack_Read64MB_Member(benchmark::State& state) {
  UseGameFolder(Files().gameFolder);
  CPackArchiveTable table;
  table.SetRootArchive("big.pfs");
  CCorvanePackFile file(table);
  ReadAll(state, file, "big.bin");
}
BENCHMARK(BM_Pack_Read64MB_Member)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Pack_Read64MB_LooseFile(benchmark::State& state) {
  CFile file;
  ReadAll(state, file, Files().bigLoose);
}
BENCHMARK(BM_Pack_Read64MB_LooseFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The page-cache speed of cat on the same bytes, as the yardstick.
void BM_Pack_Read64MB_Cat(benchmark::State& state) {
  // The path is single-quoted for the shell, and the start-up of both the shell and cat is counted
  // in each iteration.
  const std::string command = "cat '" + Files().bigLoose + "' > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("cat failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBigSize));
}
BENCHMARK(BM_Pack_Read64MB_Cat)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Pack_ParseIndex100000(benchmark::State& state) {
  // The version comes from the Arg values 0 to 3 in the registration below, so each index version
  // is timed separately.
  const int version = static_cast<int>(state.range(0));
  std::vector<CPackIndexEntry> entries(100000);
  // Makes 100,000 distinct names such as "image\ev\ev42.png", with both other fields set to zero.
  for (size_t i = 0; i < entries.size(); ++i) entries[i] = {"image\\ev\\ev" + std::to_string(i) + ".png", 0, 0};
  std::string bytes;
  std::string error;
  // The header bytes are built once outside the timed loop, so only parsing is measured.
  if (BuildPackHeader(version, entries, DefaultPackKey(), 0, bytes, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    // A fresh source and index are made in each iteration, so every parse starts from the first
    // byte into an empty index.
    CMemoryPackSource source(bytes);
    CPackIndex index;
    if (ReadPackIndex(source, DefaultPackKey(), index) != EPackIndexResult::kOk) state.SkipWithError("parse");
    // DoNotOptimize keeps the parsed entries alive so that the parse cannot be removed.
    benchmark::DoNotOptimize(index.entries.data());
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Pack_ParseIndex100000)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace corvane
