// Time per frame of the show's frame composition, by show mode, at 1024 x 768.
// Run from build/bin so the NFO viewer finds qrb42.nfo: ./bench_frames
// The per-frame median of wall time is reported as the counter median_ms; cpu_ms counts
// the CPU time of all the process's threads per frame (the software rasteriser draws on
// threads of its own), which says more than wall time on a busy machine.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/platform.h"
#include "shell/frame.h"
#include "shell/show_state.h"
#include "shell/show_window.h"
#include "text/nfo_viewer.h"

namespace {

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The window stays open for all modes, as it does in the show.
bool OpenWindowOnce() {
  static const bool opened = [] {
    ResetShowState();
    musicMuted = true;  // frames only: no module is loaded, nothing to start
    return OpenShowWindow();
  }();
  return opened;
}

// What the F3 key prepares before the viewer's first frame, without the music switch.
void PrepareNfoViewer() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  if (!LoadNfoLines()) return;
  CreateNfoFont();
  int width = 0;
  int height = 0;
  RenderNfoTexture(width, height);
}

void BM_DrawFrame(benchmark::State& state) {
  if (!OpenWindowOnce()) {
    state.SkipWithError("no window and rendering context");
    return;
  }
  const int mode = static_cast<int>(state.range(0));
  if (mode == kModeNfoViewer) PrepareNfoViewer();
  ShowMode = mode;
  std::vector<double> frameMs;
  const double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    DrawFrame();
    glFinish();  // the frame's cost includes the rendering, not just queuing the calls
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    frameMs.push_back(elapsed.count() * 1000.0);
  }
  if (frameMs.empty()) return;
  state.counters["cpu_ms"] = (ProcessCpuSeconds() - cpuBefore) * 1000.0 / static_cast<double>(frameMs.size());
  std::nth_element(frameMs.begin(), frameMs.begin() + frameMs.size() / 2, frameMs.end());
  state.counters["median_ms"] = frameMs[frameMs.size() / 2];
}

BENCHMARK(BM_DrawFrame)
    ->ArgName("mode")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
