// Resource 137, the NFO viewer's tune: calm pads in D major at 84 BPM, eight
// channels, Amiga periods. The pad chords start once and then glide from chord
// to chord, so they never stop, not even across the loop.
#include <array>
#include <string_view>

#include "compose/patterns.h"
#include "compose/songs.h"
#include "compose/synth.h"

namespace {

enum Instrument { kPad = 1, kBass, kFlute, kBell, kSoftKick, kShaker };
enum Channel { kChPadLow, kChPadMid, kChPadHigh, kChBass, kChLead, kChBell, kChPerc, kChEcho };

constexpr int kBar = 16;
constexpr int kPadVolume = 31;
constexpr uint8_t kPadGlide = 0x03;

// One bar's harmony: the bass root and three pad notes led smoothly from the
// previous chord.
struct Harmony {
  std::string_view bass;
  std::array<std::string_view, 3> pad;
};

const Harmony kDmaj7{"D2", {"F#4", "A4", "C#5"}};
const Harmony kBm7{"B1", {"F#4", "A4", "D5"}};
const Harmony kGmaj7{"G1", {"F#4", "B4", "D5"}};
const Harmony kAsus{"A1", {"E4", "A4", "C#5"}};
const Harmony kEm7{"E2", {"G4", "B4", "D5"}};
const Harmony kA7{"A1", {"G4", "C#5", "E5"}};
const Harmony kFsm7{"F#1", {"A4", "C#5", "E5"}};
const Harmony kBm7High{"B1", {"A4", "D5", "F#5"}};
const Harmony kGmaj7High{"G1", {"B4", "D5", "F#5"}};
const Harmony kAoverG{"G1", {"A4", "C#5", "E5"}};
const Harmony kFsm{"F#1", {"A4", "C#5", "F#5"}};
const Harmony kEm7Open{"E2", {"G4", "B4", "E5"}};
const Harmony kA{"A1", {"A4", "C#5", "E5"}};

struct Bars {
  std::array<Harmony, 4> harmony;
  int count = 4;
};

struct Section {
  Bars bars = {};
  std::string_view melody = {};
  bool bells = true;
  bool perc = true;
  bool tremolo = false;  // a slow tremolo on the top pad voice
};

// Pads: the first chord of the piece starts the notes; every later chord glides
// into place without restarting them.
void WritePadChord(XmModule& m, int pattern, int row, const Harmony& h, bool start) {
  for (int voice = 0; voice < 3; ++voice) {
    const int channel = kChPadLow + voice;
    XmCell& cell = CellAt(m, pattern, row, channel);
    cell.note = NoteNumber(h.pad[static_cast<size_t>(voice)]);
    cell.volume = SetVolumeByte(kPadVolume);
    if (start) {
      // No note delay here: a delayed start shows the envelope at full level for
      // one tick before it drops to the pad's silent first point.
      cell.instrument = kPad;
      cell.effect = 0;
      cell.parameter = 0;
      for (int r = row + 1; r < row + 4; ++r) ForceEffect(m, {pattern, channel, r}, 0, 0);
      // Spread the three voices across the stereo field once they sound.
      ForceEffect(m, {pattern, channel, row + 1}, kSetPanning, static_cast<uint8_t>(88 + voice * 40));
    } else {
      cell.effect = kTonePortamento;
      cell.parameter = kPadGlide;
      for (int r = row + 1; r < row + 4; ++r) ForceEffect(m, {pattern, channel, r}, kTonePortamento, 0);
    }
  }
}

void WriteBells(XmModule& m, int pattern, int row, const Harmony& h) {
  const std::array<int, 8> order{0, 1, 2, 1, 0, 2, 1, 2};
  for (int step = 0; step < 8; ++step) {
    XmCell& cell = CellAt(m, pattern, row + step * 2, kChBell);
    cell.note = static_cast<uint8_t>(NoteNumber(h.pad[static_cast<size_t>(order[static_cast<size_t>(step)])]) + 12);
    cell.instrument = kBell;
    cell.volume = SetVolumeByte(step % 2 == 0 ? 26 : 18);
  }
}

// Held lead notes get a vibrato first and then fade with a volume slide.
void ShapeHeldNotes(XmModule& m, int pattern) {
  const int rows = m.patterns[static_cast<size_t>(pattern)].rows;
  for (int row = 0; row < rows; ++row) {
    const XmCell& cell = CellAt(m, pattern, row, kChLead);
    if (cell.note == 0 || cell.note == kNoteKeyOff) continue;
    int end = row + 1;
    while (end < rows && CellAt(m, pattern, end, kChLead).note == 0) ++end;
    if (end - row < 6) continue;
    for (int r = row + 3; r < end; ++r) {
      if (r < row + 8) SetEffect(m, {pattern, kChLead, r}, kVibrato, 0x41);
      else SetEffect(m, {pattern, kChLead, r}, kVolumeSlide, 0x01);
    }
  }
}

void WriteSection(XmModule& m, int pattern, const Section& s) {
  for (int bar = 0; bar < s.bars.count; ++bar) {
    const Harmony& h = s.bars.harmony[static_cast<size_t>(bar)];
    const int row = bar * kBar;
    WritePadChord(m, pattern, row, h, false);
    const Chord root = MakeChord(h.bass);
    WriteBass(m, {pattern, kChBass, row}, "R.......5...R...", root, kBass, 30);
    if (s.bells) WriteBells(m, pattern, row, h);
    if (s.perc) {
      WriteDrums(m, {pattern, kChPerc, row}, "X.........x.....", {.instrument = kSoftKick, .accent = 44, .normal = 34});
      for (int r : {4, 8, 12, 14}) {
        WriteDrums(m, {pattern, kChPerc, row + r}, "x", {.instrument = kShaker, .normal = r == 12 ? 16 : 11});
      }
    }
    if (s.tremolo) {
      for (int r = row + 4; r < row + kBar; ++r) ForceEffect(m, {pattern, kChPadHigh, r}, kTremolo, 0x44);
    }
  }
  if (!s.melody.empty()) {
    WriteMelody(m, {pattern, kChLead, 0}, s.melody, kFlute, 42);
    ShapeHeldNotes(m, pattern);
    WriteEcho(m, pattern, kChLead, kChEcho, 6, 12, 176);
  }
}

constexpr std::string_view kThemeCall =
    "F#5 . . . . . . . E5 . . . D5 . . . "
    "D5 . . . . . . . C#5 . . . B4 . . . "
    "B4 . . . D5 . . . F#5 . . . . . . . "
    "E5 . . . . . . . . . . . ^ . . . ";
constexpr std::string_view kThemeAnswer =
    "F#5 . . . . . . . A5 . . . F#5 . . . "
    "D5 . . . . . . . E5 . . . F#5 . . . "
    "G5 . . . F#5 . . . D5 . . . B4 . . . "
    "C#5 . . . . . . . E5 . . . . . ^ . ";
constexpr std::string_view kBridge =
    "G5 . . . . . . . F#5 . . . E5 . . . "
    "E5 . . . . . . . C#5 . . . A4 . . . "
    "A4 . . . C#5 . . . E5 . . . . . . . "
    "D5 . . . . . . . . . . . ^ . . . ";
constexpr std::string_view kLift =
    "B5 . . . . . . . A5 . . . F#5 . . . "
    "E5 . . . . . . . A5 . . . . . . . "
    "C#5 . . . . . . . E5 . . . A5 . . . "
    "F#5 . . . . . . . . . . . ^ . . . ";
constexpr std::string_view kTurnaround =
    "G5 . . . F#5 . . . E5 . . . D5 . . . "
    "C#5 . . . . . . . . . . . ^ . . . ";

void MakeInstruments(XmModule& m) {
  m.instruments = {StringPad(0x5EEDu), SoftBass(), SoftFlute(), GlassBell(), KickDrum(95.0f, 42.0f, 0.3f),
                   ClosedHat(0.05f, 0xFACEu)};
  // Amiga periods shrink with pitch, so the flute's auto-vibrato is kept shallow.
  m.instruments[kFlute - 1].vibrato_depth = 3;
  m.instruments[kBell - 1].samples[0].panning = 176;
  m.instruments[kShaker - 1].samples[0].panning = 96;
}

}  // namespace

