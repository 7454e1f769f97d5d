// xmrender as a command: --info and WAV output on modules from the XM writer,
// and clear failures for files it cannot read or will not load.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "xmrender_command.h"
#include "xmwriter/xm_writer.h"

namespace fs = std::filesystem;

namespace {

// Combines four bytes starting at offset, lowest byte first, so 0x44 0xAC 0x00 0x00 gives 68 + 172
// × 256 = 44100. The caller must make sure offset + 3 is inside the vector; the WAV test checks
// the size first.
uint32_t Little32(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<uint32_t>(bytes[offset + 2]) << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

// Three channels, one instrument with a looped 16-bit sample, a note on row 0.
XmModule ToneModule() {
  // The --info test expects exactly what this builds: name, 3 channels, BPM 140, orders "0 1", 16
  // and 8 rows, one filled cell in pattern 0 and none in pattern 1, one instrument with one
  // 64-value sample.
  XmModule module;
  module.name = "render check";
  module.channels = 3;
  module.bpm = 140;
  module.speed = 4;
  AddPattern(module, 16);
  AddPattern(module, 8);
  module.orders = {0, 1};
  CellAt(module, 0, 0, 1) = {.note = 49, .instrument = 1};
  XmInstrument instrument;
  XmSample sample;
  sample.bits = 16;
  // One period of a square wave: 32 values at +12000, then 32 at -12000.
  for (int i = 0; i < 64; ++i) sample.data.push_back(static_cast<int16_t>(i < 32 ? 12000 : -12000));
  sample.loop = XmLoop::Forward;
  // The loop spans all 64 values, which --info reports as "loop forward 0+64".
  sample.loop_length = 64;
  instrument.samples.push_back(sample);
  module.instruments.push_back(instrument);
  return module;
}

class XmRender : public testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP in SetUp also skips the test body, so no case runs without the binary.
    if (!fs::exists(XmRenderPath())) GTEST_SKIP() << "xmrender is not built in this configuration";
    // The process id keeps test processes that run at the same time out of each other's
    // directories.
    directory = fs::path(testing::TempDir()) / ("xmrender_test_" + std::to_string(::getpid()));
    fs::create_directories(directory);
    module_path = directory / "tone.xm";
    // ASSERT in SetUp stops the test when the module cannot be written, instead of running the
    // command on a missing file.
    ASSERT_TRUE(SaveXm(ToneModule(), module_path.string()));
  }
  void TearDown() override {
    // The error_code overload keeps TearDown from throwing, for example after a skip has left
    // directory empty.
    std::error_code error;
    fs::remove_all(directory, error);
  }

  fs::path directory;
  fs::path module_path;
};

TEST_F(XmRender, InfoListsHeaderPatternsInstrumentsAndSamples) {
  const CommandResult result = RunXmRender("--info " + module_path.string());
  EXPECT_EQ(result.exit_code, 0) << result.output;
  // Each string is searched for anywhere in the output, so only its presence is checked, not the
  // order of lines.
  for (const char* expected : {"render check", "channels 3", "BPM 140", "orders: 0 1", "pattern 0: 16 rows, 1 cells",
                               "pattern 1: 8 rows, 0 cells", "instrument 1: 1 samples",
                               "sample 0: 64 values, loop forward 0+64"}) {
    EXPECT_NE(result.output.find(expected), std::string::npos) << expected << " missing from:\n" << result.output;
  }
}

TEST_F(XmRender, RendersTheRequestedSecondsAsStereoWav) {
  const fs::path wav = directory / "tone.wav";
  const CommandResult result = RunXmRender(module_path.string() + " -o " + wav.string() + " --seconds 1.5");
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_NE(result.output.find("x real time"), std::string::npos) << result.output;
  const std::vector<uint8_t> bytes = ReadBytes(wav);
  // 1.5 seconds at 44100 frames a second is 66150 frames.
  const uint32_t frames = 66150;
  // A 44-byte header plus 4 bytes per frame (two channels of 16 bits): 44 + 264600 = 264644 bytes.
  ASSERT_EQ(bytes.size(), 44 + frames * 4);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "WAVE");
  // In the canonical 44-byte WAV header, offset 24 holds the sample rate and offset 40 the size of
  // the data chunk.
  EXPECT_EQ(Little32(bytes, 24), 44100u);
  EXPECT_EQ(Little32(bytes, 40), frames * 4);
  int loud = 0;
  // Reads every 16-bit little-endian value after the header, 2 × 66150 = 132300 of them across
  // both channels.
  for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
    const int16_t value = static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8);
    if (value > 1000 || value < -1000) ++loud;
  }
  // More than 66150 loud values out of 132300 means more than half of all values pass ±1000.
  EXPECT_GT(loud, static_cast<int>(frames));  // the note sounds on both sides for most of the time
}

