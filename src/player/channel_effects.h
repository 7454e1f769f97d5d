// Effect commands and the volume column: the tick-0 part, the later-tick part,
// and the shared portamento, vibrato, tremolo and tremor steps.
#pragma once

#include <cstdint>

#include "player/music_channel.h"
#include "player/song.h"

// Effect command numbers as stored in a cell (letters count on from A = 10).
enum EffectCommand : uint8_t {
  kArpeggio = 0x00,
  kPortamentoUp = 0x01,
  kPortamentoDown = 0x02,
  kTonePortamento = 0x03,
  kVibrato = 0x04,
  kTonePortamentoVolumeSlide = 0x05,
  kVibratoVolumeSlide = 0x06,
  kTremolo = 0x07,
  kSetPanning = 0x08,
  kSampleOffset = 0x09,
  kVolumeSlide = 0x0A,
  kPositionJump = 0x0B,
  kSetVolume = 0x0C,
  kPatternBreak = 0x0D,
  kExtended = 0x0E,
  kSpeedOrTempo = 0x0F,
  kGlobalVolume = 0x10,       // G
  kGlobalVolumeSlide = 0x11,  // H
  kKeyOff = 0x14,             // K
  kEnvelopePosition = 0x15,   // L
  kPanningSlide = 0x19,       // P
  kMultiRetrigger = 0x1B,     // R
  kTremor = 0x1D,             // T
  kExtraFinePortamento = 0x21,  // X
};

// Tick 0 of the cell's effect command (after the volume column, envelopes and fade-out).
void EffectRow(Song& song, MusicChannel& channel, const NoteCell& cell, const Instrument& instrument,
               Sample& sample);
// A later tick of the cell's effect command.
void EffectTick(Song& song, MusicChannel& channel, const NoteCell& cell, Sample& sample);

// The volume column on tick 0 (called only for a non-zero byte) and on later ticks.
void VolumeColumnRow(MusicChannel& channel, uint8_t volume_byte, bool linear);
void VolumeColumnTick(MusicChannel& channel, uint8_t volume_byte, bool linear);

// Moves period towards porta_target by 4 x porta_speed without passing it.
void TonePortamento(MusicChannel& channel);
// Sets period_offset from the vibrato phase; does not advance the phase. The
// pitch first falls, in both period modes.
void Vibrato(MusicChannel& channel, bool linear);
void AdvanceVibrato(MusicChannel& channel);
// Sets volume_offset from the tremolo phase, then advances the phase.
void Tremolo(MusicChannel& channel);
// Counts a tick of the tremor: x + 1 sounding ticks, then y + 1 silent ones.
// The silence holds past the tremor's rows until a new instrument ends it.
void Tremor(MusicChannel& channel);

// Wave value 0..255 of the vibrato and tremolo waveforms: 0 sine, 1 ramp, 2 square.
int32_t WaveValue(int32_t shape, int32_t phase);
// The volume after a multi-retrigger of mode 1..15 (0 keeps it).
int32_t RetriggerVolume(uint8_t mode, int32_t volume);
