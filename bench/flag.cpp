// Time per frame of the greeting flags alone (five flags, four layers each) at 1024 x 768,
// with unseen quads skipped and with every quad sent, at poses where the row crosses the view.
// Reports the per-frame median wall time (median_ms) and the process CPU time per frame (cpu_ms,
// all threads, the software rasteriser's included).
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "effects/flag.h"
#include "platform/platform.h"
#include "shell/frame.h"
#include "shell/show_state.h"
#include "shell/show_window.h"
#include "text/text_strips.h"

namespace {

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool OpenWindowOnce() {
  static const bool opened = [] {
    ResetShowState();
    musicMuted = true;
    return OpenShowWindow();
  }();
  return opened;
}

// Poses the row passes through: entering, centred, swung to the top and bottom, near its end.
constexpr float kPoses[][3] = {{4.0f, 0.0f, 0.0f}, {-10.0f, 12.0f, 5.0f}, {-30.0f, 20.0f, 10.0f},
                               {-50.0f, -20.0f, -10.0f}, {-65.0f, -5.0f, 3.0f}};

void BM_DrawFlag(benchmark::State& state) {
  if (!OpenWindowOnce()) {
    state.SkipWithError("no window and rendering context");
    return;
  }
  FlagState flagState = flag;
  flagState.skipHiddenQuads = state.range(0) != 0;
  std::vector<double> frameMs;
  size_t frame = 0;
  const double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) {
    const float* pose = kPoses[frame++ % std::size(kPoses)];
    flagState.flagX = pose[0];
    flagState.tiltAngle = pose[1];
    flagState.rollAngle = pose[2];
    const auto start = std::chrono::steady_clock::now();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawFlag(flagState, greetingStrips);
    glFinish();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    frameMs.push_back(elapsed.count() * 1000.0);
  }
  if (frameMs.empty()) return;
  state.counters["cpu_ms"] = (ProcessCpuSeconds() - cpuBefore) * 1000.0 / static_cast<double>(frameMs.size());
  std::nth_element(frameMs.begin(), frameMs.begin() + frameMs.size() / 2, frameMs.end());
  state.counters["median_ms"] = frameMs[frameMs.size() / 2];
}

BENCHMARK(BM_DrawFlag)
    ->ArgName("skip")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The whole hidden-part frame (backdrop, scroller, captions, logo, flags) with the row at the
// same poses; the show's own clock would leave it off screen in a benchmark that never sleeps.
void BM_HiddenPartFrame(benchmark::State& state) {
  if (!OpenWindowOnce()) {
    state.SkipWithError("no window and rendering context");
    return;
  }
  ShowMode = kModeHidden;
  std::vector<double> frameMs;
  size_t frame = 0;
  const double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) {
    const float* pose = kPoses[frame++ % std::size(kPoses)];
    flag.flagX = pose[0] + 4.0f * flag.motionScale * 0.016f;  // MoveFlag takes off about one frame's step
    flag.tiltAngle = pose[1];
    flag.rollAngle = pose[2];
    const auto start = std::chrono::steady_clock::now();
    DrawFrame();
    glFinish();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    frameMs.push_back(elapsed.count() * 1000.0);
  }
  if (frameMs.empty()) return;
  state.counters["cpu_ms"] = (ProcessCpuSeconds() - cpuBefore) * 1000.0 / static_cast<double>(frameMs.size());
  std::nth_element(frameMs.begin(), frameMs.begin() + frameMs.size() / 2, frameMs.end());
  state.counters["median_ms"] = frameMs[frameMs.size() / 2];
}

BENCHMARK(BM_HiddenPartFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
