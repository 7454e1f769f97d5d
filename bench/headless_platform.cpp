// Costs of the headless backend that every captured frame pays: reading the
// frame back, and a 16 ms step of the virtual clock driving the audio device.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <vector>

#include "platform/audio_position.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

// Resets the headless backend, then opens the window, device context, pixel format and rendering
// context in that order. Each step needs the one before it, and the && chain stops at the first
// failure; a format of 0 counts as a failure.
bool OpenHeadlessContext() {
  HeadlessReset();
  if (!RegisterWindowClass() || !CreateShowWindow(false) || !AcquireDeviceContext()) return false;
  const int format = ChoosePixelFormat();
  return format != 0 && SetPixelFormat(format) && CreateRenderingContext() &&
         MakeRenderingContextCurrent();
}

void BM_ReadFrame1024x768(benchmark::State& state) {
  if (!OpenHeadlessContext()) {
    state.SkipWithError("no headless context");
    return;
  }
  // Cleared once outside the loop, so every iteration reads back the same filled frame and only
  // the readback is timed.
  glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  for (auto _ : state) {
    // A fresh vector each iteration, so its allocation is part of the measured cost.
    std::vector<uint8_t> frame = HeadlessReadFrame();
    benchmark::DoNotOptimize(frame.data());
  }
  // Four bytes per pixel at 1024 x 768 is 3,145,728 bytes per read.
  state.SetBytesProcessed(state.iterations() * int64_t{1024} * 768 * 4);
  HeadlessReset();
}
BENCHMARK(BM_ReadFrame1024x768)->Unit(benchmark::kMillisecond);

void BM_SwapAndSleepOneFrame(benchmark::State& state) {
  if (!OpenHeadlessContext()) {
    state.SkipWithError("no headless context");
    return;
  }
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SwapShowBuffers();
    SleepMs(16);
  }
  HeadlessReset();
}
BENCHMARK(BM_SwapAndSleepOneFrame)->Unit(benchmark::kMicrosecond);

// The device records every frame it plays, so the record is cleared now and then.
void BM_AudioDeviceSixteenMilliseconds(benchmark::State& state) {
  HeadlessReset();
  // The ring holds 176,800 int16 values, all 1, so 353,600 bytes are handed to AudioPlayLooped.
  std::vector<int16_t> ring(88400 * 2, 1);
  AudioOpen();
  AudioRenderedUpTo(uint64_t{1} << 50);
  AudioPlayLooped(reinterpret_cast<const uint8_t*>(ring.data()), ring.size() * sizeof(int16_t));
  int64_t steps = 0;
  for (auto _ : state) {
    HeadlessAdvanceClock(16);
    // Every 4096 steps (65,536 ms of clock), timing is paused while the device is closed and
    // HeadlessReset clears what it recorded. The device is then reopened and restarted with the
    // same ring.
    if (++steps % 4096 == 0) {
      state.PauseTiming();
      AudioReset();
      AudioClose();
      HeadlessReset();
      AudioOpen();
      AudioRenderedUpTo(uint64_t{1} << 50);
      AudioPlayLooped(reinterpret_cast<const uint8_t*>(ring.data()), ring.size() * sizeof(int16_t));
      state.ResumeTiming();
    }
  }
  HeadlessReset();
}
BENCHMARK(BM_AudioDeviceSixteenMilliseconds);

void BM_InterpolatedPosition(benchmark::State& state) {
  const AudioCallbackMark mark{.bytesBefore = 1 << 20, .bytesAfter = (1 << 20) + 4096, .timeNs = 0};
  uint64_t now = 0;
  uint64_t reported = 0;
  for (auto _ : state) {
    // Time advances by 100,000 per iteration and wraps at 30,000,000, so it returns to 0 every 300
    // iterations; each call is given the previous result.
    now += 100'000;
    reported = InterpolatedBytesPlayed(mark, now % 30'000'000, reported);
    benchmark::DoNotOptimize(reported);
  }
}
BENCHMARK(BM_InterpolatedPosition);

}  // namespace

BENCHMARK_MAIN();
