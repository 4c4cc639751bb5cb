// 100 MB from nginx over loopback, into memory and into a file, pumped the
// way the frame update pumps a request; side by side with curl fetching the
// same URL to /dev/null. Counters: MB/s (bytes_per_second) and the longest
// single pump ("worst_pump_ms"), which is what a frame pays.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <string>

#include "../tests/net/net_test_support.h"
#include "../tests/net/nginx_server.h"

// Declared here so posix_spawnp can hand curl this process's own environment, which is where its
// PATH search for "curl" comes from.
extern char** environ;

namespace corvane::testing {
namespace {

constexpr size_t kBytes = 100u * 1024 * 1024;

CNginxServer* Server() {
  // The lambda runs once, on the first call from any benchmark. A failed start is stored as
  // nullptr and is never retried, so every benchmark then skips. The server is never deleted and
  // lasts for the whole process.
  static CNginxServer* server = [] {
    auto* s = new CNginxServer();
    // In this code a Start() result of zero counts as failure.
    if (s->Start() == 0) return static_cast<CNginxServer*>(nullptr);
    // The 100 MB body of 'x' is uploaded once and shared by all three benchmarks.
    s->Put("100m.bin", std::string(kBytes, 'x'));
    return s;
  }();
  return server;
}

void Download(benchmark::State& state, bool toFile) {
  CNginxServer* nginx = Server();
  if (!nginx) {
    state.SkipWithError("nginx did not start");
    return;
  }
  CTempFolder folder;
  // This is kept across all iterations and never reset, so the counter reports the slowest single
  // Pump of the whole run.
  double worst = 0;
  for (auto _ : state) {
    // A new socket is made in each iteration, so connection setup falls inside the timed part.
    CHttpSocket request(MakeSystemNetServices());
    if (toFile) request.SetDownloadFile(folder.Path() + "/100m.bin");
    request.Get(CUrl(nginx->Url("/files/100m.bin")));
    for (;;) {
      const auto start = std::chrono::steady_clock::now();
      const CHttpSocket::EProgress progress = request.Pump();
      // Each Pump is timed on its own with steady_clock, because one call is the cost that a
      // single frame pays.
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (ms > worst) worst = ms;
      if (progress == CHttpSocket::EProgress::kDone) break;
      if (progress == CHttpSocket::EProgress::kFailed) {
        state.SkipWithError("the download failed");
        return;
      }
    }
    if (request.BodyBytes() != kBytes) state.SkipWithError("short body");
  }
  // Counts a full kBytes per iteration, and the library divides this by real time to give
  // bytes_per_second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
  state.counters["worst_pump_ms"] = worst;
}

void BM_NetDownloadToMemory(benchmark::State& state) { Download(state, false); }
void BM_NetDownloadToFile(benchmark::State& state) { Download(state, true); }

void BM_NetCurlDownload(benchmark::State& state) {
  CNginxServer* nginx = Server();
  if (!nginx) {
    state.SkipWithError("nginx did not start");
    return;
  }
  std::string url = nginx->Url("/files/100m.bin");
  for (auto _ : state) {
    // These are separate strings because argv needs writable char pointers and string literals
    // cannot give them.
    std::string curl = "curl", silent = "-s", out = "-o", devnull = "/dev/null";
    char* argv[] = {curl.data(), silent.data(), out.data(), devnull.data(), url.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("curl is missing");
      return;
    }
    int status = 0;
    // Waiting for curl to exit keeps each iteration as long as one whole transfer. The exit status
    // is not looked at.
    waitpid(pid, &status, 0);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

// Real time is used because the download runs in the server and in other processes, which the
// benchmark thread's CPU time would miss.
BENCHMARK(BM_NetDownloadToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NetDownloadToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NetCurlDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace corvane::testing
