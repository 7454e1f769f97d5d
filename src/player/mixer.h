// Software mixer: 64 voices resampled with linear interpolation, gain ramps,
// forward and ping-pong loops, float sums rounded to 16-bit PCM, and ticks
// placed on exact output frames.
#pragma once

#include <cstdint>

#include "player/player_state.h"
#include "player/song.h"

// A step of exactly 0 counts as this many 2^-32 units when the frames to a boundary
// are counted: floor(2^32 x 256 / 44100).
constexpr uint32_t kZeroStepReplacement = 24932236;

// Sets bpm and frames_per_tick = floor(44100 x 2.5 / bpm). A bpm below 1 counts as 1.
void SetBpm(Song& song, int32_t bpm);

// Renders ring block fill_index of the playing song and advances fill_index.
void FillBlock(PlayerState& player);
void FillBlock();  // the program's player

// Adds `frames` frames of voices 0..63 into interleaved stereo floats.
void MixVoices(PlayerState& player, float* out, int32_t frames);
// Adds `frames` frames of one voice; the ramp length and scale come from the player.
void MixVoice(MixerVoice& voice, float* out, int32_t frames, int32_t ramp_frames, float ramp_scale);

// Rounds a float to the nearest integer (halves to even) and clips it to 16 bits;
// NaN gives 0.
int16_t PcmValue(float value);
// PcmValue of each of the 2 x frames floats, several at a time where the machine can.
void ConvertToPcm(int16_t* destination, const float* source, int32_t frames);
