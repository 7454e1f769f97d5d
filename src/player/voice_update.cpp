// Periods, frequencies, auto-vibrato and the per-tick voice update.
#include "player/voice_update.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "player/player_state.h"

namespace {

constexpr int32_t kOutputRate = 44100;
constexpr int64_t kLowestFrequency = 100;
// The mixer keeps a step's integer part below 256 sample values per frame.
constexpr int64_t kHighestFrequency = 256LL * kOutputRate - 1;
constexpr int64_t kAmigaClock = 14317456;  // 8363 Hz x period 1712

int32_t TwinVoiceNumber(int32_t index) {
  return index < kTwinOffset ? index + kTwinOffset : index - kTwinOffset;
}

// The channel's voice is one of a bank laid out by number, so its twin lies at
// a fixed distance in the same array.
MixerVoice* VoiceInSameBank(MixerVoice* voice, int32_t number) { return voice + (number - voice->index); }

void StartNoteOnVoice(MusicChannel& channel, Sample& sample) {
  MixerVoice* voice = channel.voice;
  if (voice->sample != nullptr) {
    const int32_t twin_number = TwinVoiceNumber(voice->index);
    MixerVoice* twin = VoiceInSameBank(voice, twin_number);
    *twin = *voice;
    twin->index = twin_number;
    voice->released = true;
    voice->volume = 0;
    voice->left_volume = 0;
    voice->right_volume = 0;
    channel.voice = twin;
    voice = twin;
  }
  voice->sample = &sample;
  if (voice->start_offset >= LoopEnd(sample)) voice->start_offset = 0;
  voice->position = voice->start_offset;
  voice->position_fraction = 0;
  voice->direction = kDirectionForward;
  voice->start_offset = 0;
  voice->ramp_left_level = 0;
  voice->ramp_right_level = 0;
  voice->ramp_frames_left = 0;
}

// Panning 0 is hard left and 255 hard right, as XM modules are written.
void SplitByPanning(int32_t volume, int32_t panning, MixerVoice& voice) {
  voice.left_volume = (255 - panning) * volume / 255;
  voice.right_volume = panning * volume / 255;
}

void UpdateVolume(const MusicChannel& channel, const Song& song, MixerVoice& voice) {
  constexpr double kScale = 255.0 / 34359738368.0;  // 255 / 2^35
  const int32_t heard = channel.tremor_silent ? 0 : channel.volume + channel.volume_offset;
  const double level = double(heard) * channel.vol_env_out *
                       double(channel.fadeout_volume) * song.global_volume * kScale;
  const int32_t volume = int32_t(level);
  voice.volume = volume;
  SplitByPanning(volume, voice.panning, voice);
}

void UpdatePanning(const MusicChannel& channel, MixerVoice& voice) {
  const int32_t reach = (128 - std::abs(channel.panning - 128)) / 32;
  const int32_t panning = std::clamp(channel.panning + (channel.pan_env_out - 32) * reach, 0, 255);
  voice.panning = panning;
  SplitByPanning(voice.volume, panning, voice);
}

}  // namespace

int32_t LinearPeriod(int32_t note, int32_t finetune) { return 7680 - 64 * note - finetune / 2; }

int32_t AmigaBasePeriod(int32_t note) {
  const double twelfth = double(1.0f / 12.0f);
  return int32_t(13.375 * std::pow(2.0, (132 - note) * twelfth));
}

int32_t AmigaPeriod(int32_t note, int32_t finetune) {
  const int32_t base = AmigaBasePeriod(note);
  if (finetune < 0 && note > 0) {
    return base + (AmigaBasePeriod(note - 1) - base) * -finetune / 128;
  }
  return base - (base - AmigaBasePeriod(note + 1)) * finetune / 128;
}

int32_t AutoVibratoWave(uint8_t type, int32_t phase) {
  switch (type) {
    case 0: {
      constexpr float kRadiansPerStep = 0.024543688f;
      return int32_t(64.0 * std::sin(double(float(phase) * kRadiansPerStep)));
    }
    case 1:
      return phase < 128 ? 64 : -64;
    case 2:
      return (128 - ((phase + 128) % 256)) >> 1;
    case 3:
      return (128 - ((384 - phase) % 256)) >> 1;
    default:
      return 0;  // no waveform is defined above 3: such an instrument has no auto-vibrato
  }
}

// The phase and the sweep move before the tick's offset is taken, so the first
// tick of a note already bends; the wave starts upwards in both period modes.
void AutoVibrato(MusicChannel& channel, const Instrument& instrument, bool linear) {
  channel.auto_vibrato_sweep = std::min<int32_t>(channel.auto_vibrato_sweep + 1, instrument.vibrato_sweep);
  channel.auto_vibrato_pos += instrument.vibrato_rate;
  if (channel.auto_vibrato_pos > 255) channel.auto_vibrato_pos -= 256;
  int32_t depth = AutoVibratoWave(instrument.vibrato_type, channel.auto_vibrato_pos) *
                  instrument.vibrato_depth;
  if (instrument.vibrato_sweep != 0) depth = channel.auto_vibrato_sweep * depth / instrument.vibrato_sweep;
  channel.period_offset += linear ? depth >> 6 : -(depth >> 6);
  channel.update_flags |= kUpdateFrequency;
}

int64_t PeriodFrequency(int32_t period, int32_t period_offset, bool linear) {
  if (linear) {
    const double per_unit = double(1.0f / 768.0f);
    const double frequency = 8363.0 * std::pow(2.0, double(4608 - period + period_offset) * per_unit);
    // Clamp before converting: a period slid far below zero gives a huge power.
    return int64_t(std::clamp(frequency, -1.0, double(kHighestFrequency) + 1.0));
  }
  return kAmigaClock / (period + period_offset);
}

void SetVoiceStep(MixerVoice& voice, int64_t frequency) {
  const int64_t played = std::clamp(frequency, kLowestFrequency, kHighestFrequency);
  voice.step = uint32_t(played / kOutputRate);
  voice.step_fraction = uint32_t((uint64_t(played % kOutputRate) << 32) / kOutputRate);
}

void UpdateVoice(MusicChannel& channel, Sample& sample, const Song& song) {
  if (channel.voice == nullptr) return;
  const int32_t period_sum = channel.period + channel.period_offset;
  if (period_sum == 0) channel.update_flags &= uint8_t(~kUpdateFrequency);

  if (channel.update_flags & kUpdateStartNote) StartNoteOnVoice(channel, sample);
  MixerVoice& voice = *channel.voice;
  if (channel.update_flags & kUpdateCutNote) voice.sample = nullptr;
  if (channel.update_flags & kUpdateVolume) UpdateVolume(channel, song, voice);
  if (channel.update_flags & kUpdatePanning) UpdatePanning(channel, voice);
  if (channel.update_flags & kUpdateFrequency) {
    const bool linear = (song.flags & 1) != 0;
    SetVoiceStep(voice, PeriodFrequency(channel.period, channel.period_offset, linear));
  }
}
