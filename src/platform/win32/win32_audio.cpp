// The win32 audio device: WinMM wave-out at 44,100 Hz, 16-bit stereo, playing
// the ring as one buffer looped without end; the position is the device's own.
#include <mutex>

#include "platform/platform.h"
#include "platform/win32/win32_api.h"
// After <windows.h>, which it needs.
#include <mmsystem.h>

#include "platform/win32/win32_wave_position.h"

namespace {

struct Win32AudioDevice {
  std::mutex lock;  // the music thread reads the position while the main thread plays and stops
  HWAVEOUT output = nullptr;  // null while closed
  WAVEHDR header{};
  bool queued = false;  // header prepared and written
  uint64_t position = 0;  // bytes played since open, the last position read
};

Win32AudioDevice& Device() {
  static Win32AudioDevice device;
  return device;
}

// Takes the ring back from the device; the position goes back to 0.
void StopPlaying(Win32AudioDevice& device) {
  if (!device.queued) return;
  waveOutReset(device.output);
  waveOutUnprepareHeader(device.output, &device.header, sizeof(WAVEHDR));
  device.header = WAVEHDR{};
  device.queued = false;
}

}  // namespace

bool AudioOpen() {
  Win32AudioDevice& device = Device();
  if (device.output) AudioClose();
  std::lock_guard<std::mutex> lock(device.lock);
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = kAudioSampleRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = kAudioBytesPerFrame;
  format.nAvgBytesPerSec = kAudioSampleRate * kAudioBytesPerFrame;
  HWAVEOUT output = nullptr;
  if (waveOutOpen(&output, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return false;
  device.output = output;
  device.position = 0;
  return true;
}

void AudioPlayLooped(const uint8_t* ring, size_t bytes) {
  Win32AudioDevice& device = Device();
  std::lock_guard<std::mutex> lock(device.lock);
  if (!device.output || !ring || bytes < static_cast<size_t>(kAudioBytesPerFrame)) return;
  StopPlaying(device);
  // One buffer that begins and ends the loop, repeated as often as the device counts.
  device.header.lpData = reinterpret_cast<LPSTR>(const_cast<uint8_t*>(ring));
  device.header.dwBufferLength = static_cast<DWORD>(bytes - bytes % kAudioBytesPerFrame);
  device.header.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
  device.header.dwLoops = 0xFFFFFFFFu;
  if (waveOutPrepareHeader(device.output, &device.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return;
  if (waveOutWrite(device.output, &device.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
    waveOutUnprepareHeader(device.output, &device.header, sizeof(WAVEHDR));
    return;
  }
  device.queued = true;
}

uint64_t AudioBytesPlayed() {
  Win32AudioDevice& device = Device();
  std::lock_guard<std::mutex> lock(device.lock);
  if (!device.output) return device.position;
  MMTIME reported{};
  reported.wType = TIME_BYTES;
  if (waveOutGetPosition(device.output, &reported, sizeof(MMTIME)) != MMSYSERR_NOERROR) return device.position;
  // A device may answer in another unit than asked for.
  uint32_t bytes = 0;
  if (reported.wType == TIME_BYTES) {
    bytes = reported.u.cb;
  } else if (reported.wType == TIME_SAMPLES) {
    bytes = reported.u.sample * kAudioBytesPerFrame;
  } else {
    return device.position;
  }
  device.position = ExtendWavePosition(device.position, bytes - bytes % kAudioBytesPerFrame);
  return device.position;
}

// The device plays what the ring holds; the player keeps ahead of it.
void AudioRenderedUpTo(uint64_t) {}

void AudioReset() {
  Win32AudioDevice& device = Device();
  std::lock_guard<std::mutex> lock(device.lock);
  if (device.output) StopPlaying(device);
}

void AudioClose() {
  Win32AudioDevice& device = Device();
  std::lock_guard<std::mutex> lock(device.lock);
  if (!device.output) return;
  StopPlaying(device);
  waveOutClose(device.output);
  device.output = nullptr;
}
