// The mixer's voices and the one program-wide player record: output constants,
// voice bank, channel table, buffers and the music thread's flags.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "player/music_channel.h"
#include "player/song.h"


constexpr uint8_t kDirectionForward = 1;
constexpr uint8_t kDirectionBackward = 2;

struct MixerVoice {
  int32_t index;               // the voice's own number in the bank
  int32_t volume;              // voice volume, at most 127
  int32_t panning;             // 0..255
  uint32_t start_offset;       // sample value where the next note starts (9xx)
  const Sample* sample;        // null: silent and skipped
  int32_t left_volume;         // target gain 0..255 of the left output sample
  int32_t right_volume;        // target gain 0..255 of the right output sample
  uint32_t position;           // integer part of the play position, sample values
  uint32_t position_fraction;  // fraction of the position, 2^-32 units
  uint32_t step_fraction;      // fraction of the advance per output frame, 2^-32 units
  uint32_t step;               // integer part of the advance per output frame
  int32_t direction;           // kDirectionForward or kDirectionBackward (ping-pong)
  int32_t ramp_left_target;    // left_volume the running ramp heads for
  int32_t ramp_right_target;
  int32_t ramp_left_level;     // current left gain, 1/256 steps of 0..255 (65280 is full)
  int32_t ramp_right_level;
  float ramp_left_step;        // left gain change per frame on the 0..1 scale
  float ramp_right_step;
  int32_t ramp_frames_left;    // frames left in the ramp, 0 when none runs
  bool released;               // its channel went on to the twin: this voice only fades out
};

constexpr int kVoiceCount = 256;
constexpr int kMixedVoices = 64;
constexpr int kTwinOffset = 32;  // voice i and voice i + 32 share a channel

struct PlayerState {
  int32_t sample_rate = 44100;
  int32_t buffer_ms = 1000;       // the ring holds twice this
  int32_t block_frames = 884;     // frames per block (20 ms, rounded to a multiple of 4)
  int32_t ring_frames = 88400;    // frames in the ring
  int32_t block_count = 100;
  int32_t ramp_frames = 128;      // length of a gain ramp
  float ramp_scale = 1.0f / 128;  // 1 / ramp_frames
  int32_t fill_index = 0;         // ring block FillBlock renders next
  Song* playing_song = nullptr;
  MixerVoice voices[kVoiceCount] = {};
  MusicChannel channels[kMaxChannels] = {};
  float* mix_buffer = nullptr;    // 2 floats per frame, ring_frames frames + 256 bytes, 16-aligned
  int16_t* pcm_ring = nullptr;    // 2 values per frame, ring_frames frames
  bool audio_open = false;        // the output device is open
  uint64_t rendered_bytes = 0;    // ring bytes rendered since the device opened (for the device)
  std::thread thread;             // the music thread, when one runs
  std::atomic<bool> stop_requested{false};
  std::atomic<bool> busy{false};             // the music thread is rendering blocks
  std::atomic<bool> thread_finished{true};   // no thread runs
};

// The one player the show uses; tests may build their own PlayerState.
extern PlayerState playerState;
