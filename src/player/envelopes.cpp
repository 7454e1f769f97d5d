// Envelope stepping between points with sustain and loop, envelope positioning, fade-out.
#include "player/envelopes.h"

#include <algorithm>

namespace {

constexpr int32_t kEnvelopeTop = 64;
constexpr int64_t kOne = 65536;  // 1.0 in 16.16

// A module may hold y values above 64 or more points than fit; both are kept
// inside the envelope's range here so no output leaves 0..64.
int32_t PointY(const Envelope& envelope, int32_t index) {
  return std::min<int32_t>(envelope.points[index].y, kEnvelopeTop);
}

int32_t PointCount(const Envelope& envelope) {
  return std::min<int32_t>(envelope.point_count, kEnvelopePoints);
}

// Keeps a 16.16 value inside 0..64.0, so `value >> 16` always gives 0..64; for example 70 × 65536
// becomes 64 × 65536.
int32_t ClampValue(int64_t value) { return int32_t(std::clamp<int64_t>(value, 0, kEnvelopeTop * kOne)); }

// The per-tick 16.16 change from point `index` to the next one. For example, y going from 0 to 64
// over dx 16 gives 64 × 65536 / 16 = 262144, which is 4.0 per tick. A zero dx gives 0 instead of
// dividing by zero.
int32_t SegmentStep(const Envelope& envelope, int32_t index) {
  const int32_t dx = int32_t(envelope.points[index + 1].x) - envelope.points[index].x;
  if (dx == 0) return 0;
  return int32_t((int64_t(PointY(envelope, index + 1)) - PointY(envelope, index)) * kOne / dx);
}

// The check on loop_start_point keeps the jump in StepEnvelope from reading past the stored
// points.
bool LoopsAt(const Envelope& envelope, int32_t index) {
  return (envelope.flags & kEnvelopeLoop) && index == envelope.loop_end_point &&
         envelope.loop_start_point < PointCount(envelope);
}

}  // namespace

// The cursor holds references, so every change made through it lands directly in the channel's
// fields.
EnvelopeCursor VolumeCursor(MusicChannel& channel) {
  return {channel.vol_env_tick, channel.vol_env_point, channel.vol_env_value,
          channel.vol_env_out,  channel.vol_env_step,  channel.vol_env_done};
}

EnvelopeCursor PanningCursor(MusicChannel& channel) {
  return {channel.pan_env_tick, channel.pan_env_point, channel.pan_env_value,
          channel.pan_env_out,  channel.pan_env_step,  channel.pan_env_done};
}

void StepEnvelope(MusicChannel& channel, const Envelope& envelope, EnvelopeCursor cursor,
                  uint8_t update_flag) {
  const int32_t count = PointCount(envelope);
  channel.update_flags |= update_flag;
  // An index outside the points holds the current clamped value and only counts ticks.
  if (cursor.point >= count || cursor.point < 0) {
    cursor.out = ClampValue(cursor.value) >> 16;
    cursor.tick += 1;
    return;
  }
  const int32_t point_x = envelope.points[cursor.point].x;
  // The loop jump runs before the end check, so a loop ending on the last point repeats instead of
  // finishing.
  if (cursor.tick == point_x) {
    if (LoopsAt(envelope, cursor.point)) {
      cursor.point = envelope.loop_start_point;
      cursor.tick = envelope.points[cursor.point].x;
    }
    const int32_t index = cursor.point;
    if (index == count - 1) {
      cursor.out = PointY(envelope, index);
      cursor.done = 1;
      return;
    }
    // The sustain returns without advancing tick, so every later call lands here again until key
    // release.
    if ((envelope.flags & kEnvelopeSustain) && index == envelope.sustain_point &&
        !channel.key_released) {
      cursor.out = PointY(envelope, index);
      return;
    }
    cursor.step = SegmentStep(envelope, index);
    // The value restarts exactly at the point's y, so rounding drift from the steps never carries
    // into the next segment.
    cursor.value = PointY(envelope, index) * int32_t(kOne);
    cursor.point = index + 1;
    cursor.out = cursor.value >> 16;
    cursor.tick += 1;
    return;
  }
  if (cursor.tick > point_x) {
    // Points whose x does not increase are never met again: the envelope ends here.
    cursor.done = 1;
    return;
  }
  cursor.value = ClampValue(int64_t(cursor.value) + cursor.step);
  cursor.out = cursor.value >> 16;
  cursor.tick += 1;
}

void SetEnvelopePosition(const Envelope& envelope, EnvelopeCursor cursor, int32_t tick) {
  const int32_t count = PointCount(envelope);
  if (count == 0) return;
  int32_t index = count - 1;
  // Finds the first segment whose end x reaches `tick`. With points at x 0, 10, 20 and tick 15,
  // the index is 1 and the value is y1 + 5 × step.
  for (int32_t i = 0; i <= count - 2; ++i) {
    if (envelope.points[i + 1].x >= tick) {
      index = i;
      break;
    }
  }
  if (index == count - 1) {
    cursor.out = PointY(envelope, index);
    cursor.done = 1;
    return;
  }
  // Clearing done lets stepping resume after an envelope had already finished.
  cursor.done = 0;
  cursor.tick = tick;
  cursor.step = SegmentStep(envelope, index);
  cursor.point = index + 1;
  cursor.value = ClampValue(int64_t(PointY(envelope, index)) * kOne +
                            int64_t(tick - envelope.points[index].x) * cursor.step);
  cursor.out = cursor.value >> 16;
}

void StepFadeout(MusicChannel& channel, const Instrument& instrument) {
  if (!channel.key_released) return;
  // For example, fadeout_volume 100 with fadeout 30 goes 70, 40, 10, 0, then stays at 0.
  channel.fadeout_volume = std::max(channel.fadeout_volume - int32_t(instrument.fadeout), 0);
  channel.update_flags |= kUpdateVolume;
}
