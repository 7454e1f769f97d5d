// Per-channel sequencer state and the bits that tell the voice update what to refresh.
#pragma once

#include <cstdint>

struct MixerVoice;

// update_flags bits, cleared at the start of every tick and consumed by the voice update.
constexpr uint8_t kUpdateFrequency = 0x01;  // recompute frequency and step
constexpr uint8_t kUpdateVolume = 0x02;     // recompute volume and gains
constexpr uint8_t kUpdatePanning = 0x04;    // recompute panning and gains
constexpr uint8_t kUpdateStartNote = 0x08;  // start the note's sample on the voice
constexpr uint8_t kUpdateCutNote = 0x10;    // the note starts silent: its sample offset lies past the end

struct MusicChannel {
  uint8_t note;                 // 0-based note 0..95; indexes the instrument's note_sample_map
  uint8_t update_flags;         // kUpdate* bits for this tick
  MixerVoice* voice;            // voice i or its twin i + 32
  int32_t period;               // current period, what slides and portamento move
  int32_t volume;               // 0..64
  int32_t panning;              // 0..255, 128 centre
  int32_t volume_offset;        // this tick only (tremolo)
  int32_t period_offset;        // this tick only (vibrato, arpeggio, auto-vibrato)
  int32_t vol_env_tick;         // ticks since the volume envelope started
  int32_t vol_env_point;        // next point to reach
  int32_t vol_env_value;        // 16.16
  int32_t vol_env_out;          // 0..64; 64 without a volume envelope
  int32_t vol_env_step;         // per tick, 16.16
  uint8_t vol_env_done;         // reached the last point
  int32_t pan_env_tick;
  int32_t pan_env_point;
  int32_t pan_env_value;        // 16.16
  int32_t pan_env_out;          // 0..64, 32 no change
  int32_t pan_env_step;         // per tick, 16.16
  uint8_t pan_env_done;
  int32_t fadeout_volume;       // 65536 at instrument start, falls to 0 after key-off
  int32_t auto_vibrato_pos;     // 0..255
  int32_t auto_vibrato_sweep;
  uint8_t key_released;         // key-off since the last instrument start
  uint8_t instrument;           // 0-based
  uint8_t real_note;            // note plus the sample's relative note, 0-based, modulo 256
  int8_t finetune;              // of the note playing: its sample's, or what E5y gave it
  int32_t note_period;          // period of the last note that stood on a row
  uint8_t last_effect;          // effect command of the previous row
  int32_t offset_memory;        // 9xx
  uint8_t porta_down_memory;    // 2xx
  uint8_t porta_up_memory;      // 1xx
  uint8_t xfine_porta_down_memory;  // X2y
  uint8_t xfine_porta_up_memory;    // X1y
  uint8_t vol_slide_memory;     // Axy, also written by 5xy and 6xy
  uint8_t pan_slide_memory;     // Pxy
  uint8_t retrig_mode;          // Rxy: x
  uint8_t retrig_interval;      // Rxy: y, ticks between retriggers
  int32_t porta_target;         // tone portamento target period
  uint16_t porta_speed;         // 3xx, volume column Fx (twice 16 x F beside a 3xx)
  int8_t vibrato_pos;           // -32..31
  uint8_t vibrato_speed;
  uint8_t vibrato_depth;
  int8_t tremolo_pos;           // -32..31
  uint8_t tremolo_speed;
  uint8_t tremolo_depth;
  uint8_t tremor_counter;       // bit 7 set in the sounding phase; below it the ticks left in the phase
  uint8_t tremor_on_ticks;      // x + 1 sounding ticks
  uint8_t tremor_off_ticks;     // y + 1 silent ticks
  uint8_t tremor_silent;        // a tremor silenced the channel; only a new instrument or the tremor ends it
  int32_t loop_start_row;       // E60
  int32_t loop_count;           // E6x repetitions left
  uint8_t wave_control;         // low nibble vibrato waveform, high nibble tremolo waveform
  uint8_t fine_vol_slide_memory;       // EAx
  uint8_t fine_vol_slide_down_memory;  // EBx
  uint8_t fine_porta_up_memory;    // E1x
  uint8_t fine_porta_down_memory;  // E2x
};
