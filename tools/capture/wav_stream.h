// audio.wav written as the show plays: 44.1 kHz 16-bit stereo, the header's
// sizes filled in when the run ends.
#pragma once

#include <cstdint>
#include <string>

#include "capture/output_file.h"

struct WavStream {
  OutputFile out;
  uint64_t dataBytes = 0;
};

// The most audio frames one WAV file can hold: its sizes are 32-bit.
uint64_t WavMaxFrames();

bool OpenWav(WavStream& wav, const std::string& path);
// Interleaved stereo frames; refused (with out.error set) past WavMaxFrames.
bool AppendWav(WavStream& wav, const int16_t* samples, size_t frames);
// Writes the final sizes and closes; a failed file is removed.
bool FinishWav(WavStream& wav);
