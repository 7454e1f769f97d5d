// Writing music into XM patterns: note names, chords, and lines written from
// short text (one token per row) for melodies, drums, bass and arpeggios.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "player/channel_effects.h"  // the effect command numbers
#include "xmwriter/xm_writer.h"

constexpr uint8_t kNoteKeyOff = 97;  // the note that releases the key

// Extended sub-commands (high nibble of the E parameter).
constexpr uint8_t kExPanning = 0x80;
constexpr uint8_t kExRetrigger = 0x90;
constexpr uint8_t kExNoteCut = 0xC0;
constexpr uint8_t kExNoteDelay = 0xD0;

// "C-4", "C4", "C#5", "Bb3" as an XM note 1..96; 0 for anything else.
uint8_t NoteNumber(std::string_view name);
// Volume column byte that sets the volume 0..64.
constexpr uint8_t SetVolumeByte(int volume) { return static_cast<uint8_t>(0x10 + volume); }

struct Chord {
  uint8_t root = 0;  // XM note of the root in the octave the bass plays
  bool minor = false;
};
Chord MakeChord(std::string_view root, bool minor = false);  // root like "A2"
uint8_t ArpeggioParameter(const Chord& chord);                // 0x47 major, 0x37 minor

// Where a line goes.
struct Place {
  int pattern = 0;
  int channel = 0;
  int row = 0;  // first row
};

// Melody: whitespace-separated tokens, one per row. A note name starts a note,
// "." leaves the row empty, "^" releases the key. Notes get `instrument` and,
// when volume > 0, that volume in the volume column.
void WriteMelody(XmModule& module, Place at, std::string_view tokens, int instrument, int volume = 0);

// Drums: one character per row. 'X' accent, 'x' normal, 'o' ghost, '.' nothing.
struct DrumVoice {
  int instrument = 0;
  uint8_t note = 49;  // C-4
  int accent = 64;
  int normal = 48;
  int ghost = 24;
};
void WriteDrums(XmModule& module, Place at, std::string_view hits, const DrumVoice& voice);

// Bass on a chord, one character per row: 'R' root, 'O' octave up, '5' fifth,
// '3' the chord's third, '7' minor seventh, '^' key-off, '.' nothing.
void WriteBass(XmModule& module, Place at, std::string_view steps, const Chord& chord, int instrument,
               int volume, int transpose = 0);

// Chip arpeggio on the chord root moved by `transpose` semitones: 'x' starts
// the note, '-' keeps arpeggiating it, '.' leaves the row alone.
void WriteArpeggio(XmModule& module, Place at, std::string_view steps, const Chord& chord, int instrument,
                   int volume, int transpose);

// Effect on one cell, written only where the effect column is still free.
void SetEffect(XmModule& module, Place at, uint8_t effect, uint8_t parameter);
// Effect overwritten whatever the cell held.
void ForceEffect(XmModule& module, Place at, uint8_t effect, uint8_t parameter);

// Copies the notes of channel `from` rows [0, rows) into channel `to`, `delay`
// rows later, at `volume` and panned by 8xx: a cheap echo.
void WriteEcho(XmModule& module, int pattern, int from, int to, int delay, int volume, uint8_t panning);

// Vibrato (4xy) on every row of notes held at least `min_rows`, from their
// `start`-th row until the next event in the channel.
void AddVibrato(XmModule& module, int pattern, int channel, int min_rows, int start, uint8_t parameter);

// Slides (3xx) into every note of a channel whose previous note still sounds,
// so the line glides legato.
void AddGlides(XmModule& module, int pattern, int channel, uint8_t speed);
