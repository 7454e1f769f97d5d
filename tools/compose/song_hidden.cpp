// Resource 139, the hidden part's tune: fast and driving in E minor at 145 BPM,
// ten channels, linear periods, with a half-time break and a retriggered build.
#include <array>
#include <string_view>

#include "compose/patterns.h"
#include "compose/songs.h"
#include "compose/synth.h"

namespace {

// Instrument numbers start at 1 and must follow the order of m.instruments in MakeInstruments,
// which subtracts 1 to index it.
enum Instrument { kKick = 1, kSnare, kHat, kOpenHat, kBass, kLead, kArp, kMajorStab, kMinorStab, kTom, kRiser };
// Ten channels, numbered 0..9 to match m.channels.
enum Channel { kChKick, kChSnare, kChHat, kChBass, kChLead, kChArp, kChStab, kChEcho, kChTom, kChFx };

// Rows in a bar at full time; four bars fill a 64-row pattern.
constexpr int kBar = 16;
constexpr uint8_t kTempo = 145;

const DrumVoice kKickVoice{.instrument = kKick, .accent = 64, .normal = 58, .ghost = 34};
const DrumVoice kSnareVoice{.instrument = kSnare, .accent = 60, .normal = 50, .ghost = 26};
const DrumVoice kHatVoice{.instrument = kHat, .accent = 44, .normal = 32, .ghost = 20};
const DrumVoice kOpenHatVoice{.instrument = kOpenHat, .accent = 26, .normal = 20};
const DrumVoice kTomVoice{.instrument = kTom, .accent = 50, .normal = 42};

enum class Groove { Intro, Drive, HalfTime, Build };

struct Section {
  std::array<Chord, 4> chords = {};
  std::string_view melody = {};
  Groove groove = Groove::Drive;
  bool stabs = true;
  bool arp = true;
  bool fill = false;  // tom run with falling pitch in the last bar
};

// Drums for one bar. Full-time bars start at bar * 16, half-time bars at bar * 8.
void WriteGroove(XmModule& m, int pattern, int bar, Groove groove) {
  const int row = bar * kBar;
  switch (groove) {
    case Groove::Intro:
      WriteDrums(m, {pattern, kChHat, row}, "x.x.x.x.x.x.xxxx", kHatVoice);
      if (bar >= 2) WriteDrums(m, {pattern, kChKick, row}, "X...X...X...X...", kKickVoice);
      break;
    case Groove::Drive:
      // The last bar of each section gets a busier kick.
      WriteDrums(m, {pattern, kChKick, row}, bar == 3 ? "X...X...X.X.X..." : "X...X...X...X..o", kKickVoice);
      WriteDrums(m, {pattern, kChSnare, row}, "....X.......X...", kSnareVoice);
      // A flam: the second stroke lands three ticks into the row.
      WriteDrums(m, {pattern, kChSnare, row + 15}, "o", kSnareVoice);
      // SetEffect leaves an effect already in that cell in place, so the delay only goes into a
      // free column.
      SetEffect(m, {pattern, kChSnare, row + 15}, kExtended, kExNoteDelay | 3);
      WriteDrums(m, {pattern, kChHat, row}, "xxXxxxXxxxXxxxXx", kHatVoice);
      // The open hats share the hat channel and replace the closed hat on rows 6 and 14 of the
      // bar.
      WriteDrums(m, {pattern, kChHat, row + 6}, "x", kOpenHatVoice);
      WriteDrums(m, {pattern, kChHat, row + 14}, "x", kOpenHatVoice);
      break;
    case Groove::HalfTime:
      // At speed 12 a row lasts twice as long: eight rows to the bar.
      WriteDrums(m, {pattern, kChKick, bar * 8}, "X.....x.", kKickVoice);
      WriteDrums(m, {pattern, kChSnare, bar * 8}, "....X...", kSnareVoice);
      WriteDrums(m, {pattern, kChHat, bar * 8}, "x.x.x.xo", kHatVoice);
      break;
    case Groove::Build:
      WriteDrums(m, {pattern, kChKick, row}, "X...X...X...X...", kKickVoice);
      WriteDrums(m, {pattern, kChHat, row}, "x.x.x.x.x.x.x.x.", kHatVoice);
      // Snare rolls that speed up bar by bar: quarters, eighths, then
      // multi-retrigger twice a row and finally on every tick, growing louder.
      WriteDrums(m, {pattern, kChSnare, row}, bar == 0 ? "x...x...x...x..." : "x.x.x.x.x.x.x.x.", kSnareVoice);
      // ForceEffect puts the retrigger on every row of bars 2 and 3, including the rows without a
      // note.
      if (bar >= 2) {
        for (int r = row; r < row + kBar; ++r) {
          ForceEffect(m, {pattern, kChSnare, r}, kMultiRetrigger, bar == 2 ? 0x03 : 0x91);
        }
      }
      // The stutter goes on every other row, and only where the hat cell has no effect yet.
      if (bar == 3) {
        // The hats stutter with retriggers in the last bar.
        for (int r = row; r < row + kBar; r += 2) SetEffect(m, {pattern, kChHat, r}, kExtended, kExRetrigger | 2);
      }
      break;
  }
}

// A half-time section fills only rows 0..31 of its pattern, four bars of 8 rows; the pattern break
// skips the rest.
void WriteSection(XmModule& m, int pattern, const Section& s) {
  const bool half = s.groove == Groove::HalfTime;
  const int bar_rows = half ? 8 : kBar;
  for (int bar = 0; bar < 4; ++bar) {
    const Chord& chord = s.chords[static_cast<size_t>(bar)];
    const int row = bar * bar_rows;
    WriteGroove(m, pattern, bar, s.groove);
    if (s.groove == Groove::Intro) {
      if (bar >= 2) WriteBass(m, {pattern, kChBass, row}, "R.R.R.R.R.R.R.R.", chord, kBass, 32, 12);
    } else if (half) {
      WriteBass(m, {pattern, kChBass, row}, "R.....O.", chord, kBass, 36, 12);
    } else {
      // The space only groups the steps, leaving 16 steps to the bar. With transpose 12 an E1 root
      // (17) plays as 29.
      WriteBass(m, {pattern, kChBass, row}, "RROR5ROR RROR5RO7", chord, kBass, 32, 12);
    }
    if (s.arp) {
      // Transpose 36 puts the arpeggio three octaves above the chord root, for example 17 + 36 =
      // 53 on E1.
      WriteArpeggio(m, {pattern, kChArp, row}, half ? "x-x-x-x-" : "x-x-x-x-x-x-x-x-", chord, kArp, 18, 36);
    }
    if (s.stabs && !half) {
      for (int r : {0, 3, 6, 10, 12}) {
        XmCell& cell = CellAt(m, pattern, row + r, kChStab);
        // The stab note is root + 36 and is written directly, not through Clamp.
        cell.note = static_cast<uint8_t>(chord.root + 36);
        cell.instrument = chord.minor ? kMinorStab : kMajorStab;
        cell.volume = SetVolumeByte(r == 0 ? 42 : 32);
        cell.effect = kExtended;
        cell.parameter = kExNoteCut | 4;  // staccato
      }
    }
  }
  if (s.fill) {
    // Four toms, each falling in pitch as it rings.
    WriteMelody(m, {pattern, kChTom, 56}, "G3 . A2 . E2 . C2 .", kTom, 46);
    // Rows 56..63 are the last bar. The slide goes on all eight rows, so each tom keeps falling
    // through the empty row after it.
    for (int r = 56; r < 64; ++r) ForceEffect(m, {pattern, kChTom, r}, kPortamentoDown, 0x08);
  }
  if (!s.melody.empty()) {
    // The lead gets vibrato on notes held at least 6 rows, from their third row on. It is then
    // echoed 3 rows later on its own channel at volume 14, panned to 200.
    WriteMelody(m, {pattern, kChLead, 0}, s.melody, kLead, 38);
    AddVibrato(m, pattern, kChLead, 6, 3, 0x65);
    WriteEcho(m, pattern, kChLead, kChEcho, 3, 14, 200);
  }
}

// Each line is one bar of 16 tokens, so a riff fills the 64 rows. The half-time line has 32 tokens
// for the 32 rows played at speed 12.
constexpr std::string_view kRiffCall =
    "E5 . . B4 . . E5 . G5 . . F#5 . E5 . . "
    "E5 . . C5 . . E5 . G5 . . A5 . G5 . . "
    "G5 . . D5 . . G5 . B5 . . A5 . G5 . . "
    "F#5 . . . A5 . . . D5 . . . ^ . . . ";
constexpr std::string_view kRiffAnswer =
    "E5 . . B4 . . E5 . G5 . . F#5 . E5 . . "
    "E5 . . C5 . . E5 . G5 . . B5 . C6 . . "
    "B5 . . A5 . . G5 . A5 . . G5 . F#5 . . "
    "E5 . . . . . . . . . . . ^ . . . ";
constexpr std::string_view kClimb =
    "A5 . C6 . E6 . C6 . A5 . . . B5 . C6 . "
    "C6 . . . G5 . . . E5 . G5 . C6 . . . "
    "D6 . . . A5 . . . F#5 . A5 . D6 . . . "
    "D#6 . . . . . . . B5 . . . F#5 . ^ . ";
constexpr std::string_view kHalfTimeLine =
    "B5 . . . . . . . G5 . . . . . . . "
    "D6 . . . . . . . A5 . . . . . ^ . ";

void MakeInstruments(XmModule& m) {
  // The list order must match the Instrument enum: element i is instrument i + 1.
  m.instruments = {KickDrum(170.0f, 50.0f, 0.22f), SnareDrum(200.0f, 0.16f, 0x7777u), ClosedHat(0.05f, 0x31337u),
                   OpenHat(0xD00Du), SawBass(), PwmLead(), ChipSquare(), ChordStab(false), ChordStab(true),
                   TomDrum(220.0f, 90.0f, 0.25f), NoiseRiser(0x4242u)};
  // Gives the first sample of an instrument by its 1-based number.
  auto sample = [&](int instrument) -> XmSample& { return m.instruments[static_cast<size_t>(instrument - 1)].samples[0]; };
  sample(kHat).panning = 100;
  sample(kOpenHat).panning = 100;
  sample(kArp).panning = 172;
  sample(kMajorStab).panning = 84;
  sample(kMinorStab).panning = 84;
  sample(kTom).panning = 150;
  // The bass plays short and tight at this tempo.
  m.instruments[kBass - 1].volume_envelope = MakeEnvelope({{0, 64}, {3, 48}, {12, 36}}, 2);
  // The riser's envelope starts quiet and swells, with a fade-out after its key-off.
  m.instruments[kRiser - 1].volume_envelope = MakeEnvelope({{0, 6}, {100, 64}}, 1);
  m.instruments[kRiser - 1].fadeout = 3000;
}

}  // namespace

