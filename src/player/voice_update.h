// Pitch (linear and Amiga periods), the instrument's auto-vibrato, and the voice
// update that carries a channel's state into its mixer voice every tick.
#pragma once

#include <cstdint>

#include "player/music_channel.h"
#include "player/song.h"

struct MixerVoice;

// Linear period: 64 units per semitone, C-4 (note 48, finetune 0) is 4608.
int32_t LinearPeriod(int32_t note, int32_t finetune);
// Amiga period: C-4 (note 48, finetune 0) is 1712.
int32_t AmigaPeriod(int32_t note, int32_t finetune);
// The base Amiga period of a 0-based note, before finetune.
int32_t AmigaBasePeriod(int32_t note);

// Auto-vibrato wave value for phase 0..255; types above 3 have no wave (0).
int32_t AutoVibratoWave(uint8_t type, int32_t phase);
// Adds the instrument's auto-vibrato to period_offset and always requests a
// frequency update.
void AutoVibrato(MusicChannel& channel, const Instrument& instrument, bool linear);

// Frequency in Hz of a period and this tick's offset, before the 100 Hz floor.
// A positive offset raises the pitch in linear mode and lowers it in Amiga mode.
// The sum must not be 0 in Amiga mode.
int64_t PeriodFrequency(int32_t period, int32_t period_offset, bool linear);
// Sets the voice's 32.32 step for a frequency; below 100 Hz plays at 100 Hz.
void SetVoiceStep(MixerVoice& voice, int64_t frequency);

// Carries out the channel's update_flags on its voice: note start (with the
// hand-over to the twin voice), volume, panning, frequency and rewind.
void UpdateVoice(MusicChannel& channel, Sample& sample, const Song& song);
