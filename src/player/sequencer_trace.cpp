// Collects and formats the per-tick trace.
#include "player/sequencer_trace.h"

#include <algorithm>
#include <cstdio>

#include "player/sequencer.h"

std::vector<TraceRow> TraceTick(Song& song, PlayerState& player) {
  // The tick number is taken before SequencerTick advances it, so each row reports the tick that
  // just ran, while order_position and row are read afterwards and show any move SequencerTick
  // made.
  const int32_t tick = song.tick;
  SequencerTick(song, player.channels);
  std::vector<TraceRow> rows;
  // The clamp keeps the loop inside the kMaxChannels-entry channel table: a channel_count of 0 or
  // less gives no rows, and 40 would give 32.
  const int32_t channels = std::clamp<int32_t>(song.channel_count, 0, kMaxChannels);
  for (int32_t i = 0; i < channels; ++i) {
    const MusicChannel& channel = player.channels[i];
    // A channel with no voice is reported as voice -1 with step 0:0.
    const MixerVoice* voice = channel.voice;
    rows.push_back({.order_position = song.order_position,
                    .row = song.row,
                    .tick = tick,
                    .channel = i,
                    .note = channel.note,
                    .instrument = channel.instrument,
                    .period = channel.period,
                    .period_offset = channel.period_offset,
                    .volume = channel.volume,
                    .volume_offset = channel.volume_offset,
                    .panning = channel.panning,
                    .vol_env_out = channel.vol_env_out,
                    .pan_env_out = channel.pan_env_out,
                    .fadeout_volume = channel.fadeout_volume,
                    .voice = voice != nullptr ? voice->index : -1,
                    .step = voice != nullptr ? voice->step : 0,
                    .step_fraction = voice != nullptr ? voice->step_fraction : 0});
  }
  return rows;
}

std::string TraceHeader() {
  return "pos row tick ch note ins period poff vol voff pan venv penv  fade voice step(int:frac)";
}

std::string FormatTraceRow(const TraceRow& r) {
  char line[192];
  // The column widths follow TraceHeader. The step prints as its integer part and a ten-digit,
  // zero-padded fraction in 2^-32 units, so step 1 with fraction 0 prints as 1:0000000000.
  // snprintf cuts the line to 191 characters.
  std::snprintf(line, sizeof line, "%3d %3d %4d %2d %4d %3d %6d %4d %3d %4d %3d %4d %4d %5d %5d %u:%010u",
                r.order_position, r.row, r.tick, r.channel, r.note, r.instrument, r.period, r.period_offset,
                r.volume, r.volume_offset, r.panning, r.vol_env_out, r.pan_env_out, r.fadeout_volume, r.voice,
                r.step, r.step_fraction);
  return line;
}
