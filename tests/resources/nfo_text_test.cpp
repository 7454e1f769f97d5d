// The NFO text the viewer reads: code page 437 bytes, CR LF line ends, lines
// that fit the viewer's 80 columns, and no byte that would cut the read short.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The tests run in their own source folder; the text lives in resources/.
constexpr const char* kNfoPath = "../../resources/qrb42.nfo";

std::string ReadNfoBytes() {
  std::ifstream file(kNfoPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Splits at CR LF; a lone CR or LF anywhere is reported through badEnds.
std::vector<std::string> SplitCrLfLines(const std::string& bytes, int& badEnds) {
  std::vector<std::string> lines;
  std::string line;
  badEnds = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      lines.push_back(line);
      line.clear();
      ++i;
    } else if (c == '\r' || c == '\n') {
      ++badEnds;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);  // a last line without its end
  return lines;
}

TEST(NfoText, EveryLineEndsInCrLf) {
  std::string bytes = ReadNfoBytes();
  ASSERT_FALSE(bytes.empty()) << "cannot read " << kNfoPath;
  int badEnds = 0;
  SplitCrLfLines(bytes, badEnds);
  EXPECT_EQ(badEnds, 0);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << "the last line has no line end";
}

TEST(NfoText, HasBetween80And150LinesOfAtMost80Columns) {
  int badEnds = 0;
  std::vector<std::string> lines = SplitCrLfLines(ReadNfoBytes(), badEnds);
  EXPECT_GE(lines.size(), 80u);
  EXPECT_LE(lines.size(), 150u);
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_LE(lines[i].size(), 80u) << "line " << i + 1;
}

// 0x1A ends a text-mode read early; other control bytes draw as stray symbols.
TEST(NfoText, HoldsOnlyPrintableCodePage437Bytes) {
  std::string bytes = ReadNfoBytes();
  ASSERT_FALSE(bytes.empty());
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r' || c == '\n') continue;
    EXPECT_GE(c, 0x20) << "control byte at offset " << i;
    EXPECT_NE(c, 0x7F) << "delete byte at offset " << i;
  }
}

// The logo is drawn with the code page's block, shade and box characters,
// which any other code page would garble; at least one of each kind is there.
TEST(NfoText, DrawsWithBlocksShadesAndBoxLines) {
  std::string bytes = ReadNfoBytes();
  auto has = [&](unsigned char lo, unsigned char hi) {
    for (char c : bytes)
      if (static_cast<unsigned char>(c) >= lo && static_cast<unsigned char>(c) <= hi) return true;
    return false;
  };
  EXPECT_TRUE(has(0xB0, 0xB2)) << "no shade characters";
  EXPECT_TRUE(has(0xDB, 0xDF)) << "no block characters";
  EXPECT_TRUE(has(0xB3, 0xDA)) << "no box drawing characters";
}

TEST(NfoText, NamesTheReleaseTheCrewAndTheKeys) {
  std::string bytes = ReadNfoBytes();
  const char* expected[] = {"QRB42M", "25/09/2018", "ZENTROVAKS", "VORKZ", "PELUX",    "DRAVOLT", "GLIMTROD",
                            "MOLLUVARK", "KESPRAN", "F1",   "F3",         "UP / DOWN", "ESC"};
  for (const char* text : expected) EXPECT_NE(bytes.find(text), std::string::npos) << text;
}

}  // namespace
