// Resource 107, the main part's tune: chip-pop in C major at 125 BPM, eight
// channels, linear periods. Intro, theme, chorus, breakdown and build, then
// back to the theme through the restart position.
#include <array>
#include <string_view>

#include "compose/patterns.h"
#include "compose/songs.h"
#include "compose/synth.h"

namespace {

// Instrument numbers start at 1 and follow the order of the list built in TuneInstruments, which
// finds each one at index value - 1. Adding or moving an entry here needs the same change in that
// list. The two pad numbers map to the same ChordStab generators as the two stabs, then get their
// own names and envelopes there.
enum Instrument {
  kKick = 1,
  kSnare,
  kHat,
  kOpenHat,
  kBass,
  kLead,
  kArp,
  kMajorStab,
  kMinorStab,
  kMajorPad,
  kMinorPad,
  kRiser,
};

// Eight channels, matching m.channels in ComposeMainTheme. kChEcho holds the delayed copy of the
// lead in most sections, and the noise riser in the intro and the build.
enum Channel { kChKick, kChSnare, kChHat, kChBass, kChLead, kChArp, kChChord, kChEcho };

// Four bars of 16 rows fill exactly one of the 64-row patterns that WriteSection writes, so bar b
// starts at row b * 16 (bar 3 at row 48).
constexpr int kBar = 16;  // rows per bar: four rows per beat at speed 6

// Drums picks which case of WriteDrumBar writes each bar. Chords picks the style in WriteChordBar,
// where None writes nothing on the chord channel.
enum class Drums { None, HatsOnly, Full, Driving, Breakdown, Build };
enum class Chords { None, Stabs, Pads };

// The defaults describe a full groove section. ComposeMainTheme's designated initialisers override
// only what differs. arp_transpose is added to 24 before it reaches WriteArpeggio, so the default
// passes 36 and the build's 24 passes 48.
struct Section {
  std::array<Chord, 4> chords = {};
  std::string_view melody = {};  // 64 tokens, one per row
  Drums drums = Drums::Full;
  Chords chord_style = Chords::Stabs;
  bool bass = true;
  bool arp = true;
  bool echo = true;
  bool glides = false;
  bool fill = false;          // snare fill in the last bar
  int arp_transpose = 12;
};

// Each voice pairs an instrument with three levels on the 0–64 volume scale, used by the drum
// pattern strings below.
const DrumVoice kKickVoice{.instrument = kKick, .accent = 64, .normal = 60, .ghost = 36};
const DrumVoice kSnareVoice{.instrument = kSnare, .accent = 64, .normal = 56, .ghost = 28};
const DrumVoice kHatVoice{.instrument = kHat, .accent = 44, .normal = 32, .ghost = 20};
const DrumVoice kOpenHatVoice{.instrument = kOpenHat, .accent = 30, .normal = 24, .ghost = 14};

// Writes one bar of drums at row bar * 16 of the pattern. Bar 3 is the last of the four bars in a
// section, and only there do the styles vary: extra kicks, the build's snare roll, and the fill
// when fill is set.
void WriteDrumBar(XmModule& m, int pattern, int bar, Drums drums, bool fill) {
  const int row = bar * kBar;
  const bool last = bar == 3;
  switch (drums) {
    case Drums::None:
      break;
    case Drums::HatsOnly:
      WriteDrums(m, {pattern, kChHat, row}, "x.o.x.o.x.o.x.oo", kHatVoice);
      break;
    case Drums::Full:
      WriteDrums(m, {pattern, kChKick, row}, "X...x...X...x...", kKickVoice);
      WriteDrums(m, {pattern, kChSnare, row}, "....X.......X..o", kSnareVoice);
      WriteDrums(m, {pattern, kChHat, row}, "x.X.x.X.x.X.x.Xo", kHatVoice);
      break;
    case Drums::Driving:
      // In the last bar the kick line trades the closing ghost on row 15 for two hits on rows 11
      // and 12, leading into the next section.
      WriteDrums(m, {pattern, kChKick, row}, last ? "X...x...X..xx..." : "X...x...X...x..o", kKickVoice);
      WriteDrums(m, {pattern, kChSnare, row}, "....X.......X...", kSnareVoice);
      WriteDrums(m, {pattern, kChHat, row}, "xoX.xoX.xoX.xoXo", kHatVoice);
      // Open hats on the off-beats, cut before the next beat.
      for (int beat = 0; beat < 4; ++beat) {
        // Offsets 2, 6, 10 and 14 are the rows where the hat line above has its X hits. This open
        // hat is written after that line, on the same channel and rows.
        WriteDrums(m, {pattern, kChHat, row + beat * 4 + 2}, "x", kOpenHatVoice);
        // The note cut acts after 5 ticks. At speed 6 that is one tick before the next row, so
        // each open hat stops just short of the beat.
        SetEffect(m, {pattern, kChHat, row + beat * 4 + 2}, kExtended, kExNoteCut | 5);
      }
      break;
    case Drums::Breakdown:
      // Only the last breakdown bar has kicks, which bring the groove back before the build.
      if (last) WriteDrums(m, {pattern, kChKick, row}, "X.......X.x.X.x.", kKickVoice);
      WriteDrums(m, {pattern, kChHat, row}, "..x...x...x...x.", kHatVoice);
      break;
    case Drums::Build:
      WriteDrums(m, {pattern, kChKick, row}, "X...x...X...x...", kKickVoice);
      WriteDrums(m, {pattern, kChHat, row}, "x.x.x.x.x.x.x.x.", kHatVoice);
      // Snare density rises across the build: two backbeats in bars 0 and 1, four hits in bar 2,
      // and in bar 3 eighths followed by eight straight sixteenths.
      if (bar < 2) WriteDrums(m, {pattern, kChSnare, row}, "....x.......x...", kSnareVoice);
      if (bar == 2) WriteDrums(m, {pattern, kChSnare, row}, "x...x...x...x...", kSnareVoice);
      if (last) WriteDrums(m, {pattern, kChSnare, row}, "x.x.x.x.xxxxxxxx", kSnareVoice);
      break;
  }
  // The fill is written after the style's own pattern and starts at row 8 of the last bar. Row +
  // 11 is the fill string's fourth token, its 'o' ghost stroke.
  if (fill && last) {
    WriteDrums(m, {pattern, kChSnare, row + 8}, "x.xoX.xX", kSnareVoice);
    // Ghost strokes start a little into the sample: brighter, without the body.
    SetEffect(m, {pattern, kChSnare, row + 11}, kSampleOffset, 0x04);
  }
}

// Writes one bar of the chord channel, using the chord's root moved up two octaves.
void WriteChordBar(XmModule& m, int pattern, int bar, const Chord& chord, Chords style) {
  const int row = bar * kBar;
  const uint8_t note = static_cast<uint8_t>(chord.root + 24);  // bass octave 2 -> stab octave 4
  if (style == Chords::Stabs) {
    // Off-beat stabs, the last one cut short so the bar breathes.
    for (int beat = 0; beat < 4; ++beat) {
      // Beats land on rows 2, 6, 10 and 14 of the bar, the off-beats between the kick hits.
      XmCell& cell = CellAt(m, pattern, row + beat * 4 + 2, kChChord);
      cell.note = note;
      cell.instrument = chord.minor ? kMinorStab : kMajorStab;
      // The last stab sets its level in the volume column, which leaves the effect column of row
      // 14 free for the note cut written below. The other three set volume 30 through the effect
      // column instead.
      if (beat == 3) {
        cell.volume = SetVolumeByte(22);
      } else {
        cell.effect = kSetVolume;
        cell.parameter = 30;
      }
    }
    // Row + 14 is beat 3's stab. At speed 6 a cut after 3 ticks keeps half a row of it.
    SetEffect(m, {pattern, kChChord, row + 14}, kExtended, kExNoteCut | 3);
  } else if (style == Chords::Pads) {
    // A pad is one note at the bar's first row. It keeps sounding, shaped by its looping
    // envelopes, until the next bar's note replaces it.
    XmCell& cell = CellAt(m, pattern, row, kChChord);
    cell.note = note;
    cell.instrument = chord.minor ? kMinorPad : kMajorPad;
    cell.volume = SetVolumeByte(30);
  }
}

// Fills one 64-row pattern. For each bar it writes drums, bass, arpeggio and chords, then writes
// the four-bar melody from row 0. Glides, vibrato and echo are added only after the melody, in
// that order, because they work on the lead channel's finished notes.
void WriteSection(XmModule& m, int pattern, const Section& s) {
  for (int bar = 0; bar < 4; ++bar) {
    const Chord& chord = s.chords[static_cast<size_t>(bar)];
    const int row = bar * kBar;
    WriteDrumBar(m, pattern, bar, s.drums, s.fill);
    if (s.bass) {
      // Sections with sparse drums get a half-time bass line at level 32 instead of 34. Only the
      // breakdown reaches this with bass on, since the hats-only intro turns bass off.
      const bool half = s.drums == Drums::Breakdown || s.drums == Drums::HatsOnly;
      WriteBass(m, {pattern, kChBass, row}, half ? "R.......R.....5." : "R.O.R.O.R.O.5.O.", chord, kBass, half ? 32 : 34);
    }
    if (s.arp) WriteArpeggio(m, {pattern, kChArp, row}, "x--.x--.x--.x-x-", chord, kArp, 17, s.arp_transpose + 24);
    WriteChordBar(m, pattern, bar, chord, s.chord_style);
  }
  // Sections with no melody (both intros) leave the lead and echo channels untouched.
  if (!s.melody.empty()) {
    WriteMelody(m, {pattern, kChLead, 0}, s.melody, kLead, 40);
    if (s.glides) AddGlides(m, pattern, kChLead, 0x20);
    AddVibrato(m, pattern, kChLead, 6, 3, 0x44);
    // The echo copies the lead from kChLead into kChEcho. The build turns it off because kChEcho
    // carries the riser from row 32 there.
    if (s.echo) WriteEcho(m, pattern, kChLead, kChEcho, 3, 15, 60);
  }
}

// Lead lines, four bars of sixteen rows each.
constexpr std::string_view kThemeCall =
    "E5 . . G5 . . C6 . . . B5 . C6 . . . "
    "D6 . . B5 . . G5 . . . A5 . B5 . . . "
    "C6 . . A5 . . E5 . . . G5 . A5 . . . "
    "C6 . . . A5 . . . G5 . F5 . E5 . D5 . ";
// The answer repeats the call's first half-bar, then climbs higher and resolves down to C5 on its
// last note.
constexpr std::string_view kThemeAnswer =
    "E5 . . G5 . . C6 . . . D6 . E6 . . . "
    "D6 . . B5 . . G5 . . . B5 . D6 . . . "
    "E6 . . C6 . . A5 . . . C6 . B5 . A5 . "
    "A5 . . G5 . . F5 . . . E5 . D5 . C5 . ";
// The same phrase shape as the call, moved up around G5 to G6 for the late return of the theme.
constexpr std::string_view kThemeHigh =
    "G5 . . C6 . . E6 . . . D6 . E6 . G6 . "
    "F6 . . D6 . . B5 . . . D6 . G6 . . . "
    "E6 . . C6 . . A5 . . . C6 . E6 . . . "
    "F6 . . . E6 . . . D6 . C6 . B5 . G5 . ";
constexpr std::string_view kChorusCall =
    "A5 . C6 . . . A5 . C6 . . . D6 . C6 . "
    "B5 . D6 . . . B5 . D6 . . . E6 . D6 . "
    "B5 . . . G5 . . . E5 . . . G5 . B5 . "
    "C6 . . . . . . . B5 . A5 . . . . . ";
constexpr std::string_view kChorusAnswer =
    "A5 . C6 . . . A5 . C6 . . . F6 . E6 . "
    "D6 . . . B5 . . . G5 . A5 . B5 . D6 . "
    "E6 . . . . . . . D6 . . . C6 . . . "
    "C6 . . . . . . . . . . . ^ . . . ";
// The breakdown line is also reused in the build, with glides turned on in both sections.
constexpr std::string_view kBreakdownLine =
    "E5 . . . . . . . A5 . . . B5 . . . "
    "C6 . . . . . . . A5 . . . F5 . . . "
    "G5 . . . . . . . E5 . . . G5 . . . "
    "D5 . . . . . . . G5 . . . B5 . ^ . ";

// The list order must match the Instrument enum, since the lambda and the pad loop below find
// entries at value - 1. The pads get their own names because they are built by the same ChordStab
// calls as the stabs.
void TuneInstruments(XmModule& m) {
  m.instruments = {KickDrum(150.0f, 46.0f, 0.26f), SnareDrum(185.0f, 0.18f, 0x1234567u), ClosedHat(0.07f, 0xBEEFu),
                   OpenHat(0xC0FFEEu), SawBass(), PwmLead(), ChipSquare(), ChordStab(false), ChordStab(true),
                   ChordStab(false), ChordStab(true), NoiseRiser(0xACEu)};
  // Converts a 1-based instrument number to its slot and returns that instrument's only sample, so
  // the pannings below change it in place.
  auto sample = [&](int instrument) -> XmSample& { return m.instruments[static_cast<size_t>(instrument - 1)].samples[0]; };
  // MakeSample centres every pan at 128. The hats and stabs sit slightly left of centre and the
  // arpeggio to the right, away from the centred lead and bass.
  sample(kHat).panning = 104;
  sample(kOpenHat).panning = 104;
  sample(kArp).panning = 170;
  sample(kMajorStab).panning = 92;
  sample(kMinorStab).panning = 92;
  for (int pad : {kMajorPad, kMinorPad}) {
    XmInstrument& instrument = m.instruments[static_cast<size_t>(pad - 1)];
    instrument.name = pad == kMajorPad ? "major pad" : "minor pad";
    // After the swell the level pumps once per beat (24 ticks at speed 6): the
    // loop runs from the dip at tick 24 to the dip at tick 48.
    instrument.volume_envelope = MakeEnvelope({{0, 0}, {12, 64}, {24, 40}, {34, 60}, {48, 40}}, -1, 2, 4);
    // The panning loop covers all three points and starts and ends at 24, so the sweep wraps
    // without a jump.
    instrument.panning_envelope = MakeEnvelope({{0, 24}, {48, 40}, {96, 24}}, -1, 0, 2);
    instrument.fadeout = 400;
    // The sample stays centred so that the panning envelope alone moves the pad.
    instrument.samples[0].panning = 128;
  }
  // The riser fades in from silence while its pitch climbs.
  m.instruments[kRiser - 1].volume_envelope = MakeEnvelope({{0, 8}, {90, 64}}, 1);
  m.instruments[kRiser - 1].fadeout = 4000;
}

}  // namespace

