// The headless audio device: 44.1 frames per virtual millisecond, looping over
// the ring, never ahead of what the player rendered, recording what it played.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

class HeadlessAudioTest : public ::testing::Test {
 protected:
  void SetUp() override { HeadlessReset(); }
  void TearDown() override { HeadlessReset(); }
};

// A ring whose frame f holds (f, -f), so every played frame says where it came from.
std::vector<int16_t> NumberedRing(int frames) {
  std::vector<int16_t> ring;
  for (int f = 0; f < frames; ++f) {
    ring.push_back(static_cast<int16_t>(f));
    ring.push_back(static_cast<int16_t>(-f));
  }
  return ring;
}

const uint8_t* Bytes(const std::vector<int16_t>& samples) {
  return reinterpret_cast<const uint8_t*>(samples.data());
}

size_t ByteSize(const std::vector<int16_t>& samples) { return samples.size() * sizeof(int16_t); }

uint64_t FramesPlayed() { return AudioBytesPlayed() / kAudioBytesPerFrame; }

struct PaceCase {
  const char* name;
  std::vector<uint32_t> sleeps;  // milliseconds, on the main thread
  uint64_t frames;               // played after all of them
};
void PrintTo(const PaceCase& c, std::ostream* out) { *out << c.name; }


class HeadlessAudioPaceTest : public HeadlessAudioTest,
                              public ::testing::WithParamInterface<PaceCase> {};

// The count is worked out from the total virtual time, so fractions of a frame
// per millisecond do not get lost frame after frame.
TEST_P(HeadlessAudioPaceTest, PlaysFortyFourPointOneFramesPerVirtualMillisecond) {
  const std::vector<int16_t> ring = NumberedRing(4410);
  ASSERT_TRUE(AudioOpen());
  AudioRenderedUpTo(uint64_t{1} << 40);
  AudioPlayLooped(Bytes(ring), ByteSize(ring));
  for (uint32_t ms : GetParam().sleeps) SleepMs(ms);
  EXPECT_EQ(FramesPlayed(), GetParam().frames);
  EXPECT_EQ(HeadlessAudioPlayed().size(), GetParam().frames * 2);
}

