// The headless audio device: plays the looping ring in virtual time, 44.1
// frames per virtual millisecond, never ahead of what the player has rendered,
// and keeps every frame it played so tests and the capture tool can hear it.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/headless/headless.h"
#include "platform/headless/headless_internal.h"

namespace {

constexpr uint32_t kDefaultRenderWaitMs = 3000;

struct HeadlessAudioDevice {
  std::mutex lock;
  std::condition_variable renderedMore;  // signalled when renderedUpTo grows or play stops
  bool available = true;
  bool open = false;
  const uint8_t* ring = nullptr;  // null while nothing plays
  size_t ringBytes = 0;
  uint64_t loopStartBytes = 0;  // bytesPlayed when the ring started
  uint64_t playingMs = 0;       // virtual milliseconds the ring has been playing
  uint64_t renderedUpTo = 0;    // bytes since open the player has rendered
  // Set when a wait for the player ran out; the device then plays only what is
  // rendered, without waiting, until the player reports progress again.
  bool starved = false;
  uint32_t renderWaitMs = kDefaultRenderWaitMs;  // real time, see HeadlessSetAudioRenderWaitMs
  std::atomic<uint64_t> bytesPlayed{0};  // since open, read by the music thread
  std::vector<int16_t> played;            // every frame played, interleaved stereo
  HeadlessAudioSink sink;                 // when set, takes the recording instead of `played`
  uint64_t timelineMs = 0;                // virtual milliseconds since the reset
  uint64_t timelineFrames = 0;            // frames recorded since the reset, silence included
};

HeadlessAudioDevice& Device() {
  static HeadlessAudioDevice device;
  return device;
}

uint64_t DueBytes(const HeadlessAudioDevice& device) {
  const uint64_t frames = device.playingMs * kAudioSampleRate / 1000;
  return device.loopStartBytes + frames * kAudioBytesPerFrame;
}

void Record(HeadlessAudioDevice& device, const int16_t* samples, size_t frames) {
  device.timelineFrames += frames;
  if (device.sink) {
    device.sink(samples, frames);
    return;
  }
  device.played.insert(device.played.end(), samples, samples + frames * 2);
}

// Silence up to where the clock has got to, for the time nothing played. A
// stretch of music may end up to a frame short of the clock (its count is
// rounded down); the silence after it makes that up.
void RecordSilenceUpToClock(HeadlessAudioDevice& device) {
  static const int16_t kSilence[2 * 1024] = {};
  const uint64_t due = device.timelineMs * kAudioSampleRate / 1000;
  while (device.timelineFrames < due) {
    const size_t frames = static_cast<size_t>(std::min<uint64_t>(due - device.timelineFrames, 1024));
    Record(device, kSilence, frames);
  }
}

// Plays bytes [bytesPlayed, until) of the ring, wrapping around its end.
void PlayRingUpTo(HeadlessAudioDevice& device, uint64_t until) {
  uint64_t position = device.bytesPlayed;
  while (position < until) {
    const size_t offset = static_cast<size_t>((position - device.loopStartBytes) % device.ringBytes);
    const size_t chunk =
        static_cast<size_t>(std::min<uint64_t>(until - position, device.ringBytes - offset));
    // The ring is written as int16 frames by the player, so its bytes are aligned for them.
    Record(device, reinterpret_cast<const int16_t*>(device.ring + offset), chunk / kAudioBytesPerFrame);
    position += chunk;
  }
  device.bytesPlayed = until;
}

void RoundDownToFrame(uint64_t& bytes) { bytes -= bytes % kAudioBytesPerFrame; }

}  // namespace

