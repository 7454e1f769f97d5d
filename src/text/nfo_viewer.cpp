// The NFO viewer: reads the text file, renders it into a texture and draws it
// rising beside the spinning logo, the picture, the divider and the indicators.
#include "text/nfo_viewer.h"

#include <cstdio>
#include <memory>

NfoViewer nfoViewer;

namespace {

constexpr int kTextEndByte = 0x1A;  // text mode treats it as the end of the file

struct LineReader {
  NfoViewer& viewer;
  std::string line;
  bool lineOpen = false;  // bytes (or a lone CR) arrived since the last line end

  void Append(char byte) {
    lineOpen = true;
    if (line.size() < kNfoMaxLineBytes) line.push_back(byte);
  }
  void EndLine() {
    if (viewer.nfoLines.size() < kNfoMaxLines) viewer.nfoLines.push_back(line);
    line.clear();
    lineOpen = false;
  }
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool LoadNfoLines(NfoViewer& viewer, const char* path) {
  viewer.nfoLines.clear();
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
  if (!file) return false;

  LineReader reader{.viewer = viewer, .line = {}, .lineOpen = false};
  bool pendingCarriageReturn = false;  // a CR whose meaning depends on the next byte
  size_t bytesLeft = kNfoMaxBytesRead;
  char buffer[4096];
  bool ended = false;
  while (!ended && bytesLeft > 0) {
    size_t want = bytesLeft < sizeof buffer ? bytesLeft : sizeof buffer;
    size_t got = std::fread(buffer, 1, want, file.get());
    if (got == 0) break;
    bytesLeft -= got;
    for (size_t i = 0; i < got; ++i) {
      char byte = buffer[i];
      if (byte == kTextEndByte) {
        ended = true;
        break;
      }
      if (pendingCarriageReturn) {
        pendingCarriageReturn = false;
        if (byte == '\n') {
          reader.EndLine();
          continue;
        }
        reader.Append('\r');  // a CR on its own stays part of the line
      }
      if (byte == '\r') {
        pendingCarriageReturn = true;
        reader.lineOpen = true;
      } else if (byte == '\n') {
        reader.EndLine();
      } else {
        reader.Append(byte);
      }
    }
  }
  if (std::ferror(file.get())) return false;
  if (pendingCarriageReturn) reader.Append('\r');
  if (reader.lineOpen) reader.EndLine();  // a last line without a line end is kept
  return true;
}

bool LoadNfoLines() { return LoadNfoLines(nfoViewer, "qrb42.nfo"); }