INSTANTIATE_TEST_SUITE_P(
    Pace, HeadlessAudioPaceTest,
    ::testing::Values(PaceCase{.name = "Nothing", .sleeps = {}, .frames = 0},
                      PaceCase{.name = "OneMs", .sleeps = {1}, .frames = 44},
                      PaceCase{.name = "TenOneMs", .sleeps = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                               .frames = 441},
                      PaceCase{.name = "OneFrame", .sleeps = {16}, .frames = 705},
                      PaceCase{.name = "TenFrames",
                               .sleeps = {16, 16, 16, 16, 16, 16, 16, 16, 16, 16},
                               .frames = 7056},
                      PaceCase{.name = "OneSecond", .sleeps = {1000}, .frames = 44100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeadlessAudioTest, RecordsTheRingOverAndOverAsItLoops) {
  const std::vector<int16_t> ring = NumberedRing(441);  // 10 ms
  ASSERT_TRUE(AudioOpen());
  AudioRenderedUpTo(uint64_t{1} << 40);
  AudioPlayLooped(Bytes(ring), ByteSize(ring));
  SleepMs(25);
  const std::vector<int16_t>& played = HeadlessAudioPlayed();
  ASSERT_EQ(played.size(), size_t{1102} * 2);
  for (size_t i = 0; i < played.size(); ++i) {
    ASSERT_EQ(played[i], ring[i % ring.size()]) << "sample " << i;
  }
}

TEST_F(HeadlessAudioTest, NothingPlaysBeforeTheRingIsHandedOverOrAfterReset) {
  const std::vector<int16_t> ring = NumberedRing(4410);
  ASSERT_TRUE(AudioOpen());
  AudioRenderedUpTo(uint64_t{1} << 40);
  SleepMs(16);
  EXPECT_EQ(FramesPlayed(), 0u);
  AudioPlayLooped(Bytes(ring), ByteSize(ring));
  SleepMs(16);
  EXPECT_EQ(FramesPlayed(), 705u);
  AudioReset();
  SleepMs(16);
  EXPECT_EQ(FramesPlayed(), 705u) << "the count stays, nothing more is played";
  EXPECT_EQ(HeadlessAudioPlayed().size(), size_t{705} * 2);
  AudioClose();
}

TEST_F(HeadlessAudioTest, OpeningAgainCountsFromZero) {
  const std::vector<int16_t> ring = NumberedRing(4410);
  ASSERT_TRUE(AudioOpen());
  AudioRenderedUpTo(uint64_t{1} << 40);
  AudioPlayLooped(Bytes(ring), ByteSize(ring));
  SleepMs(100);
  AudioReset();
  AudioClose();
  ASSERT_TRUE(AudioOpen());
  EXPECT_EQ(AudioBytesPlayed(), 0u);
  AudioClose();
}

TEST_F(HeadlessAudioTest, OtherThreadsSleepsDoNotPlayAnything) {
  const std::vector<int16_t> ring = NumberedRing(4410);
  ASSERT_TRUE(AudioOpen());
  AudioRenderedUpTo(uint64_t{1} << 40);
  AudioPlayLooped(Bytes(ring), ByteSize(ring));
  std::thread([] { SleepMs(20); }).join();
  EXPECT_EQ(FramesPlayed(), 0u);
}

TEST_F(HeadlessAudioTest, AnUnavailableDeviceDoesNotOpenUntilMadeAvailable) {
  HeadlessSetAudioAvailable(false);
  EXPECT_FALSE(AudioOpen());
  HeadlessSetAudioAvailable(true);
  EXPECT_TRUE(AudioOpen());
  AudioClose();
  HeadlessSetAudioAvailable(false);
  HeadlessReset();
  EXPECT_TRUE(AudioOpen()) << "a reset brings the device back";
}

// With no renderer to wait for, the device stops at what was rendered and owes
// the rest: once more is rendered, the next tick of the clock catches up.
TEST_F(HeadlessAudioTest, NeverPlaysPastWhatWasRendered) {
  HeadlessSetAudioRenderWaitMs(10);
  const std::vector<int16_t> ring = NumberedRing(4410);
  ASSERT_TRUE(AudioOpen());
  AudioRenderedUpTo(1000 * kAudioBytesPerFrame);
  AudioPlayLooped(Bytes(ring), ByteSize(ring));
  SleepMs(100);
  EXPECT_EQ(FramesPlayed(), 1000u);
  ASSERT_EQ(HeadlessAudioPlayed().size(), size_t{2000});
  EXPECT_EQ(HeadlessAudioPlayed()[1998], 999);

  AudioRenderedUpTo(4410 * kAudioBytesPerFrame);
  SleepMs(0);
  EXPECT_EQ(FramesPlayed(), 4410u);
  for (size_t i = 0; i < HeadlessAudioPlayed().size(); ++i) {
    ASSERT_EQ(HeadlessAudioPlayed()[i], ring[i]) << "sample " << i;
  }
}

TEST_F(HeadlessAudioTest, RenderedCountsOnlyEverGrow) {
  HeadlessSetAudioRenderWaitMs(10);
  const std::vector<int16_t> ring = NumberedRing(4410);
  ASSERT_TRUE(AudioOpen());
  AudioRenderedUpTo(2000 * kAudioBytesPerFrame);
  AudioRenderedUpTo(500 * kAudioBytesPerFrame);
  AudioPlayLooped(Bytes(ring), ByteSize(ring));
  SleepMs(100);
  EXPECT_EQ(FramesPlayed(), 2000u);
}

enum class DeviceState { Closed, OpenSilent, Playing };

struct TimelineSpan {
  DeviceState state;
  uint32_t ms;  // virtual time spent in that state
};

// The streamed recording follows the clock: music where the ring played, zeros
// where nothing did, each span starting where the clock says it started.
TEST_F(HeadlessAudioTest, StreamedTimelineHoldsSilenceWhereNothingPlayed) {
  const std::vector<TimelineSpan> spans = {
      {.state = DeviceState::Closed, .ms = 16},     {.state = DeviceState::Playing, .ms = 16},
      {.state = DeviceState::OpenSilent, .ms = 32}, {.state = DeviceState::Playing, .ms = 48},
      {.state = DeviceState::Closed, .ms = 100},    {.state = DeviceState::Playing, .ms = 16},
      {.state = DeviceState::Closed, .ms = 16},
  };
  const std::vector<int16_t> ring = NumberedRing(44100);
  std::vector<int16_t> timeline;
  HeadlessStreamAudioTimeline([&](const int16_t* samples, size_t frames) {
    timeline.insert(timeline.end(), samples, samples + frames * 2);
  });

  uint32_t clockMs = 0;
  for (const TimelineSpan& span : spans) {
    if (span.state == DeviceState::Closed) {
      AudioClose();
    } else {
      if (!AudioOpen()) FAIL() << "the device did not open";
      AudioRenderedUpTo(uint64_t{1} << 40);
      if (span.state == DeviceState::Playing) AudioPlayLooped(Bytes(ring), ByteSize(ring));
    }
    const size_t first = timeline.size() / 2;
    SleepMs(span.ms);
    clockMs += span.ms;
    const size_t end = timeline.size() / 2;
    const size_t clockFrames = size_t{clockMs} * 441 / 10;
    // A played span is rounded down to whole frames; the silence after it makes that up.
    EXPECT_LE(end, clockFrames) << "span ending at " << clockMs << " ms";
    EXPECT_GE(end + 1, clockFrames) << "span ending at " << clockMs << " ms";
    for (size_t f = first; f < end; ++f) {
      const int16_t expected = span.state == DeviceState::Playing ? ring[2 * (f - first)] : 0;
      ASSERT_EQ(timeline[2 * f], expected) << "frame " << f << " of the span ending at " << clockMs << " ms";
    }
  }
  EXPECT_EQ(timeline.size() / 2, size_t{clockMs} * 441 / 10) << "ends with silence, so exactly on the clock";
  EXPECT_TRUE(HeadlessAudioPlayed().empty()) << "the stream takes the recording instead";
}

TEST_F(HeadlessAudioTest, AResetStopsStreamingAndKeepsWhatIsPlayedAgain) {
  const std::vector<int16_t> ring = NumberedRing(4410);
  size_t streamed = 0;
  HeadlessStreamAudioTimeline([&](const int16_t*, size_t frames) { streamed += frames; });
  SleepMs(16);
  EXPECT_EQ(streamed, 705u);
  HeadlessReset();
  ASSERT_TRUE(AudioOpen());
  AudioRenderedUpTo(uint64_t{1} << 40);
  AudioPlayLooped(Bytes(ring), ByteSize(ring));
  SleepMs(16);
  EXPECT_EQ(streamed, 705u);
  EXPECT_EQ(HeadlessAudioPlayed().size(), size_t{705} * 2);
}

// A stand-in for the music thread: keeps the ring filled just behind the play
// position, writing frame f as (f mod 30000, f / 30000), and reports progress.
struct RingRenderer {
  std::vector<int16_t>& ring;
  std::atomic<bool> stop{false};
  uint64_t renderedFrames = 0;

  void RenderBehindDevice() {
    const uint64_t ringFrames = ring.size() / 2;
    while (!stop) {
      const uint64_t limit = FramesPlayed() + ringFrames;
      for (; renderedFrames < limit; ++renderedFrames) {
        const size_t slot = static_cast<size_t>(renderedFrames % ringFrames) * 2;
        ring[slot] = static_cast<int16_t>(renderedFrames % 30000);
        ring[slot + 1] = static_cast<int16_t>(renderedFrames / 30000);
      }
      AudioRenderedUpTo(renderedFrames * kAudioBytesPerFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

// The ring is only 10 ms long, so every 16 ms frame the device has to wait for
// the renderer; what it records must still be every frame in order, none stale.
TEST_F(HeadlessAudioTest, WaitsForTheRendererAndRecordsEveryFrameInOrder) {
  std::vector<int16_t> ring(441 * 2, 0);
  RingRenderer renderer{.ring = ring};
  ASSERT_TRUE(AudioOpen());
  std::thread music([&] { renderer.RenderBehindDevice(); });
  AudioPlayLooped(Bytes(ring), ByteSize(ring));
  for (int frame = 0; frame < 125; ++frame) SleepMs(16);
  renderer.stop = true;
  music.join();

  ASSERT_EQ(FramesPlayed(), 88200u);
  const std::vector<int16_t>& played = HeadlessAudioPlayed();
  ASSERT_EQ(played.size(), size_t{88200} * 2);
  for (size_t f = 0; f < 88200; ++f) {
    ASSERT_EQ(played[2 * f], static_cast<int16_t>(f % 30000)) << "frame " << f;
    ASSERT_EQ(played[2 * f + 1], static_cast<int16_t>(f / 30000)) << "frame " << f;
  }
}

}  // namespace
