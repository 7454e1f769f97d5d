// Pattern writing helpers for the composer.
#include "compose/patterns.h"

#include <cctype>
#include <string>

namespace {

// A key-off counts as an event too, so it ends a held note for vibrato and echoes.
bool IsEvent(const XmCell& cell) { return cell.note != 0; }

// Splits on whitespace and '|', so "E5 . | G5" yields the three tokens E5, "." and G5.
std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == '|')) ++i;
    size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '|') ++i;
    if (i > start) tokens.push_back(text.substr(start, i - start));
  }
  return tokens;
}

int RowsOf(const XmModule& module, int pattern) { return module.patterns[static_cast<size_t>(pattern)].rows; }

// Computed notes are kept inside 1..96 so that a large transpose cannot wrap the uint8_t or reach
// the key-off value.
uint8_t Clamp(int note) { return static_cast<uint8_t>(note < 1 ? 1 : note > 96 ? 96 : note); }

// Calls write(step, row) for each step character, one row each from at.row until the
// pattern ends; spaces and '|' only group the steps for the reader.
template <typename Write>
void ForEachStep(const XmModule& module, Place at, std::string_view steps, Write&& write) {
  int row = at.row;
  for (char c : steps) {
    if (c == ' ' || c == '|') continue;
    // Steps past the pattern's last row are dropped rather than written out of range.
    if (row >= RowsOf(module, at.pattern)) break;
    write(c, row);
    ++row;
  }
}

}  // namespace

uint8_t NoteNumber(std::string_view name) {
  if (name.size() < 2) return 0;
  // Semitones above C for each letter, indexed from A.
  static constexpr int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') return 0;
  int semitone = kSemitones[letter - 'A'];
  size_t i = 1;
  if (name[i] == '#') {
    ++semitone;
    ++i;
  } else if (name[i] == 'b') {
    --semitone;
    ++i;
  } else if (name[i] == '-') {
    ++i;
  }
  // Exactly one octave digit must follow the letter and its optional accidental; "C10" or "C"
  // return 0.
  if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
  // Examples: "C-4" gives 4 * 12 + 0 + 1 = 49, "C#5" gives 60 + 1 + 1 = 62, and "Cb0" gives 0,
  // which is out of range and so returns 0.
  const int note = (name[i] - '0') * 12 + semitone + 1;
  return note >= 1 && note <= 96 ? static_cast<uint8_t>(note) : 0;
}

Chord MakeChord(std::string_view root, bool minor) { return {NoteNumber(root), minor}; }

// The high nibble is the third (4 semitones major, 3 minor) and the low nibble the fifth (7).
uint8_t ArpeggioParameter(const Chord& chord) { return chord.minor ? 0x37 : 0x47; }

void WriteMelody(XmModule& module, Place at, std::string_view tokens, int instrument, int volume) {
  int row = at.row;
  for (std::string_view token : Tokens(tokens)) {
    if (row >= RowsOf(module, at.pattern)) break;
    XmCell& cell = CellAt(module, at.pattern, row, at.channel);
    // Tokens that are neither "^" nor a note, such as ".", leave the cell untouched but still use
    // up a row.
    if (token == "^") {
      cell.note = kNoteKeyOff;
    } else if (const uint8_t note = NoteNumber(token); note != 0) {
      cell.note = note;
      cell.instrument = static_cast<uint8_t>(instrument);
      // With volume 0 the volume column keeps whatever it held.
      if (volume > 0) cell.volume = SetVolumeByte(volume);
    }
    ++row;
  }
}

void WriteDrums(XmModule& module, Place at, std::string_view hits, const DrumVoice& voice) {
  ForEachStep(module, at, hits, [&](char c, int row) {
    // Any other character, '.' included, writes nothing for that row.
    const int volume = c == 'X' ? voice.accent : c == 'x' ? voice.normal : c == 'o' ? voice.ghost : 0;
    if (volume <= 0) return;
    XmCell& cell = CellAt(module, at.pattern, row, at.channel);
    cell.note = voice.note;
    cell.instrument = static_cast<uint8_t>(voice.instrument);
    cell.volume = SetVolumeByte(volume);
  });
}

void WriteBass(XmModule& module, Place at, std::string_view steps, const Chord& chord, int instrument,
               int volume, int transpose) {
  ForEachStep(module, at, steps, [&](char c, int row) {
    XmCell& cell = CellAt(module, at.pattern, row, at.channel);
    int interval = -1;
    switch (c) {
      case 'R': interval = 0; break;
      case 'O': interval = 12; break;
      case '5': interval = 7; break;
      // Example: for a minor chord on E1 (note 17) with transpose 12, 'R' writes 29 and '3' writes
      // 32.
      case '3': interval = chord.minor ? 3 : 4; break;
      case '7': interval = 10; break;
      // A key-off leaves the cell's instrument and volume as they were.
      case '^': cell.note = kNoteKeyOff; break;
      default: break;
    }
    if (interval >= 0) {
      cell.note = Clamp(chord.root + transpose + interval);
      cell.instrument = static_cast<uint8_t>(instrument);
      cell.volume = SetVolumeByte(volume);
    }
  });
}