void AdvanceHeadlessAudio(uint32_t milliseconds) {
  HeadlessAudioDevice& device = Device();
  std::unique_lock<std::mutex> lock(device.lock);
  device.timelineMs += milliseconds;
  if (!device.open || !device.ring) {
    if (device.sink) RecordSilenceUpToClock(device);
    return;
  }
  device.playingMs += milliseconds;
  const uint64_t due = DueBytes(device);
  const auto renderWait = std::chrono::milliseconds(device.renderWaitMs);
  auto deadline = std::chrono::steady_clock::now() + renderWait;
  while (device.ring && device.bytesPlayed < due) {
    uint64_t playable = std::min(due, device.renderedUpTo);
    RoundDownToFrame(playable);
    if (playable > device.bytesPlayed) {
      PlayRingUpTo(device, playable);
      deadline = std::chrono::steady_clock::now() + renderWait;
      continue;
    }
    if (device.starved) break;
    const uint64_t waitingAt = device.bytesPlayed;
    const bool progressed = device.renderedMore.wait_until(lock, deadline, [&] {
      return !device.ring || device.renderedUpTo >= waitingAt + kAudioBytesPerFrame;
    });
    if (!progressed) device.starved = true;
  }
}

void ResetHeadlessAudio() {
  HeadlessAudioDevice& device = Device();
  std::lock_guard<std::mutex> lock(device.lock);
  device.open = false;
  device.ring = nullptr;
  device.available = true;
  device.played.clear();
  device.sink = nullptr;
  device.timelineMs = 0;
  device.timelineFrames = 0;
  device.bytesPlayed = 0;
  device.renderedUpTo = 0;
  device.starved = false;
  device.renderWaitMs = kDefaultRenderWaitMs;
  device.renderedMore.notify_all();
}

void HeadlessSetAudioRenderWaitMs(uint32_t milliseconds) {
  HeadlessAudioDevice& device = Device();
  std::lock_guard<std::mutex> lock(device.lock);
  device.renderWaitMs = milliseconds;
}

void HeadlessSetAudioAvailable(bool available) {
  HeadlessAudioDevice& device = Device();
  std::lock_guard<std::mutex> lock(device.lock);
  device.available = available;
}

const std::vector<int16_t>& HeadlessAudioPlayed() { return Device().played; }

void HeadlessStreamAudioTimeline(HeadlessAudioSink sink) {
  HeadlessAudioDevice& device = Device();
  std::lock_guard<std::mutex> lock(device.lock);
  device.sink = std::move(sink);
}

bool AudioOpen() {
  HeadlessAudioDevice& device = Device();
  std::lock_guard<std::mutex> lock(device.lock);
  if (!device.available) return false;
  device.open = true;
  device.ring = nullptr;
  device.ringBytes = 0;
  device.loopStartBytes = 0;
  device.playingMs = 0;
  device.renderedUpTo = 0;
  device.starved = false;
  device.bytesPlayed = 0;
  return true;
}

void AudioPlayLooped(const uint8_t* ring, size_t bytes) {
  HeadlessAudioDevice& device = Device();
  std::lock_guard<std::mutex> lock(device.lock);
  if (!device.open || !ring || bytes < static_cast<size_t>(kAudioBytesPerFrame)) return;
  device.ring = ring;
  device.ringBytes = bytes - bytes % kAudioBytesPerFrame;
  device.loopStartBytes = device.bytesPlayed;
  device.playingMs = 0;
}

uint64_t AudioBytesPlayed() { return Device().bytesPlayed.load(); }

void AudioRenderedUpTo(uint64_t bytes) {
  HeadlessAudioDevice& device = Device();
  {
    std::lock_guard<std::mutex> lock(device.lock);
    if (bytes <= device.renderedUpTo) return;
    device.renderedUpTo = bytes;
    device.starved = false;
  }
  device.renderedMore.notify_all();
}

void AudioReset() {
  HeadlessAudioDevice& device = Device();
  {
    std::lock_guard<std::mutex> lock(device.lock);
    device.ring = nullptr;
    device.ringBytes = 0;
  }
  device.renderedMore.notify_all();
}

void AudioClose() {
  HeadlessAudioDevice& device = Device();
  {
    std::lock_guard<std::mutex> lock(device.lock);
    device.open = false;
    device.ring = nullptr;
    device.ringBytes = 0;
  }
  device.renderedMore.notify_all();
}
