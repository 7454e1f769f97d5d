// Time of one sequencer tick over 32 busy channels (notes with instruments,
// envelopes, auto-vibrato and an effect on every cell), in linear and Amiga
// modes; the voice update recomputes every channel's frequency on every tick.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "player/module_io.h"
#include "player/player_state.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "player/xm_loader.h"
#include "xmwriter/xm_writer.h"

namespace {

// Holds the written module for the whole load, since the memory file opened by OpenModuleBytes
// reads from it.
std::vector<uint8_t> moduleBytes;

// The id argument is ignored: any id opens the same bytes.
void* OpenModuleBytes(int) { return NewMemoryFile(moduleBytes.data(), moduleBytes.size()); }

Song* LoadModule(const XmModule& module) {
  // The bytes are written before the I/O callbacks are installed and LoadSong opens id 0, because
  // the open callback reads moduleBytes when it is called.
  moduleBytes = WriteXm(module);
  SetModuleIo(OpenModuleBytes, MemoryFileClose, MemoryFileRead, MemoryFileSeek, MemoryFileTell);
  return LoadSong(0);
}

// One instrument with one 256-value 16-bit sample, looped forward over its whole length, carrying
// volume and panning envelopes, auto-vibrato and a fadeout.
XmModule BusyModule(bool linear) {
  XmModule module;
  module.channels = 32;
  module.linear_periods = linear;
  XmInstrument instrument;
  XmSample sample;
  sample.bits = 16;
  sample.data.assign(256, 1000);
  sample.loop = XmLoop::Forward;
  sample.loop_length = 256;
  instrument.samples.push_back(sample);
  instrument.volume_envelope = {.points = {{0, 64}, {8, 40}, {40, 0}}, .sustain_point = 1, .loop_start_point = 0,
                                .loop_end_point = 0, .flags = 3};
  instrument.panning_envelope = {.points = {{0, 0}, {20, 64}, {40, 0}}, .sustain_point = 0, .loop_start_point = 0,
                                 .loop_end_point = 2, .flags = 5};
  instrument.vibrato_depth = 8;
  instrument.vibrato_rate = 5;
  instrument.fadeout = 64;
  module.instruments.push_back(instrument);
  const int pattern = AddPattern(module, 64);
  module.orders.push_back(uint8_t(pattern));
  // Effects run diagonally: cell (row, channel) takes effects[(row + channel) % 6], so row 2,
  // channel 3 gets the 0x1B, 0x83 pair.
  const uint8_t effects[][2] = {{0x0, 0x37}, {0x4, 0x48}, {0x3, 0x10}, {0xA, 0x02}, {0x7, 0x46}, {0x1B, 0x83}};
  for (int row = 0; row < 64; ++row) {
    for (int channel = 0; channel < 32; ++channel) {
      const auto& effect = effects[(row + channel) % 6];
      // Notes with instrument 1 sit only on rows 0, 8, ..., 56; row 8, channel 3 gets note 25 + (3
      // + 8) % 48 = 36. Every other row has no note and instrument 0.
      CellAt(module, pattern, row, channel) = {.note = uint8_t(row % 8 == 0 ? 25 + (channel + row) % 48 : 0),
                                               .instrument = uint8_t(row % 8 == 0 ? 1 : 0),
                                               .volume = 0,
                                               .effect = effect[0],
                                               .parameter = effect[1]};
    }
  }
  return module;
}

void SequencerTickOver32Channels(benchmark::State& state) {
  Song* song = LoadModule(BusyModule(state.range(0) != 0));
  if (song == nullptr) {
    state.SkipWithError("module did not load");
    return;
  }
  auto player = std::make_unique<PlayerState>();
  // The song is loaded and reset once, so each iteration's tick moves on from where the last one
  // left off through the pattern.
  ResetPlayback(*song, *player);
  for (auto _ : state) {
    SequencerTick(*song, player->channels);
    // Keeps the tick's result on voice 0 from being dropped by the optimiser.
    benchmark::DoNotOptimize(player->voices[0].step_fraction);
  }
  state.SetLabel(state.range(0) ? "linear" : "Amiga");
  FreeSong(song);
}

BENCHMARK(SequencerTickOver32Channels)->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
