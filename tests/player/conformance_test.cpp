// How modules written by others are meant to sound: each case is a small module
// showing one behaviour where a player can easily go its own way, with what the
// trackers' own players do, tick by tick, on channel 0.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "player/channel_effects.h"
#include "player/mixer.h"
#include "player/voice_update.h"
#include "sequencer_fixture.h"

namespace {

using fixture::Playback;
using fixture::SmallModule;

// What a case looks at on every tick.
enum class Seen {
  // Checks whole-player behaviour against expected traces, tick by tick. Each case builds a small
  // XmModule, and Playback steps it one tick at a time. Observe reads one quantity from channel 0
  // after every tick, and the readings are compared with the case's expected list. Most cases use
  // one channel at speed 3, so entries 0 to 2 are row 0, 3 to 5 row 1, and so on. For position
  // cases the voices are also mixed after each reading, so that the voice moves through its sample
  // between readings. CaseName turns each case's sentence into a test name.
  kSounding,      // 1 while the channel's voice has a sample to play
  kHz,            // the frequency the voice is set to
  kBend,          // +1 above the note's own pitch, -1 below, 0 on it
  kLoudness,      // volume plus this tick's offset (tremolo)
  kPeriod,        // the channel's period, before this tick's offsets
  kOffset,        // this tick's period offset (arpeggio, vibrato)
  kVoiceVolume,   // the voice's volume 0..127: envelope, fade-out and global volume applied
  kVoicePanning,  // the voice's panning 0..255, the panning envelope applied
  kPosition,      // where in its sample the voice is as the tick starts (voices are mixed for this one)
};

struct ConformanceCase {
  // Also the source of the printed and generated test names (PrintTo, CaseName).
  const char* name;
  // Builds a fresh module each time the case runs.
  std::function<XmModule()> make;
  Seen seen;
  // The list's length sets how many ticks are played.
  std::vector<int32_t> expected;  // one value per tick from the song's start
};

// Googletest calls this to print a parameter, so failures show the case name instead of the bytes
// of a std::function.
void PrintTo(const ConformanceCase& c, std::ostream* out) { *out << c.name; }

int32_t Observe(Seen seen, const Song& song, const MusicChannel& channel) {
  const bool linear = (song.flags & 1) != 0;
  const int64_t hz = PeriodFrequency(channel.period, channel.period_offset, linear);
  switch (seen) {
    case Seen::kSounding:
      return channel.voice->sample != nullptr ? 1 : 0;
    case Seen::kHz:
      return int32_t(hz);
    case Seen::kBend: {
      const int64_t own = PeriodFrequency(channel.period, 0, linear);
      return hz > own ? 1 : hz < own ? -1 : 0;
    }
    case Seen::kLoudness:
      return channel.volume + channel.volume_offset;
    case Seen::kPeriod:
      return channel.period;
    case Seen::kOffset:
      return channel.period_offset;
    case Seen::kVoiceVolume:
      return channel.voice->volume;
    case Seen::kVoicePanning:
      return channel.voice->panning;
    case Seen::kPosition:
      return int32_t(channel.voice->position);
  }
  // Reached only if `seen` holds a value outside the enumerators.
  return 0;
}

// The arguments run note, instrument, effect, parameter, volume, unlike NoteCell's field order, so
// the volume byte can be left out.
XmCell Cell(uint8_t note, uint8_t instrument, uint8_t effect = 0, uint8_t parameter = 0, uint8_t volume = 0) {
  return {.note = note, .instrument = instrument, .volume = volume, .effect = effect, .parameter = parameter};
}

// Note numbers rise by 12 per octave: C-1 is 13, C-4 is 49 and B-7 is 96.
constexpr uint8_t kCOne = 13;
constexpr uint8_t kCThree = 37;
constexpr uint8_t kCFour = 49;
constexpr uint8_t kCFive = 61;
constexpr uint8_t kCSix = 73;
constexpr uint8_t kBSeven = 96;

// One channel at speed 3; `rows` cells from row 0 on.
XmModule Rows(std::vector<XmCell> rows, bool linear = true) {
  XmModule module = SmallModule(1, {8}, 3);
  module.linear_periods = linear;
  // Row r of channel 0 gets rows[r]; later rows stay as SmallModule made them.
  for (size_t r = 0; r < rows.size(); ++r) CellAt(module, 0, int(r), 0) = rows[r];
  return module;
}

// Rows on a sample of 8192 values without a loop, long enough for offsets of
// several 256-value pages to land inside it.
XmModule LongSampleRows(std::vector<XmCell> rows) {
  XmModule module = Rows(std::move(rows));
  XmSample& sample = module.instruments[0].samples[0];
  sample.data.resize(8192);
  // A square wave of 32 values at +12000 then 32 at -12000; only the voice position is read from
  // it.
  for (size_t i = 0; i < sample.data.size(); ++i) sample.data[i] = int16_t(i % 64 < 32 ? 12000 : -12000);
  // No loop, so an offset at or past 8192, such as 0x7F × 256, is past the end.
  sample.loop = XmLoop::None;
  sample.loop_length = 0;
  return module;
}

XmModule ArpeggioModule(uint16_t speed) {
  // C-4 with 047 plays 4 and 7 semitones above the note, seen as period offsets of 256 and 448 in
  // linear periods.
  XmModule module = Rows({Cell(kCFour, 1, kArpeggio, 0x47)});
  module.speed = speed;
  return module;
}

XmModule AutoVibratoModule(bool linear) {
  XmModule module = Rows({Cell(kCFour, 1)}, linear);
  XmInstrument& instrument = module.instruments[0];
  instrument.vibrato_type = 0;  // sine
  instrument.vibrato_depth = 15;
  instrument.vibrato_rate = 16;
  return module;
}

XmModule VibratoModule(bool linear) {
  // Row 0 sets speed 4 and depth 8, and row 1's 400 keeps them, which lets the trace show the
  // first bend going down.
  return Rows({Cell(kCFour, 1, kVibrato, 0x48), Cell(0, 0, kVibrato, 0)}, linear);
}

// The note value that releases the key.
constexpr uint8_t kKeyOffNote = 97;

// Channel 0 plays a note; channel 1, after it in the row, sets the global volume
// on row 1 and slides it down on row 2.
XmModule GlobalVolumeModule() {
  XmModule module = SmallModule(2, {8}, 3);
  CellAt(module, 0, 0, 0) = Cell(kCFour, 1);
  // Channel 1 comes after channel 0 in the row, yet its G20 must reach channel 0 on tick 3
  // already. 0x20 = 32 of 64 gives voice volume 63, and H04 then takes 4 off per later tick (28
  // gives 55, 24 gives 47).
  CellAt(module, 0, 1, 1) = Cell(0, 0, kGlobalVolume, 0x20);
  CellAt(module, 0, 2, 1) = Cell(0, 0, kGlobalVolumeSlide, 0x04);
  return module;
}

// A volume envelope falling from 64 to 0 over 6 ticks, without sustain.
XmModule FallingEnvelopeRows(std::vector<XmCell> rows) {
  XmModule module = Rows(std::move(rows));
  // Flags 0x01 turns the envelope on without sustain; the sustained envelope below adds 0x02 and a
  // sustain point.
  module.instruments[0].volume_envelope = {.points = {{0, 64}, {6, 0}}, .flags = 0x01};
  return module;
}

// A sustained volume envelope that holds at 48 from tick 2, and a fade-out.
XmModule SustainedModule(std::vector<XmCell> rows) {
  XmModule module = Rows(std::move(rows));
  XmInstrument& instrument = module.instruments[0];
  // Sustain point 1 is the point at tick 2, with value 48.
  instrument.volume_envelope = {.points = {{0, 64}, {2, 48}, {6, 16}}, .sustain_point = 1, .flags = 0x03};
  instrument.fadeout = 4096;  // a quarter of the way to silence per tick once released
  return module;
}

// Each expected list counts ticks from the song's start across rows. At speed 3 a row covers three
// entries, so a change on a row's first tick shows at entry 3, 6 and so on.
const ConformanceCase kCases[] = {
    {.name = "sample offset past the end cuts the new note and the one sounding before it",
     .make = [] { return Rows({Cell(kCFour, 1), Cell(kCFive, 1, kSampleOffset, 0x20)}); },
     .seen = Seen::kSounding,
     .expected = {1, 1, 1, 0, 0, 0}},
    {.name = "Amiga C-4 plays 8363 Hz (8363 x 1712 / 1712)",
     .make = [] { return Rows({Cell(kCFour, 1)}, false); },
     .seen = Seen::kHz,
     .expected = {8363, 8363}},
    {.name = "auto-vibrato bends from a note's first tick, upwards, with linear periods",
     .make = [] { return AutoVibratoModule(true); },
     .seen = Seen::kBend,
     .expected = {1, 1, 1, 1}},
    {.name = "auto-vibrato bends from a note's first tick, upwards, with Amiga periods",
     .make = [] { return AutoVibratoModule(false); },
     .seen = Seen::kBend,
     .expected = {1, 1, 1, 1}},
    {.name = "vibrato first falls with linear periods",
     .make = [] { return VibratoModule(true); },
     .seen = Seen::kBend,
     .expected = {0, 0, -1, -1, -1, -1}},
    {.name = "vibrato first falls with Amiga periods",
     .make = [] { return VibratoModule(false); },
     .seen = Seen::kBend,
     .expected = {0, 0, -1, -1, -1, -1}},
    {.name = "volume column slides leave a row's first tick alone",
     .make = [] { return Rows({Cell(kCFour, 1, 0, 0, 0x50), Cell(0, 0, 0, 0, 0x62), Cell(0, 0, 0, 0, 0x73)}); },
     .seen = Seen::kLoudness,
     .expected = {64, 64, 64, 64, 62, 60, 60, 63, 64}},
    {.name = "a note with a volume column portamento glides to its pitch",
     .make = [] { return Rows({Cell(kCFour, 1), Cell(kCFive, 1, 0, 0, 0xF1)}); },
     .seen = Seen::kPeriod,
     .expected = {4608, 4608, 4608, 4608, 4544, 4480}},
    {.name = "tone portamento towards a note below the playable range keeps its pitch",
     .make =
         [] {
           // C-3 with relative note -24 sounds as C-1, with period 4608 + 36 × 64 = 6912. Note 2
           // with the same shift would fall below the playable range, so the 3xx and the 300 after
           // it must leave 6912 unmoved.
           XmModule module = Rows({Cell(kCThree, 1), Cell(2, 1, kTonePortamento, 0x10), Cell(0, 0, kTonePortamento, 0)});
           module.instruments[0].samples[0].relative_note = -24;
           return module;
         },
     .seen = Seen::kPeriod,
     .expected = {6912, 6912, 6912, 6912, 6912, 6912, 6912, 6912, 6912}},
    {.name = "tremolo keeps its last offset on the first tick of a row where it goes on",
     .make = [] { return Rows({Cell(kCFour, 1, kTremolo, 0x4F, 0x30), Cell(0, 0, kTremolo, 0)}); },
     .seen = Seen::kLoudness,
     .expected = {32, 32, 54, 54, 64, 64}},
    {.name = "volume column vibrato depth 0 keeps the last depth, and bends the row's first tick as 4xy does",
     .make = [] { return Rows({Cell(kCFour, 1, 0, 0, 0xA8), Cell(0, 0, 0, 0, 0xB8), Cell(0, 0, 0, 0, 0xB0)}); },
     .seen = Seen::kBend,
     .expected = {0, 0, 0, 0, 0, -1, -1, -1, -1}},
    // One speed serves 3xx and the volume column's Mx (x * 16); on a row with
    // both, the 3xx speed is not taken and a non-zero Mx counts twice.
    {.name = "a volume column portamento beside a 3xx counts twice and 300 goes on at that speed",
     .make = [] {
       // MF1 alone moves 16 × 4 = 64 per tick, as the glide case above shows (4608, 4544, 4480).
       // Beside 304 the period instead falls 128 per later tick, and the 300 on row 2 keeps
       // falling 128 per tick.
       return Rows({Cell(kCFour, 1), Cell(kCFive, 0, kTonePortamento, 0x04, 0xF1), Cell(0, 0, kTonePortamento, 0)});
     },
     .seen = Seen::kPeriod,
     .expected = {4608, 4608, 4608, 4608, 4480, 4352, 4352, 4224, 4096}},
    {.name = "M0 beside a 3xx keeps the speed it had",
     .make = [] {
       // 304 falls 4 × 4 = 16 per later tick. Row 2's 308 beside M0 goes on at 16 rather than 32,
       // and row 3's 300 keeps 16.
       return Rows({Cell(kCFour, 1), Cell(kCFive, 0, kTonePortamento, 0x04), Cell(0, 0, kTonePortamento, 0x08, 0xF0),
                    Cell(0, 0, kTonePortamento, 0)});
     },
     .seen = Seen::kPeriod,
     .expected = {4608, 4608, 4608, 4608, 4592, 4576, 4576, 4560, 4544, 4544, 4528, 4512}},
    {.name = "tone portamento without a note, before any note aimed it, does not move",
     .make =
         [] {
           // 210 raises the period 64 per later tick (4672, 4736). No note has come with a 3xx
           // yet, so row 2's 308 has no target and the period stays 4736.
           return Rows({Cell(kCFour, 1), Cell(0, 0, kPortamentoDown, 0x10), Cell(0, 0, kTonePortamento, 0x08)});
         },
     .seen = Seen::kPeriod,
     .expected = {4608, 4608, 4608, 4608, 4672, 4736, 4736, 4736, 4736}},
    {.name = "tone portamento without a note slides towards the last note that came with one, not the last note",
     .make =
         [] {
           // Row 1 aims at C-5 (4608 - 768 = 3840) and closes 32 per tick. Row 2's plain C-6 jumps
           // to 3072. Row 3's 300 heads back up towards 3840 (3104, then 3136), not towards C-6.
           return Rows({Cell(kCFour, 1), Cell(kCFive, 0, kTonePortamento, 0x08), Cell(kCSix, 1),
                        Cell(0, 0, kTonePortamento, 0)});
         },
     .seen = Seen::kPeriod,
     .expected = {4608, 4608, 4608, 4608, 4576, 4544, 3072, 3072, 3072, 3072, 3104, 3136}},
    {.name = "MF beside a 3xx slides 480 a tick",
     .make = [] { return Rows({Cell(kCOne, 1), Cell(kBSeven, 0, kTonePortamento, 0x01, 0xFF)}); },
     .seen = Seen::kPeriod,
     .expected = {6912, 6912, 6912, 6912, 4992, 3072}},
    // The arpeggio's note follows the ticks left in the row: 0 the note, 1 the
    // high nibble (4 semitones, 256), 2 the low one (7, 448).
    {.name = "arpeggio counts the ticks left in the row",
     .make = [] { return ArpeggioModule(6); },
     .seen = Seen::kOffset,
     .expected = {0, 448, 256, 0, 448, 256, 0}},
    // 9xx moves only a note starting on its row. C-4 moves 167.3 sample values a tick.
    {.name = "sample offset on a row without a note leaves the next note to start at its beginning",
     .make = [] { return LongSampleRows({Cell(kCFour, 1), Cell(0, 1, kSampleOffset, 0x04), Cell(kCFour, 1)}); },
     .seen = Seen::kPosition,
     .expected = {0, 167, 334, 501, 669, 836, 0, 167, 334}},
    {.name = "sample offset past the end on a row without a note leaves the voice playing on",
     .make = [] { return LongSampleRows({Cell(kCFour, 1), Cell(0, 0, kSampleOffset, 0x7F)}); },
     .seen = Seen::kPosition,
     .expected = {0, 167, 334, 501, 669, 836}},
    {.name = "sample offset beside a volume column portamento is dropped, its memory too",
     .make = [] {
       // Row 1's C-4 beside MF1 glides instead of restarting, so the position runs on to 836. Its
       // 904 is dropped with its memory, so row 2's 900 with a note restarts at 0 rather than at 4
       // × 256.
       return LongSampleRows({Cell(kCFour, 1), Cell(kCFour, 0, kSampleOffset, 0x04, 0xF1), Cell(kCFour, 1, kSampleOffset, 0)});
     },
     .seen = Seen::kPosition,
     .expected = {0, 167, 334, 501, 669, 836, 0, 167, 334}},
    {.name = "arpeggio past 16 ticks a row plays the low nibble, then the note at 16 and 15 ticks left",
     .make = [] { return ArpeggioModule(20); },
     .seen = Seen::kOffset,
     .expected = {0, 448, 448, 448, 0, 0, 448, 256, 0, 448, 256, 0, 448, 256, 0, 448, 256, 0, 448, 256, 0}},
    // Memories a player easily merges or invents.
    {.name = "000 plays no arpeggio, however the row before it arpeggiated",
     .make = [] { return Rows({Cell(kCFour, 1, kArpeggio, 0x47), Cell(0, 0, kArpeggio, 0)}); },
     .seen = Seen::kOffset,
     .expected = {0, 448, 256, 0, 0, 0}},
    {.name = "1xx and 2xx remember their speeds apart",
     .make =
         [] {
           // 104 falls 16 per later tick. 200 has no memory of its own and does nothing. 100
           // reuses 04.
           return Rows({Cell(kCFour, 1, kPortamentoUp, 0x04), Cell(0, 0, kPortamentoDown, 0), Cell(0, 0, kPortamentoUp, 0)});
         },
     .seen = Seen::kPeriod,
     .expected = {4608, 4592, 4576, 4576, 4576, 4576, 4576, 4560, 4544}},
    {.name = "X10 reuses the last extra fine slide up, which X20 does not share",
     .make =
         [] {
           // X14 takes 4 off on tick 0 (4604). X20 finds no down memory. X10 reuses the up step of
           // 4 (4600). Each acts on its row's first tick only.
           return Rows({Cell(kCFour, 1, kExtraFinePortamento, 0x14), Cell(0, 0, kExtraFinePortamento, 0x20),
                        Cell(0, 0, kExtraFinePortamento, 0x10)});
         },
     .seen = Seen::kPeriod,
     .expected = {4604, 4604, 4604, 4604, 4604, 4604, 4600, 4600, 4600}},
    {.name = "key-off without a volume envelope drops the volume, which a later volume command brings back",
     .make = [] { return Rows({Cell(kCFour, 1), Cell(kKeyOffNote, 0), Cell(0, 0, kSetVolume, 0x20)}); },
     .seen = Seen::kVoiceVolume,
     .expected = {127, 127, 127, 0, 0, 0, 63, 63, 63}},
    {.name = "Kxx releases the key on tick xx",
     .make = [] { return Rows({Cell(kCFour, 1), Cell(kCFive, 1, kKeyOff, 2)}); },
     .seen = Seen::kVoiceVolume,
     .expected = {127, 127, 127, 127, 127, 0}},
    {.name = "K00 takes the place of the row's note",
     .make = [] { return Rows({Cell(kCFour, 1), Cell(kCFive, 0, kKeyOff, 0)}); },
     .seen = Seen::kHz,
     .expected = {8363, 8363, 8363, 8363, 8363, 8363}},
    {.name = "K00 with an instrument number releases the key without silencing an envelope-less note",
     .make = [] { return Rows({Cell(kCFour, 1, 0, 0, 0x30), Cell(kCFive, 1, kKeyOff, 0)}); },
     .seen = Seen::kVoiceVolume,
     .expected = {63, 63, 63, 63, 63, 63}},
    {.name = "key-off with an instrument number sets the volume again and the envelope goes on releasing",
     .make = [] { return SustainedModule({Cell(kCFour, 1, 0, 0, 0x30), Cell(kKeyOffNote, 1)}); },
     .seen = Seen::kVoiceVolume,
     .expected = {63, 55, 47, 83, 59, 39, 23, 11, 7, 3}},
    {.name = "a panning envelope holding on its sustain point stays there after key-off",
     .make =
         [] {
           // The flat volume envelope keeps the voice audible after row 2's key-off, which an
           // earlier case shows would silence an envelope-less note. Panning envelope values 32,
           // 48 and 64 give voice panning 128, 192 and 255. Held at the sustain point, the panning
           // stays 255 past the release.
           XmModule module = Rows({Cell(kCFour, 1), Cell(0, 0), Cell(kKeyOffNote, 0)});
           module.instruments[0].volume_envelope = {.points = {{0, 64}, {20, 64}}, .flags = 0x01};
           module.instruments[0].panning_envelope = {.points = {{0, 32}, {2, 64}, {6, 0}}, .sustain_point = 1, .flags = 0x03};
           return module;
         },
     .seen = Seen::kVoicePanning,
     .expected = {128, 192, 255, 255, 255, 255, 255, 255, 255, 255}},
    {.name = "Lxx moves the panning envelope only when the volume envelope's sustain bit is set",
     .make =
         [] {
           // Without the volume envelope's sustain bit, L06 and L02 leave the panning envelope
           // alone. It rises from 32 to 64 over 8 ticks, 16 panning per tick, and ends at 255.
           XmModule module = Rows({Cell(kCFour, 1), Cell(0, 0, kEnvelopePosition, 6), Cell(0, 0, kEnvelopePosition, 2)});
           XmInstrument& instrument = module.instruments[0];
           instrument.volume_envelope = {.points = {{0, 64}, {20, 64}}, .flags = 0x01};
           instrument.panning_envelope = {.points = {{0, 32}, {8, 64}}, .flags = 0x01};
           return module;
         },
     .seen = Seen::kVoicePanning,
     .expected = {128, 144, 160, 176, 192, 208, 224, 240, 255}},
    {.name = "Lxx moves the panning envelope by the volume envelope's sustain bit, even with that envelope off",
     .make =
         [] {
           // The volume envelope is off (flags 0x02) but its sustain bit is set. L06 on tick 3
           // therefore jumps the panning envelope to tick 6 (value 56, panning 224), and L02 on
           // tick 6 jumps it to tick 2 (value 40, panning 160).
           XmModule module = Rows({Cell(kCFour, 1), Cell(0, 0, kEnvelopePosition, 6), Cell(0, 0, kEnvelopePosition, 2)});
           XmInstrument& instrument = module.instruments[0];
           instrument.volume_envelope = {.points = {{0, 64}, {20, 64}}, .sustain_point = 1, .flags = 0x02};
           instrument.panning_envelope = {.points = {{0, 32}, {8, 64}}, .flags = 0x01};
           return module;
         },
     .seen = Seen::kVoicePanning,
     .expected = {128, 144, 160, 224, 240, 255, 160, 176, 192}},
    {.name = "a note plays a sample past the sixteenth when the note map names it",
     .make =
         [] {
           // Nineteen more samples make twenty. The map sends every note to sample 18, the only
           // one built with 12 as LoopedSquare's second argument, and C-4 then plays at twice 8363
           // Hz.
           XmModule module = Rows({Cell(kCFour, 1)});
           XmInstrument& instrument = module.instruments[0];
           for (int s = 1; s < 20; ++s) instrument.samples.push_back(fixture::LoopedSquare(64, s == 18 ? 12 : 0));
           instrument.note_sample_map.fill(18);
           return module;
         },
     .seen = Seen::kHz,
     .expected = {16726, 16726, 16726}},
    {.name = "EAx and EBx remember their steps apart",
     .make =
         [] {
           // Column 0x30 sets volume 32. EA4 adds 4 on row 1's first tick, EB0 finds no EB memory,
           // and EB2 takes 2 off. EA0 reuses 4 and EB0 reuses 2.
           return Rows({Cell(kCFour, 1, 0, 0, 0x30), Cell(0, 0, kExtended, 0xA4), Cell(0, 0, kExtended, 0xB0),
                        Cell(0, 0, kExtended, 0xB2), Cell(0, 0, kExtended, 0xA0), Cell(0, 0, kExtended, 0xB0)});
         },
     .seen = Seen::kLoudness,
     .expected = {32, 32, 32, 36, 36, 36, 36, 36, 36, 34, 34, 34, 38, 38, 38, 36, 36, 36}},
    {.name = "E90 starts the note again on its row's first tick",
     .make = [] { return LongSampleRows({Cell(kCFour, 1), Cell(0, 0, kExtended, 0x90)}); },
     .seen = Seen::kPosition,
     .expected = {0, 167, 334, 0, 167, 334}},
    {.name = "a global volume change reaches a channel before the one that made it on the same tick",
     .make = GlobalVolumeModule,
     .seen = Seen::kVoiceVolume,
     .expected = {127, 127, 127, 63, 63, 63, 63, 55, 47}},
    {.name = "tremor counts on later ticks and its silence holds past its rows until an instrument number",
     .make =
         [] {
           // With T11, ticks 1 and 2 sound, row 1's first tick is not counted, and silence starts
           // on tick 4. Rows 2 and 3 stay silent, the 0x30 set-volume row included, until row 4's
           // instrument number brings back 127.
           return Rows({Cell(kCFour, 1, kTremor, 0x11), Cell(0, 0, kTremor, 0x00), Cell(0, 0),
                        Cell(0, 0, kSetVolume, 0x30), Cell(0, 1)});
         },
     .seen = Seen::kVoiceVolume,
     .expected = {127, 127, 127, 127, 0, 0, 0, 0, 0, 0, 0, 0, 127, 127, 127}},
    {.name = "tremor beside an instrument number starts again in its sounding phase",
     .make =
         [] {
           // Each row's instrument number puts T12 back in its sounding phase. With only two
           // counted ticks per row, the sounding phase never runs out, so no silence shows.
           return Rows({Cell(kCFour, 1, kTremor, 0x12), Cell(0, 1, kTremor, 0x12), Cell(0, 1, kTremor, 0x12)});
         },
     .seen = Seen::kVoiceVolume,
     .expected = {127, 127, 127, 127, 127, 127, 127, 127, 127}},
    {.name = "E5y tunes only the note on its own row",
     .make =
         [] {
           // E5F raises C-4 to 8796 Hz and E50 lowers it to 7893 Hz. The plain row between them
           // plays 8363 Hz, so the finetune does not carry over.
           return Rows({Cell(kCFour, 1, kExtended, 0x5F), Cell(kCFour, 1), Cell(kCFour, 1, kExtended, 0x50)});
         },
     .seen = Seen::kHz,
     .expected = {8796, 8796, 8796, 8363, 8363, 8363, 7893, 7893, 7893}},
    {.name = "EC0 cuts on the row's first tick, a note starting on the row as well",
     .make = [] { return Rows({Cell(kCFour, 1, 0, 0, 0x30), Cell(kCFive, 1, kExtended, 0xC0)}); },
     .seen = Seen::kVoiceVolume,
     .expected = {63, 63, 63, 0, 0, 0}},
    {.name = "ED0 plays the note on the row's first tick",
     .make = [] { return Rows({Cell(kCFour, 1), Cell(kCFive, 1, kExtended, 0xD0)}); },
     .seen = Seen::kHz,
     .expected = {8363, 8363, 8363, 16726, 16726, 16726}},
    {.name = "a delayed note without an instrument number keeps the channel's volume",
     .make = [] { return Rows({Cell(kCFour, 1, 0, 0, 0x30), Cell(kCFive, 0, kExtended, 0xD1)}); },
     .seen = Seen::kVoiceVolume,
     .expected = {63, 63, 63, 63, 63, 63}},
    {.name = "a delayed key-off releases the key on its tick",
     .make = [] { return Rows({Cell(kCFour, 1, 0, 0, 0x30), Cell(kKeyOffNote, 0, kExtended, 0xD2)}); },
     .seen = Seen::kVoiceVolume,
     .expected = {63, 63, 63, 63, 63, 0}},
    {.name = "a delayed row without a note starts the last note again",
     .make = [] { return LongSampleRows({Cell(kCFour, 1), Cell(0, 0, kExtended, 0xD1)}); },
     .seen = Seen::kPosition,
     .expected = {0, 167, 334, 501, 0, 167}},
    {.name = "a delayed cell's volume column sets a volume but no fine slide, and slides before the note starts",
     .make =
         [] {
           // Row 1 delays C-5 by one tick with no instrument and column 0x84, and the volume stays
           // 63. Row 2 delays C-5 with instrument 1 and column 0x64: the note starts at full 127
           // on tick 7, and the down step of 4 shows on tick 8 as 60 of 64, voice volume 119.
           return Rows({Cell(kCFour, 1, 0, 0, 0x30), Cell(kCFive, 0, kExtended, 0xD1, 0x84),
                        Cell(kCFive, 1, kExtended, 0xD1, 0x64)});
         },
     .seen = Seen::kVoiceVolume,
     .expected = {63, 63, 63, 63, 63, 63, 63, 127, 119}},
    {.name = "a delayed note restarts the envelope on its tick without an instrument number",
     .make = [] { return FallingEnvelopeRows({Cell(kCFour, 1), Cell(0, 0), Cell(0, 0), Cell(kCFive, 0, kExtended, 0xD1)}); },
     .seen = Seen::kVoiceVolume,
     .expected = {127, 105, 83, 63, 41, 19, 0, 0, 0, 0, 127, 105, 83}},
};

class ConformanceTest : public testing::TestWithParam<ConformanceCase> {};

TEST_P(ConformanceTest, PlaysAsTheTrackerDoes) {
  const ConformanceCase& c = GetParam();
  Playback play(c.make());
  // Observe dereferences play.song, so a missing song stops the case here.
  ASSERT_NE(play.song, nullptr);
  std::vector<int32_t> seen;
  std::vector<float> mixed;
  // One tick per expected value. The reading is taken after Tick and before mixing, which is why
  // positions read as the tick starts.
  for (size_t t = 0; t < c.expected.size(); ++t) {
    play.Tick();
    seen.push_back(Observe(c.seen, *play.song, play.channel(0)));
    if (c.seen == Seen::kPosition) {
      // Two floats per frame, cleared each tick; only the voice positions that mixing advances
      // matter, not the mixed values.
      mixed.assign(2 * size_t(play.song->frames_per_tick), 0.0f);
      MixVoices(*play.player, mixed.data(), play.song->frames_per_tick);
    }
  }
  EXPECT_EQ(seen, c.expected) << c.name;
}

// Makes a test name from the case sentence. Each character other than an ASCII letter or digit is
// dropped, and the next lowercase letter is capitalised, e.g. "1xx and 2xx remember" becomes
// "1xxAnd2xxRemember". This keeps names within googletest's letters, digits and underscores.
std::string CaseName(const testing::TestParamInfo<ConformanceCase>& info) {
  std::string name;
  bool upper = true;
  for (const char* p = info.param.name; *p != 0; ++p) {
    const char ch = *p;
    const bool alnum = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    if (!alnum) {
      upper = true;
      continue;
    }
    name.push_back(upper && ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch);
    upper = false;
  }
  return name;
}

// ValuesIn takes every case in kCases. CaseName supplies the names, so the case sentences must
// stay distinct after conversion.
INSTANTIATE_TEST_SUITE_P(Cases, ConformanceTest, testing::ValuesIn(kCases), CaseName);

}  // namespace
