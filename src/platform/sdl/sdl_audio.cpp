// The sdl audio device: 44,100 Hz signed 16-bit stereo; its callback copies the
// looping ring and counts the bytes it handed over, and the play position is
// interpolated between callbacks.
#include <SDL.h>

#include <chrono>
#include <cstring>
#include <mutex>

#include "platform/audio_position.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t kCallbackFrames = 1024;  // about 23 ms per callback

struct SdlAudioDevice {
  SDL_AudioDeviceID id = 0;  // 0 while closed
  // Written with the device locked (so never during a callback), read in it.
  const uint8_t* ring = nullptr;
  size_t ringBytes = 0;
  uint64_t loopStartBytes = 0;  // bytes handed over when the ring started

  std::mutex markLock;  // guards mark and reported, shared with the callback
  AudioCallbackMark mark;
  uint64_t reported = 0;  // the largest position AudioBytesPlayed gave out
};

SdlAudioDevice& Device() {
  static SdlAudioDevice device;
  return device;
}

uint64_t NowNs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

void CopyFromRing(SdlAudioDevice& device, uint8_t* out, size_t bytes, uint64_t position) {
  while (bytes > 0) {
    const size_t offset = static_cast<size_t>((position - device.loopStartBytes) % device.ringBytes);
    const size_t chunk = std::min(bytes, device.ringBytes - offset);
    std::memcpy(out, device.ring + offset, chunk);
    out += chunk;
    bytes -= chunk;
    position += chunk;
  }
}

void SDLCALL FillFromRing(void* userdata, Uint8* stream, int length) {
  auto& device = *static_cast<SdlAudioDevice*>(userdata);
  const auto bytes = static_cast<size_t>(length);
  if (!device.ring) {
    std::memset(stream, 0, bytes);
    return;
  }
  uint64_t position = 0;
  {
    std::lock_guard<std::mutex> lock(device.markLock);
    position = device.mark.bytesAfter;
  }
  CopyFromRing(device, stream, bytes, position);
  std::lock_guard<std::mutex> lock(device.markLock);
  device.mark = {.bytesBefore = position, .bytesAfter = position + bytes, .timeNs = NowNs()};
}

void ResetPosition(SdlAudioDevice& device) {
  std::lock_guard<std::mutex> lock(device.markLock);
  device.mark = AudioCallbackMark{};
  device.reported = 0;
}

}  // namespace

bool AudioOpen() {
  SdlAudioDevice& device = Device();
  if (device.id != 0) AudioClose();
  // SDL tries the system's real drivers only; with none working this fails at
  // once and the show goes on silent.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = kAudioSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = kCallbackFrames;
  wanted.callback = FillFromRing;
  wanted.userdata = &device;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the hardware wants.
  device.id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device.id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  device.ring = nullptr;
  ResetPosition(device);
  return true;
}

void AudioPlayLooped(const uint8_t* ring, size_t bytes) {
  SdlAudioDevice& device = Device();
  if (device.id == 0 || !ring || bytes < static_cast<size_t>(kAudioBytesPerFrame)) return;
  SDL_LockAudioDevice(device.id);
  device.ring = ring;
  device.ringBytes = bytes - bytes % kAudioBytesPerFrame;
  {
    std::lock_guard<std::mutex> lock(device.markLock);
    device.loopStartBytes = device.mark.bytesAfter;
  }
  SDL_UnlockAudioDevice(device.id);
  SDL_PauseAudioDevice(device.id, 0);
}

uint64_t AudioBytesPlayed() {
  SdlAudioDevice& device = Device();
  std::lock_guard<std::mutex> lock(device.markLock);
  device.reported = InterpolatedBytesPlayed(device.mark, NowNs(), device.reported);
  return device.reported;
}

// The real device plays what the ring holds; the player keeps ahead of it.
void AudioRenderedUpTo(uint64_t) {}

void AudioReset() {
  SdlAudioDevice& device = Device();
  if (device.id == 0) return;
  SDL_PauseAudioDevice(device.id, 1);
  SDL_LockAudioDevice(device.id);
  device.ring = nullptr;
  device.ringBytes = 0;
  SDL_UnlockAudioDevice(device.id);
  // The position now stays where the last callback left it.
  std::lock_guard<std::mutex> lock(device.markLock);
  device.mark.bytesBefore = device.mark.bytesAfter;
}

void AudioClose() {
  SdlAudioDevice& device = Device();
  if (device.id == 0) return;
  SDL_CloseAudioDevice(device.id);
  device.id = 0;
  device.ring = nullptr;
  device.ringBytes = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