// Sets the header and instruments, then writes each pattern. AddPattern returns the index that the
// order list uses. Tempo is set in effects too, because playback can enter at the restart
// position.
XmModule ComposeMainTheme() {
  XmModule m;
  m.name = "qrb42m main";
  m.channels = 8;
  m.linear_periods = true;
  m.speed = 6;
  m.bpm = 125;
  TuneInstruments(m);

  // MakeChord takes a root note name and, optionally, true for a minor chord.
  const std::array<Chord, 4> verse{MakeChord("C2"), MakeChord("G1"), MakeChord("A1", true), MakeChord("F1")};
  const std::array<Chord, 4> chorus1{MakeChord("F1"), MakeChord("G1"), MakeChord("E1", true), MakeChord("A1", true)};
  const std::array<Chord, 4> chorus2{MakeChord("F1"), MakeChord("G1"), MakeChord("C2"), MakeChord("C2")};
  const std::array<Chord, 4> bridge{MakeChord("A1", true), MakeChord("F1"), MakeChord("C2"), MakeChord("G1")};

  const int intro1 = AddPattern(m, 64);
  // The intro has hats, pads and arpeggio only: no bass, no lead and no echo.
  WriteSection(m, intro1, {.chords = verse, .drums = Drums::HatsOnly, .chord_style = Chords::Pads, .bass = false,
                           .echo = false});
  // Speed and tempo are set on the first row and again where the loop starts.
  ForceEffect(m, {intro1, kChKick, 0}, kSpeedOrTempo, 6);
  ForceEffect(m, {intro1, kChSnare, 0}, kSpeedOrTempo, 125);
  // A noise sweep climbs through the last bar into the groove.
  WriteMelody(m, {intro1, kChEcho, 48}, "C3", kRiser, 20);
  // Portamento acts only on the row it is written on, so it is repeated on every row for a
  // continuous climb of 0x03 per row.
  for (int row = 48; row < 64; ++row) {
    ForceEffect(m, {intro1, kChEcho, row}, kPortamentoUp, 0x03);
  }
  // The key-off on the final row ends the riser's sustain just as the next pattern starts.
  CellAt(m, intro1, 63, kChEcho).note = kNoteKeyOff;

  const int intro2 = AddPattern(m, 64);
  WriteSection(m, intro2, {.chords = verse, .drums = Drums::Full, .chord_style = Chords::Stabs, .echo = false,
                           .fill = true});

  // theme_call is order 2, the restart position, so it sets speed and tempo again for the looped
  // pass.
  const int theme_call = AddPattern(m, 64);
  WriteSection(m, theme_call, {.chords = verse, .melody = kThemeCall});
  ForceEffect(m, {theme_call, kChKick, 0}, kSpeedOrTempo, 6);
  ForceEffect(m, {theme_call, kChSnare, 0}, kSpeedOrTempo, 125);

  const int theme_answer = AddPattern(m, 64);
  WriteSection(m, theme_answer, {.chords = verse, .melody = kThemeAnswer, .fill = true});

  const int chorus_call = AddPattern(m, 64);
  WriteSection(m, chorus_call, {.chords = chorus1, .melody = kChorusCall, .drums = Drums::Driving});

  const int chorus_answer = AddPattern(m, 64);
  WriteSection(m, chorus_answer, {.chords = chorus2, .melody = kChorusAnswer, .drums = Drums::Driving, .fill = true});

  const int breakdown = AddPattern(m, 64);
  WriteSection(m, breakdown, {.chords = bridge, .melody = kBreakdownLine, .drums = Drums::Breakdown,
                              .chord_style = Chords::Pads, .arp = false, .glides = true});

  // The build's kChEcho is kept free for the riser below, and its arpeggio is pitched higher
  // through arp_transpose 24.
  const int build = AddPattern(m, 64);
  WriteSection(m, build, {.chords = bridge, .melody = kBreakdownLine, .drums = Drums::Build,
                          .chord_style = Chords::Pads, .echo = false, .glides = true, .arp_transpose = 24});
  WriteMelody(m, {build, kChEcho, 32}, "C3", kRiser, 16);
  // A gentler slope than the intro (0x02 against 0x03), spread over 32 rows instead of 16.
  for (int row = 32; row < 64; ++row) ForceEffect(m, {build, kChEcho, row}, kPortamentoUp, 0x02);
  CellAt(m, build, 63, kChEcho).note = kNoteKeyOff;

  const int theme_high = AddPattern(m, 64);
  WriteSection(m, theme_high, {.chords = verse, .melody = kThemeHigh, .drums = Drums::Driving});

  // The last chorus ends with an explicit jump back to where the loop starts.
  const int finale = AddPattern(m, 64);
  WriteSection(m, finale, {.chords = chorus2, .melody = kChorusAnswer, .drums = Drums::Driving, .fill = true});

  // Sixteen entries, reusing patterns. Order 2 is theme_call and order 15 is finale. Pattern
  // indices are stored as uint8_t.
  m.orders = {static_cast<uint8_t>(intro1),       static_cast<uint8_t>(intro2),
              static_cast<uint8_t>(theme_call),   static_cast<uint8_t>(theme_answer),
              static_cast<uint8_t>(chorus_call),  static_cast<uint8_t>(chorus_answer),
              static_cast<uint8_t>(breakdown),    static_cast<uint8_t>(build),
              static_cast<uint8_t>(theme_high),   static_cast<uint8_t>(theme_answer),
              static_cast<uint8_t>(chorus_call),  static_cast<uint8_t>(chorus_answer),
              static_cast<uint8_t>(theme_call),   static_cast<uint8_t>(theme_answer),
              static_cast<uint8_t>(chorus_call),  static_cast<uint8_t>(finale)};
  // Looping skips both intros and starts again at theme_call.
  m.restart_position = 2;
  // The jump on the finale's last row sends playback to order 2 when the song ends.
  ForceEffect(m, {finale, kChKick, 63}, kPositionJump, static_cast<uint8_t>(m.restart_position));
  return m;
}
