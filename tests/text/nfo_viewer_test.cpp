// The NFO viewer: reading the file as text mode does, scrolling by key and by frame.
#include "text/nfo_viewer.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

TEST_F(NfoFile, AFolderInPlaceOfTheFileIsFalse) {
  fs::create_directory(folder_ / "qrb42.nfo");
  NfoViewer viewer;
  EXPECT_FALSE(LoadNfoLines(viewer, (folder_ / "qrb42.nfo").c_str()));
}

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
