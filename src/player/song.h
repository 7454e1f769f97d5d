// Module records: a loaded XM song with its patterns, instruments and samples,
// and the playback position the sequencer advances.
#pragma once

#include <cstdint>

struct Song;

// What the mixer calls at the start of every tick; the loader installs SequencerTick.
using TickHandler = void (*)(Song& song);

// Advances the song by one tick (the sequencer's entry point).
void SequencerTick(Song& song);

// One pattern cell, five bytes as in the file's unpacked form.
struct NoteCell {
  uint8_t note = 0;        // 0 none, 1..96 a note (1 lowest), 255 key-off
  uint8_t instrument = 0;  // 0 none, 1..128
  uint8_t volume = 0;      // volume-column byte
  uint8_t effect = 0;      // effect type
  uint8_t parameter = 0;   // effect parameter
};
static_assert(sizeof(NoteCell) == 5);

struct Pattern {
  int32_t row_count = 0;  // rows
  NoteCell* cells = nullptr;    // row_count x channel_count, cell (r, n) at r * channel_count + n
};

// Loop types of Sample::loop_type.
constexpr uint8_t kLoopNone = 1;
constexpr uint8_t kLoopForward = 2;
constexpr uint8_t kLoopPingPong = 4;

struct Sample {
  int16_t* data = nullptr;          // length values plus 8 zero values of slack; null when length is 0
  uint32_t length = 0;        // sample values
  uint32_t loop_start = 0;    // first value of the loop
  uint32_t loop_length = 0;   // values in the loop, never 0 once loaded
  uint8_t volume = 0;         // default volume 0..64
  int8_t finetune = 0;        // -128..127, 1/128 semitone steps
  int32_t panning = 0;        // default panning 0..255
  uint8_t bits = 0;           // 16 once loaded
  uint8_t loop_type = 0;      // kLoopNone, kLoopForward or kLoopPingPong
  int8_t relative_note = 0;   // transposition in semitones
};

// Extra zero values after every sample buffer, so interpolation may read past the end.
constexpr uint32_t kSampleSlack = 8;

inline uint32_t LoopEnd(const Sample& sample) { return sample.loop_start + sample.loop_length; }

struct EnvelopePoint {
  uint16_t x = 0;  // ticks
  uint16_t y = 0;  // 0..64
};

constexpr int kEnvelopePoints = 12;
constexpr int kInstrumentSamples = 256;  // every slot a byte of the note map can name
constexpr int kNoteCount = 96;

// Envelope flag bits.
constexpr uint8_t kEnvelopeOn = 0x01;
constexpr uint8_t kEnvelopeSustain = 0x02;
constexpr uint8_t kEnvelopeLoop = 0x04;

struct Instrument {
  int32_t sample_count;                       // own samples, 0..256
  Sample* samples[kInstrumentSamples];        // slots past sample_count point at EmptySample
  uint8_t note_sample_map[kNoteCount];        // note n (1..96) plays slot map[n-1]
  EnvelopePoint volume_points[kEnvelopePoints];
  EnvelopePoint panning_points[kEnvelopePoints];  // y 32 is the centre
  uint8_t volume_point_count;
  uint8_t panning_point_count;
  uint8_t volume_sustain_point;
  uint8_t volume_loop_start_point;
  uint8_t volume_loop_end_point;
  uint8_t panning_sustain_point;
  uint8_t panning_loop_start_point;
  uint8_t panning_loop_end_point;
  uint8_t volume_envelope_flags;   // kEnvelopeOn | kEnvelopeSustain | kEnvelopeLoop
  uint8_t panning_envelope_flags;  // same bits
  uint8_t vibrato_type;            // auto-vibrato waveform
  uint8_t vibrato_sweep;
  uint8_t vibrato_depth;
  uint8_t vibrato_rate;
  uint16_t fadeout;                // per-tick fade step after key-off: twice the file's value
};

// A view onto one of an instrument's two envelopes (not a copy of the points).
struct Envelope {
  const EnvelopePoint* points;
  uint8_t point_count;
  uint8_t sustain_point;
  uint8_t loop_start_point;
  uint8_t loop_end_point;
  uint8_t flags;
};

inline Envelope VolumeEnvelope(const Instrument& instrument) {
  return {instrument.volume_points, instrument.volume_point_count, instrument.volume_sustain_point,
          instrument.volume_loop_start_point, instrument.volume_loop_end_point,
          instrument.volume_envelope_flags};
}

inline Envelope PanningEnvelope(const Instrument& instrument) {
  return {instrument.panning_points, instrument.panning_point_count,
          instrument.panning_sustain_point, instrument.panning_loop_start_point,
          instrument.panning_loop_end_point, instrument.panning_envelope_flags};
}

constexpr int kMaxChannels = 32;
constexpr int kOrderTableSize = 256;

struct Song {
  Pattern* patterns;            // pattern_count entries
  Instrument* instruments;      // instrument_count entries; instrument number n is entry n-1
  int32_t tick_frames_left;     // output frames still to mix before the next tick
  int32_t frames_per_tick;      // output frames per tick, from bpm (SetBpm)
  int16_t song_length;          // order entries played
  int16_t restart_position;     // order position after the last entry
  int16_t channel_count;        // channels per row, 1..32 once loaded
  int32_t used_pattern_count;   // highest pattern number in the played orders plus one
  int32_t pattern_count;        // max(stored patterns, used_pattern_count)
  int16_t instrument_count;     // <= 0 means none
  uint16_t flags;               // bit 0: linear periods
  int16_t default_speed;        // ticks per row at the start
  int16_t default_bpm;          // BPM at the start
  uint8_t order_table[kOrderTableSize];
  uint8_t initial_global_volume;  // always 64
  int32_t global_volume;          // 0..64
  uint8_t global_volume_slide;    // last non-zero global volume slide parameter
  int32_t tick;                   // tick within the row, from 0
  int32_t speed;                  // ticks per row
  int32_t bpm;
  int32_t row;
  int32_t order_position;
  int32_t pattern_delay_ticks;    // extra ticks of the current row
  int32_t next_row;               // -1 when none is set
  int32_t next_order_position;    // -1 when none is set
  TickHandler tick_handler;
};

// Shared all-zero records, never freed.
extern Sample EmptySample;
extern Instrument EmptyInstrument;

// Stops the output, then frees the song and everything it owns. False for null.
bool FreeSong(Song* song);
