// Time per frame of the greeting flags alone (five flags, four layers each) at 1024 x 768,
// with unseen quads skipped and with every quad sent, at poses where the row crosses the view.
// Reports the per-frame median wall time (median_ms) and the process CPU time per frame (cpu_ms,
// all threads, the software rasteriser's included).
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <iterator>

#include "effects/flag.h"
#include "platform/platform.h"
#include "shell/frame.h"
#include "shell/show_state.h"
#include "show_fixture.h"
#include "text/text_strips.h"

namespace {

// Poses the row passes through: entering, centred, swung to the top and bottom, near its end.
constexpr float kPoses[][3] = {{4.0f, 0.0f, 0.0f}, {-10.0f, 12.0f, 5.0f}, {-30.0f, 20.0f, 10.0f},
                               {-50.0f, -20.0f, -10.0f}, {-65.0f, -5.0f, 3.0f}};

void BM_DrawFlag(benchmark::State& state) {
  if (!ShowWindowReady(state)) return;
  FlagState flagState = flag;
  flagState.skipHiddenQuads = state.range(0) != 0;
  size_t frame = 0;
  FrameTimes times;
  for (auto _ : state) {
    const float* pose = kPoses[frame++ % std::size(kPoses)];
    flagState.flagX = pose[0];
    flagState.tiltAngle = pose[1];
    flagState.rollAngle = pose[2];
    TimeFrame(state, times, [&] {
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      DrawFlag(flagState, greetingStrips);
    });
  }
  ReportFrameTimes(state, times);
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
  if (!ShowWindowReady(state)) return;
  ShowMode = kModeHidden;
  size_t frame = 0;
  FrameTimes times;
  for (auto _ : state) {
    const float* pose = kPoses[frame++ % std::size(kPoses)];
    flag.flagX = pose[0] + 4.0f * flag.motionScale * 0.016f;  // MoveFlag takes off about one frame's step
    flag.tiltAngle = pose[1];
    flag.rollAngle = pose[2];
    TimeFrame(state, times, DrawFrame);
  }
  ReportFrameTimes(state, times);
}

BENCHMARK(BM_HiddenPartFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
