// Time per frame of the show's frame composition, by show mode, at 1024 x 768.
// Run from build/bin so the NFO viewer finds qrb42.nfo: ./bench_frames
// The per-frame median of wall time is reported as the counter median_ms; cpu_ms counts
// the CPU time of all the process's threads per frame (the software rasteriser draws on
// threads of its own), which says more than wall time on a busy machine.
#include <benchmark/benchmark.h>

#include "platform/platform.h"
#include "shell/frame.h"
#include "shell/show_state.h"
#include "show_fixture.h"
#include "text/nfo_viewer.h"

namespace {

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
  if (!ShowWindowReady(state)) return;
  const int mode = static_cast<int>(state.range(0));
  if (mode == kModeNfoViewer) PrepareNfoViewer();
  ShowMode = mode;
  FrameTimes times;
  for (auto _ : state) TimeFrame(state, times, DrawFrame);
  ReportFrameTimes(state, times);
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
