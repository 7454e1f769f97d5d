// The NFO viewer: reading the file as text mode does, scrolling by key and by frame.
#include "text/nfo_viewer.h"

#include "platform/platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file in a fresh temporary folder, removed with the fixture.
class NfoFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/nfo_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Write(const std::string& bytes) {
    std::string path = (folder_ / "qrb42.nfo").string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  fs::path folder_;
};

struct LinesCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

class NfoLines : public NfoFile, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(NfoLines, ReadsLinesAsTextModeDoes) {
  NfoViewer viewer;
  viewer.nfoLines = {"left over from the previous visit"};
  ASSERT_TRUE(LoadNfoLines(viewer, Write(GetParam().bytes).c_str()));
  EXPECT_EQ(viewer.nfoLines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NfoLines,
    ::testing::Values(
        LinesCase{.name = "crlf_ends_one_line", .bytes = "one\r\ntwo\r\n", .lines = {"one", "two"}},
        LinesCase{.name = "lf_alone", .bytes = "one\ntwo\n", .lines = {"one", "two"}},
        LinesCase{.name = "last_line_without_end", .bytes = "one\r\ntwo", .lines = {"one", "two"}},
        LinesCase{.name = "empty_file", .bytes = "", .lines = {}},
        LinesCase{.name = "empty_lines_kept", .bytes = "\r\n\r\nx\r\n", .lines = {"", "", "x"}},
        LinesCase{.name = "lone_cr_stays_in_line", .bytes = "a\rb\r\n", .lines = {"a\rb"}},
        LinesCase{.name = "cr_at_file_end_stays", .bytes = "a\r", .lines = {"a\r"}},
        LinesCase{.name = "eof_byte_ends_input", .bytes = "one\r\ntw\x1Ao\r\nthree\r\n",
                  .lines = {"one", "tw"}},
        LinesCase{.name = "eof_byte_first", .bytes = "\x1Aone\r\n", .lines = {}},
        LinesCase{.name = "high_bytes_kept", .bytes = "\xC9\xCD\xBB\r\n\xB0\xB1\xB2",
                  .lines = {"\xC9\xCD\xBB", "\xB0\xB1\xB2"}},
        LinesCase{.name = "nul_bytes_kept", .bytes = std::string("a\0b\n", 4),
                  .lines = {std::string("a\0b", 3)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NfoFile, MissingFileIsFalseAndEmptiesTheLines) {
  NfoViewer viewer;
  viewer.nfoLines = {"old"};
  EXPECT_FALSE(LoadNfoLines(viewer, (folder_ / "absent.nfo").c_str()));
  EXPECT_TRUE(viewer.nfoLines.empty());
}

// Anything but a regular file is refused at once, as a missing file is. A FIFO must not
// block the open: a writer standing by would otherwise feed it a line, and it would load.
enum class NotAFile { Folder, Fifo, Device };

struct NotAFileCase {
  const char* name;
  NotAFile kind;
};

class NfoNotAFile : public NfoFile, public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(NfoNotAFile, IsRefusedWithoutWaiting) {
  std::string path = (folder_ / "qrb42.nfo").string();
  if (GetParam().kind == NotAFile::Folder) fs::create_directory(path);
  if (GetParam().kind == NotAFile::Fifo) {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  }
  if (GetParam().kind == NotAFile::Device) path = "/dev/zero";
  std::atomic<bool> done{false};
  std::thread writer([&] {
    if (GetParam().kind != NotAFile::Fifo) return;
    while (!done) {  // a non-blocking open for writing succeeds only once a reader waits
      const int descriptor = open(path.c_str(), O_WRONLY | O_NONBLOCK);
      if (descriptor >= 0) {
        (void)!write(descriptor, "fed\r\n", 5);
        close(descriptor);
        return;
      }
      usleep(1000);
    }
  });
  NfoViewer viewer;
  viewer.nfoLines = {"old"};
  const bool loaded = LoadNfoLines(viewer, path.c_str());
  done = true;
  writer.join();
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(viewer.nfoLines.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, NfoNotAFile,
                         ::testing::Values(NotAFileCase{.name = "folder", .kind = NotAFile::Folder},
                                           NotAFileCase{.name = "fifo", .kind = NotAFile::Fifo},
                                           NotAFileCase{.name = "device", .kind = NotAFile::Device}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NfoFile, TheShowReadsTheFileFromTheWorkingDirectory) {
  Write("from the working directory\r\n");
  fs::path before = fs::current_path();
  fs::current_path(folder_);
  nfoViewer.nfoLines.clear();
  bool loaded = LoadNfoLines();
  fs::current_path(before);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(nfoViewer.nfoLines, std::vector<std::string>{"from the working directory"});
}

// A 100,000-byte line keeps only its first kNfoMaxLineBytes bytes, and the next line follows.
TEST_F(NfoFile, AVeryLongLineIsCut) {
  std::string longLine(100000, 'x');
  NfoViewer viewer;
  ASSERT_TRUE(LoadNfoLines(viewer, Write(longLine + "\r\nnext\r\n").c_str()));
  ASSERT_EQ(viewer.nfoLines.size(), 2u);
  EXPECT_EQ(viewer.nfoLines[0], std::string(kNfoMaxLineBytes, 'x'));
  EXPECT_EQ(viewer.nfoLines[1], "next");
}

// A 50 MB file is read only up to kNfoMaxBytesRead bytes, and at most kNfoMaxLines lines stay.
TEST_F(NfoFile, AHugeFileIsReadOnlyInPart) {
  std::string path = (folder_ / "qrb42.nfo").string();
  {
    std::ofstream out(path, std::ios::binary);
    std::string block(1 << 20, '\n');
    for (int i = 0; i < 50; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  NfoViewer viewer;
  ASSERT_TRUE(LoadNfoLines(viewer, path.c_str()));
  EXPECT_EQ(viewer.nfoLines.size(), kNfoMaxLines);
}

// With lines of 1000 bytes the byte budget, not the line limit, ends the read; the
// line cut by the budget is kept as a last line without a line end.
TEST_F(NfoFile, ReadingStopsAfterTheByteBudget) {
  constexpr size_t kLineBytes = 1000;
  ASSERT_NE(kNfoMaxBytesRead % kLineBytes, 0u);
  std::string line(kLineBytes - 1, 'y');
  std::string bytes;
  for (size_t i = 0; i < 2 * kNfoMaxBytesRead / kLineBytes; ++i) bytes += line + "\n";
  NfoViewer viewer;
  ASSERT_TRUE(LoadNfoLines(viewer, Write(bytes).c_str()));
  EXPECT_EQ(viewer.nfoLines.size(), kNfoMaxBytesRead / kLineBytes + 1);
}

}  // namespace

namespace {

struct ScrollCase {
  const char* name;
  float scroll;
  int height;
  float delta;
  float after;
  int indicator;
};

class NfoScroll : public ::testing::TestWithParam<ScrollCase> {};

// Up and Down move the text by 100, clamp at 0, and carry the overshoot past H + 1024 over.
TEST_P(NfoScroll, MovesClampsOrStartsAgainFromBelow) {
  NfoViewer viewer;
  viewer.nfoScroll = GetParam().scroll;
  viewer.nfoTextHeight = GetParam().height;
  ScrollNfo(viewer, GetParam().delta);
  EXPECT_FLOAT_EQ(viewer.nfoScroll, GetParam().after);
  EXPECT_EQ(viewer.indicatorDir, GetParam().indicator);
  EXPECT_EQ(viewer.indicatorFrames, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NfoScroll,
    ::testing::Values(
        ScrollCase{.name = "up_below_100_clamps", .scroll = 50, .height = 500, .delta = -100, .after = 0, .indicator = 1},
        ScrollCase{.name = "up", .scroll = 250, .height = 500, .delta = -100, .after = 150, .indicator = 1},
        ScrollCase{.name = "down", .scroll = 250, .height = 500, .delta = 100, .after = 350, .indicator = 0},
        ScrollCase{.name = "down_overshoot", .scroll = 1480, .height = 500, .delta = 100, .after = 56, .indicator = 0},
        ScrollCase{.name = "down_to_the_limit", .scroll = 1424, .height = 500, .delta = 100, .after = 1524,
                   .indicator = 0},
        ScrollCase{.name = "empty_file_block", .scroll = 1000, .height = 2, .delta = 100, .after = 74, .indicator = 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct BlockCase {
  const char* name;
  std::vector<std::string> lines;
  int maxSide;
  int width;
  int height;
};

class NfoBlock : public ::testing::TestWithParam<BlockCase> {};

// The block is the widest line and the sum of the line heights, each plus 2, cut to the limit.
TEST_P(NfoBlock, SizeFollowsTheLines) {
  NfoViewer viewer;
  ASSERT_TRUE(CreateNfoFont(viewer));
  viewer.nfoLines = GetParam().lines;
  int width = 0, height = 0;
  const std::vector<uint32_t> texels = DrawNfoBlock(viewer, GetParam().maxSide, width, height);
  EXPECT_EQ(width, GetParam().width);
  EXPECT_EQ(height, GetParam().height);
  EXPECT_EQ(texels.size(), static_cast<size_t>(width) * height);
  DeleteTextFont(viewer.nfoFont);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NfoBlock,
    ::testing::Values(
        BlockCase{.name = "empty_file", .lines = {}, .maxSide = 16384, .width = 2, .height = 2},
        BlockCase{.name = "widest_line_alone", .lines = {"ab", "abcd", ""}, .maxSide = 16384, .width = 50, .height = 38},
        BlockCase{.name = "eighty_columns", .lines = {std::string(80, '-')}, .maxSide = 16384, .width = 962,
                  .height = 14},
        BlockCase{.name = "cut_to_the_limit", .lines = std::vector<std::string>(100, std::string(100, 'x')),
                  .maxSide = 256, .width = 256, .height = 256}),
    [](const auto& info) { return std::string(info.param.name); });

// White where a glyph touched, transparent elsewhere; the first line at the top rows of the
// texture (its row 0 is the block's bottom row).
TEST(NfoBlockPixels, FirstLineLiesAtTheTopInWhite) {
  NfoViewer viewer;
  ASSERT_TRUE(CreateNfoFont(viewer));
  viewer.nfoLines = {"\xDB", ""};
  int width = 0, height = 0;
  const std::vector<uint32_t> texels = DrawNfoBlock(viewer, 16384, width, height);
  ASSERT_EQ(width, 14);
  ASSERT_EQ(height, 26);
  for (int row = 0; row < height; ++row) {
    for (int x = 0; x < width; ++x) {
      const bool inBlock = row >= height - 12 && x < 12;
      EXPECT_EQ(texels[static_cast<size_t>(row) * width + x], inBlock ? 0xFFFFFFFFu : 0u) << x << "," << row;
    }
  }
  DeleteTextFont(viewer.nfoFont);
}

TEST(NfoBlockPixels, WithoutAFontNothingIsRendered) {
  NfoViewer viewer;
  viewer.nfoLines = {"text"};
  viewer.nfoTexture = 7;
  viewer.nfoTextHeight = 40;
  int width = -1, height = -1;
  EXPECT_FALSE(RenderNfoTexture(viewer, width, height));
  EXPECT_EQ(viewer.nfoTexture, 7u) << "the previous render stays";
  EXPECT_EQ(viewer.nfoTextHeight, 40);
}

}  // namespace