struct FailureCase {
  const char* what;
  std::string arguments;  // "%m" stands for the module, "%d" for the test directory
  int exit_code;
  const char* says = "xmrender";  // part of the message
};

// Each failure case gets the fixture's fresh directory and tone module, so %m always points to a
// valid file.
class XmRenderFailure : public XmRender, public testing::WithParamInterface<FailureCase> {};

TEST_P(XmRenderFailure, ExitsNonZeroWithAMessage) {
  std::string arguments = GetParam().arguments;
  // Each search starts again from the beginning, so every occurrence is replaced.
  for (size_t at; (at = arguments.find("%m")) != std::string::npos;) arguments.replace(at, 2, module_path.string());
  for (size_t at; (at = arguments.find("%d")) != std::string::npos;) arguments.replace(at, 2, directory.string());
  {
    // The inner scope closes both streams, so their text is flushed before huge.xm is resized
    // below.
    std::ofstream text(directory / "not_a_module.xm");
    text << "Extended Mod\nthis is just text\n";
    std::ofstream huge(directory / "huge.xm");
    huge << "Extended Module: ";
  }
  // Past the most a module can have, without taking the disk space (a sparse file).
  fs::resize_file(directory / "huge.xm", uint64_t{1} << 31);
  // The --info case that writes to /dev/full depends on the arguments being read as a shell
  // command line.
  const CommandResult result = RunXmRender(arguments);
  EXPECT_EQ(result.exit_code, GetParam().exit_code) << GetParam().what << "\n" << result.output;
  EXPECT_NE(result.output.find(GetParam().says), std::string::npos) << GetParam().what << "\n" << result.output;
}

// Exit code 1 is used for files that cannot be read, loaded or written, and 2 for arguments that
// are wrong in themselves (no -o, a non-numeric --seconds, a bad --resource).
INSTANTIATE_TEST_SUITE_P(
    Failures, XmRenderFailure,
    testing::Values(FailureCase{.what = "missing file", .arguments = "%d/missing.xm -o %d/a.wav", .exit_code = 1},
                    FailureCase{.what = "refused module", .arguments = "%d/not_a_module.xm -o %d/a.wav", .exit_code = 1},
                    FailureCase{.what = "refused module for --info", .arguments = "--info %d/not_a_module.xm",
                                .exit_code = 1},
                    FailureCase{.what = "unwritable output", .arguments = "%m -o %d/no/such/dir/a.wav", .exit_code = 1},
                    FailureCase{.what = "no output named", .arguments = "%m", .exit_code = 2},
                    FailureCase{.what = "bad seconds", .arguments = "%m -o %d/a.wav --seconds zero", .exit_code = 2},
                    FailureCase{.what = "missing resource", .arguments = "--resource 4242 -o %d/a.wav",
                                .exit_code = 1},
                    FailureCase{.what = "resource not a number", .arguments = "--resource abc -o %d/a.wav",
                                .exit_code = 2, .says = "--resource takes a whole number"},
                    FailureCase{.what = "resource past 16 bits", .arguments = "--resource 99999999999 -o %d/a.wav",
                                .exit_code = 2, .says = "--resource takes a whole number"},
                    FailureCase{.what = "info on a full disk", .arguments = "--info %m >/dev/full", .exit_code = 1,
                                .says = "No space left"},
                    FailureCase{.what = "endless input", .arguments = "--info /dev/zero", .exit_code = 1,
                                .says = "does not start like an XM module"},
                    FailureCase{.what = "file past the size limit", .arguments = "--info %d/huge.xm", .exit_code = 1,
                                .says = "larger than 2147483647 bytes"}));

}  // namespace
