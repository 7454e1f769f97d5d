// The browser's audio device: the page's AudioWorklet plays the ring straight
// out of the shared heap. The two sides meet in one block of 32-bit words
// (WebAudioShared) that both read and write with atomics; the worklet keeps
// its own copy of the layout in qrb42m-audio.js.
#include <emscripten.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/platform.h"

namespace {

// Word order matters: the worklet addresses these by index.
struct WebAudioShared {
  std::atomic<int32_t> ready{0};       // set by the page once its worklet runs
  std::atomic<int32_t> ring{0};        // heap address of the ring, 0 for silence
  std::atomic<int32_t> ringBytes{0};
  std::atomic<int32_t> generation{0};  // bumped whenever ring or ringBytes change
  std::atomic<int32_t> seen{0};        // the last generation the worklet has taken up
  std::atomic<uint32_t> frames{0};     // frames the worklet has taken from rings, wrapping
};
static_assert(sizeof(WebAudioShared) == 6 * 4, "the worklet reads six words");

WebAudioShared shared;

struct WebAudioDevice {
  bool open = false;
  std::mutex countLock;       // guards the two counts below (music and page threads)
  uint32_t lastFrames = 0;    // shared.frames when last looked at
  uint64_t bytesPlayed = 0;   // since AudioOpen, on across loops and wraps of frames
};

WebAudioDevice& Device() {
  static WebAudioDevice device;
  return device;
}

// Hands the worklet a new ring (or none) and waits, briefly, until it has let
// go of the old one: the caller frees the ring once it is reset. A suspended
// audio context never answers, hence the bound.
void HandOver(int32_t ring, int32_t bytes) {
  shared.ring.store(0);
  shared.ringBytes.store(bytes);
  shared.ring.store(ring);
  const int32_t generation = shared.generation.fetch_add(1) + 1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  while (shared.seen.load() != generation && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
}

}  // namespace

// The page finds the block here.
extern "C" EMSCRIPTEN_KEEPALIVE WebAudioShared* qrb_web_audio_shared() { return &shared; }

bool AudioOpen() {
  WebAudioDevice& device = Device();
  if (shared.ready.load() == 0) return false;  // no worklet: the show goes on silent
  std::lock_guard<std::mutex> lock(device.countLock);
  device.open = true;
  device.lastFrames = shared.frames.load();
  device.bytesPlayed = 0;
  return true;
}

void AudioPlayLooped(const uint8_t* ring, size_t bytes) {
  if (!Device().open || !ring || bytes < static_cast<size_t>(kAudioBytesPerFrame)) return;
  const size_t whole = bytes - bytes % kAudioBytesPerFrame;
  HandOver(static_cast<int32_t>(reinterpret_cast<uintptr_t>(ring)), static_cast<int32_t>(whole));
}

uint64_t AudioBytesPlayed() {
  WebAudioDevice& device = Device();
  std::lock_guard<std::mutex> lock(device.countLock);
  const uint32_t frames = shared.frames.load();
  device.bytesPlayed += static_cast<uint64_t>(frames - device.lastFrames) * kAudioBytesPerFrame;
  device.lastFrames = frames;
  return device.bytesPlayed;
}

// The worklet plays what the ring holds; the player keeps ahead of it.
void AudioRenderedUpTo(uint64_t) {}

void AudioReset() {
  if (Device().open) HandOver(0, 0);
}

void AudioClose() {
  AudioReset();
  Device().open = false;
}