XmModule ComposeHiddenTheme() {
  XmModule m;
  m.name = "qrb42m hidden";
  m.channels = 10;
  m.linear_periods = true;
  m.speed = 6;
  // Applies to the intro only; the call pattern sets speed 6 and kTempo at its row 0.
  m.bpm = 135;
  MakeInstruments(m);

  // Roots sit in octaves 0 and 1, for example E1 = 17 and B0 = 12. Bass, arpeggio and stabs add
  // their own transpose.
  const std::array<Chord, 4> drive{MakeChord("E1", true), MakeChord("C1"), MakeChord("G1"), MakeChord("D1")};
  const std::array<Chord, 4> turn{MakeChord("E1", true), MakeChord("C1"), MakeChord("D1"), MakeChord("B0")};
  const std::array<Chord, 4> climb{MakeChord("A1", true), MakeChord("C1"), MakeChord("D1"), MakeChord("B0")};

  // Intro at a slower tempo; a noise sweep climbs with portamento up.
  const int intro = AddPattern(m, 64);
  // The intro uses the Intro groove, whose kick and bass start only at bar 2.
  WriteSection(m, intro, {.chords = drive, .groove = Groove::Intro, .stabs = false, .fill = true});
  WriteMelody(m, {intro, kChFx, 0}, "C3", kRiser, 28);
  // Portamento up on every row, so the riser climbs for the whole pattern until its key-off at row
  // 60.
  for (int r = 0; r < 64; ++r) ForceEffect(m, {intro, kChFx, r}, kPortamentoUp, 0x01);
  CellAt(m, intro, 60, kChFx).note = kNoteKeyOff;

  const int call = AddPattern(m, 64);
  WriteSection(m, call, {.chords = drive, .melody = kRiffCall});
  // The loop starts here, so it sets its own speed and tempo.
  ForceEffect(m, {call, kChKick, 0}, kSpeedOrTempo, 6);
  // Speed and tempo need two cells because each cell holds a single effect. ForceEffect replaces
  // the drum effect already there. The loop reaches this row after the half-time and build
  // patterns, so both settings must be set again here.
  ForceEffect(m, {call, kChSnare, 0}, kSpeedOrTempo, kTempo);

  const int answer = AddPattern(m, 64);
  WriteSection(m, answer, {.chords = turn, .melody = kRiffAnswer, .fill = true});

  const int climb_pattern = AddPattern(m, 64);
  WriteSection(m, climb_pattern, {.chords = climb, .melody = kClimb});

  // Half time: speed 12 over 32 rows, then a pattern break.
  const int half = AddPattern(m, 64);
  WriteSection(m, half, {.chords = drive, .melody = kHalfTimeLine, .groove = Groove::HalfTime, .stabs = false});
  // The speed change overwrites the kick cell's effect at row 0, doubling each row's length.
  ForceEffect(m, {half, kChKick, 0}, kSpeedOrTempo, 12);
  // The bass dives on the last row before the break.
  ForceEffect(m, {half, kChBass, 31}, kPortamentoDown, 0x10);
  // D00 moves on to row 0 of the next order after row 31, the last half-time row written.
  ForceEffect(m, {half, kChHat, 31}, kPatternBreak, 0x00);

  const int build = AddPattern(m, 64);
  WriteSection(m, build, {.chords = climb, .groove = Groove::Build, .arp = true});
  // Puts the speed back to 6 after the half-time pattern; the tempo is still the one set by the
  // call pattern.
  ForceEffect(m, {build, kChKick, 0}, kSpeedOrTempo, 6);
  WriteMelody(m, {build, kChFx, 0}, "C3", kRiser, 20);
  // A faster slide than the intro's, over the whole build, until the key-off on row 63.
  for (int r = 0; r < 64; ++r) ForceEffect(m, {build, kChFx, r}, kPortamentoUp, 0x02);
  // In the second half of the build the stabs swell with a volume slide instead of stopping short.
  for (int r = 32; r < 63; ++r) ForceEffect(m, {build, kChStab, r}, kVolumeSlide, 0x10);
  CellAt(m, build, 63, kChFx).note = kNoteKeyOff;

  const int finale = AddPattern(m, 64);
  WriteSection(m, finale, {.chords = turn, .melody = kRiffAnswer, .fill = true});

  // Twelve positions; patterns are reused, and call appears at positions 1, 3, 7 and 10.
  m.orders = {static_cast<uint8_t>(intro),  static_cast<uint8_t>(call),          static_cast<uint8_t>(answer),
              static_cast<uint8_t>(call),   static_cast<uint8_t>(climb_pattern), static_cast<uint8_t>(half),
              static_cast<uint8_t>(build),  static_cast<uint8_t>(call),          static_cast<uint8_t>(answer),
              static_cast<uint8_t>(climb_pattern), static_cast<uint8_t>(call),   static_cast<uint8_t>(finale)};
  // With restart position 1 the intro plays once. MeasureModule reports it as the intro, and the
  // rest as the loop.
  m.restart_position = 1;
  // On the finale's last row the jump sends the song back to the restart position, matching
  // restart_position.
  ForceEffect(m, {finale, kChKick, 63}, kPositionJump, static_cast<uint8_t>(m.restart_position));
  return m;
}
