// A WAV file streamed frame by frame, so no run keeps its whole sound in memory.
#include "capture/wav_stream.h"

#include <bit>
#include <cstdint>
#include <limits>

#include "platform/platform.h"

namespace {

constexpr uint32_t kHeaderBytesAfterSize = 36;  // RIFF size counts from "WAVE" to the data

void PutLittleEndian(uint8_t* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Builds the fixed 44-byte PCM header from the byte count held so far. OpenWav writes it with zero
// sizes so the samples land after it, and FinishWav writes it again over the same bytes with the
// final sizes.
bool WriteHeader(WavStream& wav) {
  uint8_t header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  // The cast cannot lose bits, because AppendWav refuses data that would take the byte count past
  // what 32 bits hold.
  PutLittleEndian(header + 4, kHeaderBytesAfterSize + static_cast<uint32_t>(wav.dataBytes), 4);
  PutLittleEndian(header + 16, 16, 4);  // format chunk size
  PutLittleEndian(header + 20, 1, 2);   // PCM
  PutLittleEndian(header + 22, 2, 2);   // channels
  PutLittleEndian(header + 24, kAudioSampleRate, 4);
  PutLittleEndian(header + 28, kAudioSampleRate * kAudioBytesPerFrame, 4);
  PutLittleEndian(header + 32, kAudioBytesPerFrame, 2);
  PutLittleEndian(header + 34, 16, 2);  // bits per sample
  header[36] = 'd';
  header[37] = 'a';
  header[38] = 't';
  header[39] = 'a';
  PutLittleEndian(header + 40, static_cast<uint32_t>(wav.dataBytes), 4);
  return RewriteOutput(wav.out, 0, header, sizeof header);
}

}  // namespace

uint64_t WavMaxFrames() {
  // Both 32-bit size fields must fit, and the RIFF one is the larger by 36. At four bytes a frame,
  // as 16-bit stereo takes, this gives (4294967295 - 36) / 4 = 1073741814 frames.
  return (std::numeric_limits<uint32_t>::max() - kHeaderBytesAfterSize) / kAudioBytesPerFrame;
}

bool OpenWav(WavStream& wav, const std::string& path) {
  // Reset so that a reused stream starts its header at zero bytes.
  wav.dataBytes = 0;
  return OpenOutput(wav.out, path) && WriteHeader(wav);
}

bool AppendWav(WavStream& wav, const int16_t* samples, size_t frames) {
  static_assert(std::endian::native == std::endian::little, "WAV samples are written as they lie in memory");
  // Checked before anything is written, so a refused block leaves the file and the count as they
  // were. The division is exact because dataBytes only ever grows by whole frames.
  if (wav.dataBytes / kAudioBytesPerFrame + frames > WavMaxFrames()) {
    if (wav.out.error.empty()) {
      wav.out.error = "cannot write '" + wav.out.path + "': a WAV file holds at most " +
                      std::to_string(WavMaxFrames()) + " frames of sound";
    }
    return false;
  }
  if (!WriteOutput(wav.out, samples, frames * kAudioBytesPerFrame)) return false;
  // Counted only after a successful write, so the header's sizes match the bytes actually in the
  // file.
  wav.dataBytes += frames * kAudioBytesPerFrame;
  return true;
}

bool FinishWav(WavStream& wav) {
  // The header is left alone once an error is recorded; CloseOutput then gets to report the
  // failure.
  if (wav.out.error.empty()) WriteHeader(wav);
  return CloseOutput(wav.out);
}
