// A per-tick trace of what the sequencer decided for every channel: the
// position, the channel's pitch and loudness state, and what its voice plays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/player_state.h"
#include "player/song.h"

struct TraceRow {
  int32_t order_position;
  int32_t row;
  int32_t tick;            // the tick that ran, 0 = the row's first
  int32_t channel;
  int32_t note;            // channel note, 0-based
  int32_t instrument;      // channel instrument, 0-based
  int32_t period;
  int32_t period_offset;   // this tick's
  int32_t volume;          // 0..64 (more after Cxx)
  int32_t volume_offset;   // this tick's
  int32_t panning;         // 0..255
  int32_t vol_env_out;     // 0..64
  int32_t pan_env_out;     // 0..64, 32 centre
  int32_t fadeout_volume;  // 0..65536
  int32_t voice;           // number of the voice the channel plays on
  uint32_t step;           // voice step, integer part
  uint32_t step_fraction;  // voice step, 2^-32 units
};

// Runs one sequencer tick and returns one row per channel, in channel order.
std::vector<TraceRow> TraceTick(Song& song, PlayerState& player);

// The column titles and one row as a text line, matching each other.
std::string TraceHeader();
std::string FormatTraceRow(const TraceRow& row);
