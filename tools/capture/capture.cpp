// qrb42m-capture: runs the show on the headless backend with scripted keys and
// answers, and writes chosen frames as PNG, the message boxes, the console output
// and the music as WAV.
#include <cstdio>
#include <filesystem>
#include <string>

#include "capture/capture_options.h"
#include "png/png.h"
#include "platform/headless/headless.h"
#include "shell/music.h"
#include "shell/run_show.h"
#include "shell/show_state.h"

namespace {

const char* AnswerName(MessageAnswer answer) {
  switch (answer) {
    case MessageAnswer::Ok:
      return "ok";
    case MessageAnswer::Yes:
      return "yes";
    case MessageAnswer::No:
      return "no";
    case MessageAnswer::Failed:
      return "failed";
  }
  return "failed";
}

// One line per box: a backslash and a newline in the text are written as \\ and \n.
std::string EscapeLine(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\\') {
      escaped += "\\\\";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::vector<uint8_t> MessagesFile() {
  std::string lines;
  for (const RecordedMessageBox& box : HeadlessMessageBoxes()) {
    lines += EscapeLine(box.caption) + "|" + EscapeLine(box.text) + "|" + AnswerName(box.answer) + "\n";
  }
  return {lines.begin(), lines.end()};
}

void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> WavFile(const std::vector<int16_t>& samples) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
  std::vector<uint8_t> wav = {'R', 'I', 'F', 'F'};
  PutLittleEndian(wav, 36 + dataBytes, 4);
  wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLittleEndian(wav, 16, 4);  // format chunk size
  PutLittleEndian(wav, 1, 2);   // PCM
  PutLittleEndian(wav, 2, 2);   // channels
  PutLittleEndian(wav, kAudioSampleRate, 4);
  PutLittleEndian(wav, kAudioSampleRate * kAudioBytesPerFrame, 4);
  PutLittleEndian(wav, kAudioBytesPerFrame, 2);
  PutLittleEndian(wav, 16, 2);  // bits per sample
  wav.insert(wav.end(), {'d', 'a', 't', 'a'});
  PutLittleEndian(wav, dataBytes, 4);
  for (int16_t sample : samples) PutLittleEndian(wav, static_cast<uint16_t>(sample), 2);
  return wav;
}

void QueueEventsOfFrame(const CaptureOptions& options, int frame) {
  const auto found = options.events.find(frame);
  if (found == options.events.end()) return;
  for (const PlatformEvent& event : found->second) HeadlessQueueEvent(event);
}

std::string FramePath(const std::string& dir, int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%05d.png", frame);
  return (std::filesystem::path(dir) / name).string();
}

}  // namespace

int main(int argc, char** argv) {
  CaptureOptions options;
  std::string error;
  if (!ParseCaptureOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "qrb42m-capture: %s\n%s", error.c_str(), kCaptureUsage);
    return 2;
  }
  if (options.helpWanted) {
    std::fputs(kCaptureUsage, stdout);
    return 0;
  }
  std::error_code made;
  std::filesystem::create_directories(options.outDir, made);
  if (made || !std::filesystem::is_directory(options.outDir)) {
    std::fprintf(stderr, "qrb42m-capture: cannot create the folder '%s'\n", options.outDir.c_str());
    return 1;
  }

  HeadlessReset();
  ResetShowState();
  for (MessageAnswer answer : options.answers) HeadlessQueueAnswer(answer);
  QueueEventsOfFrame(options, 0);

  // Frames are numbered by the swaps that show them; the events of the next frame
  // are queued so the loop reads them before drawing it.
  int frame = 0;
  bool writeFailed = false;
  HeadlessOnSwap([&] {
    if (WantsPng(options, frame)) {
      const HeadlessWindowState window = HeadlessWindow();
      const std::vector<uint8_t> png =
          EncodePng(window.clientWidth, window.clientHeight, HeadlessReadFrame());
      if (png.empty() || !WriteFileBytes(FramePath(options.outDir, frame), png)) writeFailed = true;
    }
    ++frame;
    if (frame >= options.frames) {
      PostQuit(0);
    } else {
      QueueEventsOfFrame(options, frame);
    }
  });

  RunShow();
  ReleaseCurrentSong();
  HeadlessOnSwap(nullptr);

  const std::filesystem::path dir(options.outDir);
  const std::string& console = HeadlessConsoleOutput();
  bool written = WriteFileBytes((dir / "messages.txt").string(), MessagesFile());
  written = WriteFileBytes((dir / "stdout.txt").string(), {console.begin(), console.end()}) && written;
  written = WriteFileBytes((dir / "audio.wav").string(), WavFile(HeadlessAudioPlayed())) && written;
  if (!written || writeFailed) {
    std::fprintf(stderr, "qrb42m-capture: could not write everything into '%s'\n", options.outDir.c_str());
    return 1;
  }
  std::printf("qrb42m-capture: %d frame(s) shown, written to %s\n", frame, options.outDir.c_str());
  return 0;
}