void WriteArpeggio(XmModule& module, Place at, std::string_view steps, const Chord& chord, int instrument,
                   int volume, int transpose) {
  ForEachStep(module, at, steps, [&](char c, int row) {
    XmCell& cell = CellAt(module, at.pattern, row, at.channel);
    if (c == 'x') {
      cell.note = Clamp(chord.root + transpose);
      cell.instrument = static_cast<uint8_t>(instrument);
      cell.volume = SetVolumeByte(volume);
    }
    // '-' adds the arpeggio effect without a new note, so the note already sounding keeps cycling
    // through the chord.
    if (c == 'x' || c == '-') {
      cell.effect = kArpeggio;
      cell.parameter = ArpeggioParameter(chord);
    }
  });
}

void SetEffect(XmModule& module, Place at, uint8_t effect, uint8_t parameter) {
  XmCell& cell = CellAt(module, at.pattern, at.row, at.channel);
  // A cell counts as taken if either its effect or its parameter is non-zero, so effects written
  // earlier win over this one.
  if (cell.effect != 0 || cell.parameter != 0) return;
  cell.effect = effect;
  cell.parameter = parameter;
}

void ForceEffect(XmModule& module, Place at, uint8_t effect, uint8_t parameter) {
  XmCell& cell = CellAt(module, at.pattern, at.row, at.channel);
  cell.effect = effect;
  cell.parameter = parameter;
}

void WriteEcho(XmModule& module, int pattern, int from, int to, int delay, int volume, uint8_t panning) {
  const int rows = RowsOf(module, pattern);
  // Starting at rows - 1 - delay keeps row + delay inside the pattern. Walking backwards means
  // that, when from equals to, a copied note never lands on a row still to be read.
  for (int row = rows - 1 - delay; row >= 0; --row) {
    const XmCell source = CellAt(module, pattern, row, from);
    if (!IsEvent(source)) continue;
    XmCell& cell = CellAt(module, pattern, row + delay, to);
    cell.note = source.note;
    // A key-off is copied as a bare note; only real notes get the instrument, volume and panning,
    // which overwrite the target cell's effect.
    if (source.note != kNoteKeyOff) {
      cell.instrument = source.instrument;
      cell.volume = SetVolumeByte(volume);
      cell.effect = kSetPanning;
      cell.parameter = panning;
    }
  }
}

void AddVibrato(XmModule& module, int pattern, int channel, int min_rows, int start, uint8_t parameter) {
  const int rows = RowsOf(module, pattern);
  for (int row = 0; row < rows; ++row) {
    const XmCell& cell = CellAt(module, pattern, row, channel);
    if (cell.note == 0 || cell.note == kNoteKeyOff) continue;
    // A note lasts until the next note or key-off in the channel, or until the pattern ends.
    int end = row + 1;
    while (end < rows && !IsEvent(CellAt(module, pattern, end, channel))) ++end;
    // Example: with min_rows 6 and start 3, a note held 8 rows gets vibrato on its rows 3 to 7.
    if (end - row < min_rows) continue;
    for (int r = row + start; r < end; ++r) SetEffect(module, {pattern, channel, r}, kVibrato, parameter);
  }
}

void AddGlides(XmModule& module, int pattern, int channel, uint8_t speed) {
  const int rows = RowsOf(module, pattern);
  bool sounding = false;
  for (int row = 0; row < rows; ++row) {
    XmCell& cell = CellAt(module, pattern, row, channel);
    if (cell.note == kNoteKeyOff) {
      sounding = false;
    } else if (cell.note != 0) {
      // Only a note following one that has not been released glides, and only when its effect
      // column is free.
      if (sounding && cell.effect == 0 && cell.parameter == 0) {
        cell.effect = kTonePortamento;
        cell.parameter = speed;
        // Keep the instrument number so the envelope restarts softly with the glide.
      }
      sounding = true;
    } else if (sounding) {
      // Rows after a glided note keep sliding toward it.
      const XmCell* previous = &CellAt(module, pattern, row - 1, channel);
      // Reading row - 1 is always in range here, since sounding is still false at row 0. The 300
      // written below continues the slide at the speed already set.
      if (previous->effect == kTonePortamento && cell.effect == 0 && cell.parameter == 0) {
        cell.effect = kTonePortamento;
        cell.parameter = 0;
      }
    }
  }
}
