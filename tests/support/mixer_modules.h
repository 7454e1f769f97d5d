// Small modules written by the XM writer that work the mixer hard: gain ramps and
// voices fading out, loops both ways, one-shot samples played past their end,
// 8- and 16-bit samples, panning moves, volume zero, Amiga and linear periods,
// and a 32-channel song. The render checksums and the mixer benchmark use them.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "xmwriter/xm_writer.h"

namespace mixer_modules {

// Effect numbers as the file stores them.
constexpr uint8_t kArpeggio = 0x0, kPortaUp = 0x1, kPortaDown = 0x2, kTonePorta = 0x3, kVibrato = 0x4,
                  kSetPanning = 0x8, kSampleOffset = 0x9, kVolumeSlide = 0xA, kSetVolume = 0xC, kExtended = 0xE,
                  kGlobalVolume = 0x10, kGlobalVolumeSlide = 0x11, kKeyOff = 0x14, kPanningSlide = 0x19,
                  kRetrigger = 0x1B, kTremolo = 0x7;
// In the XM note column 97 is the key-off rather than a pitch; RampsModule writes it alone in a
// cell on channel 2.
constexpr uint8_t kNoteOff = 97;

// A waveform of `length` values at `cycles` periods over the length, scaled to `peak`.
enum class Wave { Sine, Saw, Square, Noise };

// Each value takes the fraction of a cycle it lies in, so a Sine of 400 values at 8 cycles repeats
// every 50 values; Noise ignores both phase and cycles.
inline std::vector<int16_t> MakeWave(Wave wave, int length, double cycles, int peak) {
  std::vector<int16_t> data(static_cast<size_t>(length));
  // The fixed seed makes every Noise wave the same sequence on each call, which keeps render
  // checksums reproducible.
  uint32_t noise = 12345;
  for (int i = 0; i < length; ++i) {
    const double phase = std::fmod(cycles * i / length, 1.0);
    double value = 0.0;
    switch (wave) {
      case Wave::Sine: value = std::sin(phase * 2.0 * M_PI); break;
      case Wave::Saw: value = 2.0 * phase - 1.0; break;
      case Wave::Square: value = phase < 0.5 ? 1.0 : -1.0; break;
      case Wave::Noise:
        noise = noise * 1103515245u + 12345u;
        // The 15 bits kept run from 0 to 32767, and dividing by 16383.5 then subtracting 1 maps
        // them onto exactly -1.0 to 1.0, like the other waves.
        value = static_cast<double>((noise >> 16) & 0x7FFF) / 16383.5 - 1.0;
        break;
    }
    // Since every wave stays within -1 to 1, the stored magnitude never exceeds peak; every 8-bit
    // sample below uses a peak under 128.
    data[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(value * peak));
  }
  return data;
}

// The loop fields are stored exactly as given; the writer receives them unchecked, so loops such
// as length 1 at the last value reach it as written.
inline XmSample MakeSample(int bits, std::vector<int16_t> data, XmLoop loop, uint32_t loop_start,
                           uint32_t loop_length) {
  XmSample sample;
  sample.bits = bits;
  sample.data = std::move(data);
  sample.loop = loop;
  sample.loop_start = loop_start;
  sample.loop_length = loop_length;
  return sample;
}

// All other instrument fields, envelopes and fadeout included, keep the XmInstrument defaults
// unless the caller sets them afterwards.
inline XmInstrument OneSampleInstrument(XmSample sample) {
  XmInstrument instrument;
  instrument.samples.push_back(std::move(sample));
  return instrument;
}

// The assignment replaces the whole cell, so a later Put on the same row and channel discards the
// earlier note, volume and effect.
inline void Put(XmModule& module, int pattern, int row, int channel, XmCell cell) {
  CellAt(module, pattern, row, channel) = cell;
}

// Notes retriggered every other row under changing volumes, slides, cuts to zero,
// key-offs with a fadeout, and one-shot samples that end inside a row.
inline XmModule RampsModule() {
  XmModule module;
  module.name = "ramps";
  module.channels = 4;
  module.speed = 3;
  XmInstrument pad = OneSampleInstrument(MakeSample(8, MakeWave(Wave::Saw, 256, 4, 100), XmLoop::Forward, 0, 256));
  // Flags 0x03 turn the envelope on with a sustain at point 2 (tick 20, value 48), so it holds
  // there until a key-off lets it fall to zero.
  pad.volume_envelope = {.points = {{0, 64}, {6, 40}, {20, 48}, {40, 0}}, .sustain_point = 2, .flags = 0x03};
  pad.fadeout = 1500;
  XmInstrument blip = OneSampleInstrument(MakeSample(16, MakeWave(Wave::Sine, 1500, 30, 20000), XmLoop::None, 0, 0));
  module.instruments = {pad, blip};
  for (int p = 0; p < 2; ++p) {
    AddPattern(module, 32);
    for (int row = 0; row < 32; ++row) {
      // Even rows retrigger instrument 1 with notes 37 to 47; rows 6, 14, 22 and 30 are
      // overwritten below, so they carry only the cut.
      if (row % 2 == 0) Put(module, p, row, 0, {.note = static_cast<uint8_t>(37 + row % 12), .instrument = 1});
      // The volume column stays in 0x10 to 0x50, the set-volume range; row 13 gives 0x10 + 65 % 65
      // = 0x10, volume zero.
      if (row % 4 == 1) Put(module, p, row, 0, {.volume = static_cast<uint8_t>(0x10 + (row * 5) % 0x41)});
      if (row % 8 == 6) Put(module, p, row, 0, {.effect = kSetVolume, .parameter = 0});
      // Notes fall on rows divisible by 3 and the cuts on rows where row % 6 == 2, so the two
      // never share a cell.
      if (row % 3 == 0) Put(module, p, row, 1, {.note = static_cast<uint8_t>(49 + (row * 7) % 24), .instrument = 2});
      if (row % 6 == 2) Put(module, p, row, 1, {.effect = kExtended, .parameter = 0xC1});
      if (row % 8 == 0) {
        // Pattern 0 slides the volume up by 4 per tick and pattern 1 slides it down by 15 per
        // tick.
        Put(module, p, row, 2, {.note = 25, .instrument = 1, .effect = kVolumeSlide, .parameter = static_cast<uint8_t>(p ? 0x0F : 0x40)});
      }
      if (row % 8 == 5) Put(module, p, row, 2, {.note = kNoteOff});
      if (row % 16 == 3) Put(module, p, row, 3, {.note = 61, .instrument = 1, .effect = kRetrigger, .parameter = 0x51});
      if (row % 16 == 11) Put(module, p, row, 3, {.effect = kKeyOff, .parameter = 1});
    }
  }
  // Both patterns are played once each, in order.
  module.orders = {0, 1};
  return module;
}

// Short loops both ways at steps far above one value per frame, loops of one
// value, offsets past the end, pitch slides and vibrato in both sample widths.
inline XmModule LoopsModule() {
  XmModule module;
  module.name = "loops";
  module.channels = 5;
  module.speed = 4;
  module.bpm = 140;
  module.instruments = {
      OneSampleInstrument(MakeSample(16, MakeWave(Wave::Sine, 400, 8, 24000), XmLoop::PingPong, 100, 3)),
      OneSampleInstrument(MakeSample(8, MakeWave(Wave::Saw, 300, 3, 120), XmLoop::PingPong, 0, 300)),
      OneSampleInstrument(MakeSample(16, MakeWave(Wave::Square, 200, 2, 9000), XmLoop::Forward, 199, 1)),
      OneSampleInstrument(MakeSample(8, MakeWave(Wave::Noise, 2000, 1, 90), XmLoop::Forward, 500, 1500)),
  };
  AddPattern(module, 32);
  Put(module, 0, 0, 0, {.note = 73, .instrument = 1, .effect = kPortaUp, .parameter = 0x08});
  Put(module, 0, 16, 0, {.note = 96, .instrument = 1, .effect = kPortaDown, .parameter = 0x20});
  Put(module, 0, 0, 1, {.note = 49, .instrument = 2, .effect = kVibrato, .parameter = 0x8C});
  Put(module, 0, 12, 1, {.note = 13, .instrument = 2, .effect = kTonePorta, .parameter = 0x30});
  Put(module, 0, 13, 1, {.note = 85, .effect = kTonePorta, .parameter = 0x30});
  Put(module, 0, 4, 2, {.note = 49, .instrument = 3});
  // An offset of 0x01 is 256 values, beyond this 200-value sample.
  Put(module, 0, 20, 2, {.note = 90, .instrument = 3, .effect = kSampleOffset, .parameter = 0x01});
  Put(module, 0, 0, 3, {.note = 40, .instrument = 4, .effect = kSampleOffset, .parameter = 0x07});
  // 0x07 lands at value 1792 inside the 2000-value noise, while 0x40 (16384) lands past its end.
  Put(module, 0, 8, 3, {.note = 40, .instrument = 4, .effect = kSampleOffset, .parameter = 0x40});
  Put(module, 0, 24, 3, {.note = 80, .instrument = 4, .effect = kTremolo, .parameter = 0x6F});
  // Rows 0, 5, …, 30 give seven arpeggios on notes 60 to 90.
  for (int row = 0; row < 32; row += 5) {
    Put(module, 0, row, 4, {.note = static_cast<uint8_t>(60 + row), .instrument = 2, .effect = kArpeggio,
                            .parameter = 0x47});
  }
  module.orders = {0};
  return module;
}

// Amiga periods, panning set, slid and enveloped, global volume moves, and
// stretches where every voice has volume zero.
inline XmModule PanningAmigaModule() {
  XmModule module;
  module.name = "panning amiga";
  module.channels = 6;
  // Turning linear periods off makes every pitch effect in this song work on Amiga periods.
  module.linear_periods = false;
  module.speed = 5;
  XmInstrument swirl =
      OneSampleInstrument(MakeSample(16, MakeWave(Wave::Saw, 512, 6, 15000), XmLoop::Forward, 128, 384));
  // Flags 0x05 turn the panning envelope on and loop it between points 0 and 2, sweeping across
  // and back every 20 ticks.
  swirl.panning_envelope = {.points = {{0, 0}, {10, 64}, {20, 0}}, .loop_start_point = 0, .loop_end_point = 2,
                            .flags = 0x05};
  XmInstrument tone = OneSampleInstrument(MakeSample(8, MakeWave(Wave::Square, 128, 2, 70), XmLoop::PingPong, 32, 64));
  module.instruments = {swirl, tone};
  AddPattern(module, 32);
  Put(module, 0, 0, 0, {.note = 37, .instrument = 1});
  for (int c = 1; c < 6; ++c) {
    // Channels 1 to 5 start panned at 51, 102, 153, 204 and 255.
    Put(module, 0, 0, c, {.note = static_cast<uint8_t>(40 + 5 * c), .instrument = 2, .effect = kSetPanning,
                          .parameter = static_cast<uint8_t>(c * 51)});
  }
  Put(module, 0, 4, 1, {.volume = 0xD4});
  Put(module, 0, 6, 2, {.effect = kPanningSlide, .parameter = 0x40});
  Put(module, 0, 8, 3, {.volume = 0xC0});
  Put(module, 0, 9, 4, {.note = 70, .instrument = 2, .volume = 0xCF, .effect = kArpeggio, .parameter = 0x37});
  Put(module, 0, 10, 5, {.effect = kTonePorta, .parameter = 0x10});
  // The tone portamento parameter is zero here, so the slide speed comes from the 0x10 set on the
  // row before.
  Put(module, 0, 11, 5, {.note = 20, .effect = kTonePorta});
  // From row 16 all six channels sit at volume zero; channel 0 is raised again on row 20 and
  // channels 2 and 3 get fresh notes on rows 22 and 26.
  for (int c = 0; c < 6; ++c) Put(module, 0, 16, c, {.effect = kSetVolume, .parameter = 0});
  Put(module, 0, 20, 0, {.effect = kSetVolume, .parameter = 0x40});
  Put(module, 0, 20, 1, {.effect = kGlobalVolume, .parameter = 0x20});
  Put(module, 0, 22, 2, {.note = 50, .instrument = 2, .effect = kGlobalVolumeSlide, .parameter = 0x20});
  Put(module, 0, 26, 3, {.note = 30, .instrument = 1, .volume = 0x20, .effect = kPortaDown, .parameter = 0x04});
  module.orders = {0};
  return module;
}

// 32 channels, each with a note of its own in every pattern at its own volume and
// panning, so most voices sound at once.
inline XmModule ThirtyTwoChannelModule() {
  XmModule module;
  module.name = "thirty-two channels";
  module.channels = 32;
  module.speed = 4;
  module.instruments = {
      OneSampleInstrument(MakeSample(16, MakeWave(Wave::Sine, 1024, 8, 5000), XmLoop::Forward, 0, 1024)),
      OneSampleInstrument(MakeSample(8, MakeWave(Wave::Saw, 700, 5, 40), XmLoop::PingPong, 100, 600)),
      OneSampleInstrument(MakeSample(16, MakeWave(Wave::Square, 3000, 20, 3000), XmLoop::None, 0, 0)),
  };
  for (int p = 0; p < 2; ++p) {
    AddPattern(module, 64);
    for (int c = 0; c < 32; ++c) {
      // Each channel starts at row (c * 3) % 16 and steps 16, 24 or 32 rows; channel 5, for
      // example, plays on rows 15 and 47 only.
      for (int row = (c * 3) % 16; row < 64; row += 16 + (c % 3) * 8) {
        // Notes stay in 25 to 84, instruments cycle through 1 to 3, and the volume column stays in
        // 0x18 to 0x3F.
        XmCell cell = {.note = static_cast<uint8_t>(25 + (c * 5 + row + p * 7) % 60),
                       .instrument = static_cast<uint8_t>(1 + (c + row / 16) % 3),
                       .volume = static_cast<uint8_t>(0x18 + (c * 11) % 0x28)};
        if (c % 4 == 1) {
          cell.effect = kVibrato;
          cell.parameter = 0x46;
        } else if (c % 4 == 2) {
          // Every fourth channel from 2 sets its own panning, from 16 on channel 2 up to 240 on
          // channel 30.
          cell.effect = kSetPanning;
          cell.parameter = static_cast<uint8_t>(c * 8);
        }
        Put(module, p, row, c, cell);
      }
    }
  }
  module.orders = {0, 1};
  return module;
}

struct NamedModule {
  std::string name;
  XmModule module;
};

inline std::vector<NamedModule> MixerModules() {
  // These keys use underscores and differ from each module's own name field, which keeps spaces.
  return {{"ramps", RampsModule()},
          {"loops", LoopsModule()},
          {"panning_amiga", PanningAmigaModule()},
          {"thirty_two_channels", ThirtyTwoChannelModule()}};
}

}  // namespace mixer_modules
