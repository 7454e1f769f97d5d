// Writes a handful of small but varied XM modules into a directory, the seed
// corpus for the loader fuzz target.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "xmwriter/xm_writer.h"

namespace {

// Values fall in [-range, range - 1], which is -30000..29999 for 16-bit and -120..119 for 8-bit.
// The loop starts a quarter of the way in and runs for half the length, so a length of 40 loops
// from 10 to 30.
XmSample MakeSample(std::mt19937& random, int bits, XmLoop loop, int length) {
  XmSample sample;
  sample.bits = bits;
  const int range = bits == 16 ? 30000 : 120;
  for (int i = 0; i < length; ++i) {
    sample.data.push_back(static_cast<int16_t>(static_cast<int>(random() % (2 * range)) - range));
  }
  sample.loop = loop;
  sample.loop_start = static_cast<uint32_t>(length / 4);
  sample.loop_length = static_cast<uint32_t>(length / 2);
  // Finetune and panning take the low byte of a draw; the relative note spans -12..12 and the
  // volume spans 0..64.
  sample.finetune = static_cast<int8_t>(random());
  sample.relative_note = static_cast<int8_t>(static_cast<int>(random() % 25) - 12);
  sample.panning = static_cast<uint8_t>(random());
  sample.volume = static_cast<uint8_t>(random() % 65);
  return sample;
}

XmInstrument MakeInstrument(std::mt19937& random, int samples) {
  XmInstrument instrument;
  const XmLoop loops[] = {XmLoop::None, XmLoop::Forward, XmLoop::PingPong};
  for (int s = 0; s < samples; ++s) {
    // Samples alternate between 8-bit and 16-bit, starting with 8-bit at index 0, with lengths of
    // 16..63 and a random loop type.
    instrument.samples.push_back(MakeSample(random, s % 2 ? 16 : 8, loops[random() % 3], 16 + static_cast<int>(random() % 48)));
  }
  // Map entries range over 0..samples, so a value can equal the sample count.
  for (uint8_t& slot : instrument.note_sample_map) slot = static_cast<uint8_t>(random() % (samples + 1));
  // The envelope points are fixed; only the flags are drawn, each in 0..7.
  instrument.volume_envelope = {.points = {{0, 64}, {4, 40}, {9, 50}, {20, 0}}, .sustain_point = 1,
                                .loop_start_point = 1, .loop_end_point = 2, .flags = static_cast<uint8_t>(random() % 8)};
  instrument.panning_envelope = {.points = {{0, 32}, {6, 0}, {12, 64}}, .sustain_point = 0, .loop_start_point = 0,
                                 .loop_end_point = 2, .flags = static_cast<uint8_t>(random() % 8)};
  instrument.vibrato_type = static_cast<uint8_t>(random() % 4);
  instrument.vibrato_sweep = static_cast<uint8_t>(random() % 64);
  instrument.vibrato_depth = static_cast<uint8_t>(random() % 16);
  instrument.vibrato_rate = static_cast<uint8_t>(random() % 64);
  instrument.fadeout = static_cast<uint16_t>(random() % 4096);
  return instrument;
}

// Seeding mt19937 with a fixed value makes each seed give the same module on every run. Patterns
// draw before instruments, so reordering the draws changes the contents of every seed.
XmModule MakeModule(unsigned seed, int channels, int patterns, int instruments, bool linear) {
  std::mt19937 random(seed);
  XmModule module;
  module.channels = channels;
  module.linear_periods = linear;
  // Speed is 1..8 and bpm is 32..255.
  module.speed = static_cast<uint16_t>(1 + random() % 8);
  module.bpm = static_cast<uint16_t>(32 + random() % 224);
  for (int p = 0; p < patterns; ++p) {
    // Patterns have 4..15 rows, and about half of their cells stay empty.
    AddPattern(module, 4 + static_cast<int>(random() % 12));
    for (XmCell& cell : module.patterns[p].cells) {
      if (random() % 2) continue;
      cell.note = static_cast<uint8_t>(random() % 98);
      cell.instrument = static_cast<uint8_t>(random() % (instruments + 2));
      // The volume column is empty for two draws in three, and otherwise holds 0x10..0xFF.
      cell.volume = static_cast<uint8_t>(random() % 3 ? 0 : 0x10 + random() % 0xF0);
      cell.effect = static_cast<uint8_t>(random() % 34);
      cell.parameter = static_cast<uint8_t>(random());
    }
    module.orders.push_back(static_cast<uint8_t>(p));
  }
  // The order list plays each pattern once, then pattern 0 again.
  module.orders.push_back(0);
  for (int i = 0; i < instruments; ++i) module.instruments.push_back(MakeInstrument(random, 1 + i % 3));
  return module;
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument is taken: the output directory.
  if (argc != 2) {
    std::fprintf(stderr, "usage: xm_seeds DIRECTORY\n");
    return 2;
  }
  const std::string directory = argv[1];
  // The older layouts, longer pattern headers, ADPCM samples, crowded instruments
  // and cut-off trailing instruments each take the loader down a path of its own.
  struct Shape {
    int channels;
    int patterns;
    int instruments;
    bool linear;
    uint16_t version = 0x0104;
    uint32_t pattern_header_padding = 0;
    bool adpcm = false;
    int extra_samples = 0;     // added to the first instrument, past the sixteenth
    size_t cut_bytes = 0;      // taken off the end, inside trailing empty instruments
  };
  // The first six shapes keep every default; each later one changes a single field from them.
  const Shape shapes[] = {{1, 1, 1, true}, {4, 2, 2, true}, {8, 3, 3, false}, {2, 1, 0, true},
                          {32, 1, 1, true}, {6, 2, 4, false},
                          {.channels = 3, .patterns = 2, .instruments = 2, .linear = true, .version = 0x0102},
                          {.channels = 4, .patterns = 2, .instruments = 2, .linear = false, .version = 0x0103},
                          {.channels = 2, .patterns = 2, .instruments = 1, .linear = true, .pattern_header_padding = 5},
                          {.channels = 2, .patterns = 1, .instruments = 2, .linear = true, .adpcm = true},
                          {.channels = 2, .patterns = 1, .instruments = 1, .linear = true, .extra_samples = 18},
                          {.channels = 1, .patterns = 1, .instruments = 2, .linear = true, .extra_samples = 242},
                          {.channels = 2, .patterns = 1, .instruments = 1, .linear = true, .cut_bytes = 300}};
  // The seed also numbers the file, from seed1.xm to seed13.xm.
  unsigned seed = 1;
  for (const Shape& shape : shapes) {
    const std::string path = directory + "/seed" + std::to_string(seed) + ".xm";
    XmModule module = MakeModule(seed, shape.channels, shape.patterns, shape.instruments, shape.linear);
    module.version = shape.version;
    module.pattern_header_padding = shape.pattern_header_padding;
    for (XmInstrument& instrument : module.instruments) {
      for (XmSample& sample : instrument.samples) {
        // Only 8-bit samples are marked ADPCM.
        if (shape.adpcm && sample.bits == 8) sample.adpcm = true;
      }
    }
    // Instrument 0 grows to 16 + extra_samples samples (34 or 258 here), and every note maps to
    // sample 17. Each shape with extra samples has at least one instrument.
    if (shape.extra_samples > 0) {
      XmInstrument& first = module.instruments[0];
      // Short unlooped copies, so a seed of 258 samples stays within the fuzzer's input length.
      XmSample extra = first.samples[0];
      extra.data.resize(std::min<size_t>(extra.data.size(), 8));
      extra.loop = XmLoop::None;
      extra.loop_start = extra.loop_length = 0;
      while (first.samples.size() < static_cast<size_t>(16 + shape.extra_samples)) first.samples.push_back(extra);
      first.note_sample_map.fill(17);
    }
    // Two empty instruments are appended so that the bytes cut off come from them; min keeps the
    // cut from exceeding the file's size.
    if (shape.cut_bytes > 0) module.instruments.resize(module.instruments.size() + 2);
    std::vector<uint8_t> bytes = WriteXm(module);
    bytes.resize(bytes.size() - std::min(shape.cut_bytes, bytes.size()));
    // Seeds already written stay in place when a later write fails.
    if (!SaveBytes(bytes, path)) {
      std::fprintf(stderr, "xm_seeds: cannot write %s\n", path.c_str());
      return 1;
    }
    ++seed;
  }
  return 0;
}
