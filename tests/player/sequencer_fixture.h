// Test helpers for the sequencer: modules built with the XM writer, loaded
// through the real loader, and played tick by tick on a player of the test's own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "memory_module.h"
#include "player/player_state.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "xmwriter/xm_writer.h"

namespace fixture {

struct SongDeleter {
  void operator()(Song* song) const { FreeSong(song); }
};
using SongPtr = std::unique_ptr<Song, SongDeleter>;

inline SongPtr Load(const XmModule& module) { return SongPtr(LoadSongFromBytes(WriteXm(module))); }

// A short sample of a steady square wave, looped forward.
inline XmSample LoopedSquare(uint8_t volume = 64, int8_t relative_note = 0, int8_t finetune = 0) {
  XmSample sample;
  sample.bits = 16;
  for (int i = 0; i < 64; ++i) sample.data.push_back(int16_t(i < 32 ? 12000 : -12000));
  sample.loop = XmLoop::Forward;
  sample.loop_start = 0;
  sample.loop_length = 64;
  sample.volume = volume;
  sample.relative_note = relative_note;
  sample.finetune = finetune;
  return sample;
}

// One instrument with one sample on every note.
inline XmInstrument PlainInstrument(XmSample sample = LoopedSquare()) {
  XmInstrument instrument;
  instrument.samples.push_back(std::move(sample));
  return instrument;
}

// A module of `channels` channels, one instrument, and one pattern per entry of `rows`.
inline XmModule SmallModule(int channels = 1, std::vector<int> rows = {64}, uint16_t speed = 6) {
  XmModule module;
  module.channels = channels;
  module.speed = speed;
  module.bpm = 125;
  for (int count : rows) module.orders.push_back(uint8_t(AddPattern(module, count)));
  module.instruments.push_back(PlainInstrument());
  return module;
}

// A song loaded and reset to its start on a player of its own.
struct Playback {
  SongPtr song;
  std::unique_ptr<PlayerState> player = std::make_unique<PlayerState>();

  explicit Playback(const XmModule& module) : song(Load(module)) {
    if (song) ResetPlayback(*song, *player);
  }
  MusicChannel& channel(int index) { return player->channels[index]; }
  // Runs one tick and returns the tick number it ran.
  int32_t Tick() {
    const int32_t ran = song->tick;
    SequencerTick(*song, player->channels);
    return ran;
  }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) Tick();
  }
};

}  // namespace fixture
