// The wave-out device's 32-bit byte position, counted on in 64 bits.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/win32_wave_position.h"

namespace {

// This is one lap of the device's 32-bit byte counter, 4294967296 bytes.
constexpr uint64_t kWrap = uint64_t{1} << 32;

// previous is the last 64-bit position returned, and reported is the device's new 32-bit reading.
struct PositionCase {
  const char* name;
  uint64_t previous;
  uint32_t reported;
  uint64_t expected;
};

class WavePosition : public ::testing::TestWithParam<PositionCase> {};

// The expected values trace as follows. previous kWrap - 8 has the low word 0xFFFFFFF8. A reading
// of 0xFFFFFFFC is not below that, so it stays in the same lap and gives kWrap - 4. A reading of
// 16 is below it, so one lap is carried and the result is kWrap + 16.
TEST_P(WavePosition, NeverGoesBackAndCarriesOverTheWrap) {
  EXPECT_EQ(ExtendWavePosition(GetParam().previous, GetParam().reported), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, WavePosition,
    ::testing::Values(PositionCase{.name = "first_read", .previous = 0, .reported = 17640, .expected = 17640},
                      PositionCase{.name = "unchanged", .previous = 17640, .reported = 17640, .expected = 17640},
                      PositionCase{.name = "just_before_the_wrap", .previous = kWrap - 8, .reported = 0xFFFFFFFCu,
                                   .expected = kWrap - 4},
                      PositionCase{.name = "across_the_wrap", .previous = kWrap - 8, .reported = 16,
                                   .expected = kWrap + 16},
                      PositionCase{.name = "second_lap", .previous = kWrap + 16, .reported = 4000,
                                   .expected = kWrap + 4000},
                      PositionCase{.name = "across_the_second_wrap", .previous = 2 * kWrap - 4, .reported = 0,
                                   .expected = 2 * kWrap}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