XmModule ComposeNfoTheme() {
  XmModule m;
  m.name = "qrb42m viewer";
  m.channels = 8;
  m.linear_periods = false;
  m.speed = 6;
  m.bpm = 84;
  MakeInstruments(m);

  const Bars home{{kDmaj7, kBm7, kGmaj7, kAsus}};
  const Bars away{{kEm7, kA7, kFsm7, kBm7High}};
  const Bars lift{{kGmaj7High, kAoverG, kFsm, kBm7High}};
  const Bars turn{{kEm7Open, kA, kA, kA}, 2};

  // Intro: the pads swell in and the bells join in the second half.
  const int intro = AddPattern(m, 64);
  WriteSection(m, intro, {.bars = home, .bells = false, .perc = false});
  WritePadChord(m, intro, 0, kDmaj7, true);
  for (int bar = 2; bar < 4; ++bar) WriteBells(m, intro, bar * kBar, home.harmony[static_cast<size_t>(bar)]);
  ForceEffect(m, {intro, kChBass, 0}, kSpeedOrTempo, 6);
  ForceEffect(m, {intro, kChBell, 0}, kSpeedOrTempo, 84);

  const int call = AddPattern(m, 64);
  WriteSection(m, call, {.bars = home, .melody = kThemeCall, .bells = false});
  const int answer = AddPattern(m, 64);
  WriteSection(m, answer, {.bars = home, .melody = kThemeAnswer});
  const int bridge = AddPattern(m, 64);
  WriteSection(m, bridge, {.bars = away, .melody = kBridge, .tremolo = true});
  const int lift_pattern = AddPattern(m, 64);
  WriteSection(m, lift_pattern, {.bars = lift, .melody = kLift});
  // The turnaround is two bars long: a pattern break leaves the rest unplayed.
  const int turnaround = AddPattern(m, 64);
  WriteSection(m, turnaround, {.bars = turn, .melody = kTurnaround, .bells = true, .perc = true});
  ForceEffect(m, {turnaround, kChBass, 31}, kPatternBreak, 0x00);

  m.orders = {static_cast<uint8_t>(intro),  static_cast<uint8_t>(call),         static_cast<uint8_t>(answer),
              static_cast<uint8_t>(bridge), static_cast<uint8_t>(lift_pattern), static_cast<uint8_t>(call),
              static_cast<uint8_t>(answer), static_cast<uint8_t>(bridge),       static_cast<uint8_t>(lift_pattern),
              static_cast<uint8_t>(turnaround)};
  m.restart_position = 1;
  return m;
}
