// Shared by the benchmarks that draw show frames in the headless window: the window
// opened once, and per-frame timing reported as median wall time and CPU time.
#pragma once

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "shell/show_state.h"
#include "shell/show_window.h"

// CPU time of all the process's threads (the software rasteriser draws on threads of its own).
inline double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The window stays open for every benchmark of the program, as it does in the show.
// False (and the benchmark marked skipped) when there is no window or context.
inline bool ShowWindowReady(benchmark::State& state) {
  static const bool opened = [] {
    ResetShowState();
    musicMuted = true;  // frames only: no module is loaded, nothing to start
    return OpenShowWindow();
  }();
  if (!opened) state.SkipWithError("no window and rendering context");
  return opened;
}

struct FrameTimes {
  std::vector<double> frameMs;             // ms of wall time, one per timed frame
  double cpuBefore = ProcessCpuSeconds();  // s of process CPU time when timing began
};

// Times one frame drawn by draw(); glFinish makes the cost include the rendering,
// not just queuing the calls.
template <typename Draw>
void TimeFrame(benchmark::State& state, FrameTimes& times, Draw&& draw) {
  const auto start = std::chrono::steady_clock::now();
  draw();
  glFinish();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  state.SetIterationTime(elapsed.count());
  times.frameMs.push_back(elapsed.count() * 1000.0);
}

// Counters median_ms (per-frame median of wall time) and cpu_ms (process CPU time per frame).
inline void ReportFrameTimes(benchmark::State& state, FrameTimes& times) {
  if (times.frameMs.empty()) return;
  std::vector<double>& frameMs = times.frameMs;
  state.counters["cpu_ms"] = (ProcessCpuSeconds() - times.cpuBefore) * 1000.0 / static_cast<double>(frameMs.size());
  std::nth_element(frameMs.begin(), frameMs.begin() + frameMs.size() / 2, frameMs.end());
  state.counters["median_ms"] = frameMs[frameMs.size() / 2];
}
