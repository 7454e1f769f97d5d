// The exact output of xmrender, pinned by a checksum of each render: the show's
// three modules and small modules that work the mixer hard. A change meant to
// make the player faster must leave every one of these untouched; a change of
// the player's behaviour moves them in the same commit, after listening.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <filesystem>
#include <string>
#include <vector>

#include "support/mixer_modules.h"
#include "xmrender_command.h"
#include "xmwriter/xm_writer.h"

namespace fs = std::filesystem;

namespace {

struct RenderCase {
  const char* module;     // a show resource id, or a name from mixer_modules::MixerModules()
  double seconds;
  uint64_t checksum;      // FNV-1a of the whole WAV file
};

// On a failure the test prints the row as it now reads; paste it here once the
// new sound has been listened to and is meant.
const RenderCase kRenders[] = {
    {.module = "107", .seconds = 60, .checksum = 0x1627f9463e2011be},
    {.module = "137", .seconds = 60, .checksum = 0x5813a0a42e64306b},
    {.module = "139", .seconds = 60, .checksum = 0x748f985cad9a6011},
    {.module = "ramps", .seconds = 8, .checksum = 0x7e2c3e8c65712ddd},
    {.module = "loops", .seconds = 8, .checksum = 0x603910a5c2db4d7a},
    {.module = "panning_amiga", .seconds = 8, .checksum = 0x0c7753f9349cdced},
    {.module = "thirty_two_channels", .seconds = 8, .checksum = 0x9e10c7b7bf92cb01},
};

void PrintTo(const RenderCase& render, std::ostream* out) { *out << render.module; }

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (uint8_t byte : bytes) {
    hash ^= byte;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// The largest magnitude of the 16-bit values after the 44-byte header.
int Peak(const std::vector<uint8_t>& wav) {
  int peak = 0;
  for (size_t i = 44; i + 1 < wav.size(); i += 2) {
    const int value = static_cast<int16_t>(wav[i] | wav[i + 1] << 8);
    peak = std::max(peak, value < 0 ? -value : value);
  }
  return peak;
}

class RenderChecksums : public testing::TestWithParam<RenderCase> {
 protected:
  void SetUp() override {
    if (!fs::exists(XmRenderPath())) GTEST_SKIP() << "xmrender is not built in this configuration";
    directory = fs::path(testing::TempDir()) / ("render_checksums_" + std::to_string(::getpid()));
    fs::create_directories(directory);
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(directory, error);
  }

  // xmrender's arguments naming the module: a resource, or a file written here.
  std::string ModuleArguments(const std::string& module) {
    for (const mixer_modules::NamedModule& named : mixer_modules::MixerModules()) {
      if (named.name != module) continue;
      const fs::path path = directory / (module + ".xm");
      if (!SaveXm(named.module, path.string())) return "";
      return path.string();
    }
    return "--resource " + module;
  }

  fs::path directory;
};

TEST_P(RenderChecksums, RenderIsByteForByteAsBefore) {
  const RenderCase& render = GetParam();
  const std::string module = ModuleArguments(render.module);
  ASSERT_FALSE(module.empty()) << "cannot write module " << render.module;
  const fs::path wav = directory / "out.wav";
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", render.seconds);
  const CommandResult result = RunXmRender(module + " -o " + wav.string() + " --seconds " + seconds);
  ASSERT_EQ(result.exit_code, 0) << result.output;
  const std::vector<uint8_t> bytes = ReadBytes(wav);
  ASSERT_EQ(bytes.size(), 44 + 4 * static_cast<size_t>(render.seconds * 44100));
  // A module that fell silent would pin nothing worth keeping.
  EXPECT_GT(Peak(bytes), 1000) << render.module << " renders (almost) silence";
  const uint64_t checksum = Fnv1a(bytes);
  char row[160];
  std::snprintf(row, sizeof row, "{.module = \"%s\", .seconds = %g, .checksum = 0x%016llx},", render.module,
                render.seconds, static_cast<unsigned long long>(checksum));
  EXPECT_EQ(checksum, render.checksum) << "module " << render.module << " renders differently now; its row reads\n"
                                       << "    " << row;
}

std::string CaseName(const testing::TestParamInfo<RenderCase>& info) {
  const std::string name = info.param.module;
  return (name[0] >= '0' && name[0] <= '9') ? "module_" + name : name;
}

INSTANTIATE_TEST_SUITE_P(Modules, RenderChecksums, testing::ValuesIn(kRenders), CaseName);

}  // namespace
