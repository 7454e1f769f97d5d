// qrb42m-capture: runs the show on the headless backend with scripted keys and
// answers, and writes chosen frames as PNG, the message boxes, the console output,
// the music as WAV and, when asked, the whole run as a video.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/capture_options.h"
#include "capture/output_file.h"
#include "capture/video_encoder.h"
#include "capture/wav_stream.h"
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

std::string MessagesText() {
  std::string lines;
  for (const RecordedMessageBox& box : HeadlessMessageBoxes()) {
    lines += EscapeLine(box.caption) + "|" + EscapeLine(box.text) + "|" + AnswerName(box.answer) + "\n";
  }
  return lines;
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

// Everything one run writes as it goes, and what went wrong with it.
struct CaptureRun {
  explicit CaptureRun(const CaptureOptions& chosen) : options(chosen) {}
  const CaptureOptions& options;
  WavStream wav;
  VideoEncoder video;
  std::vector<int16_t> soundBeforeVideo;  // heard before the first frame gave the video its size
  // Each frame goes to ffmpeg one swap late, after the sound of its 16 ms: ffmpeg
  // reads some sound before it takes a whole frame, and must never wait for
  // sound that only comes once the frame is taken.
  std::vector<uint8_t> frameForVideo;
  std::vector<std::string> errors;
  bool stopping = false;  // a write failed: end the show at the next frame
  int frame = 0;          // frames shown so far
  bool progressShown = false;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

bool WantsVideo(const CaptureRun& run) { return !run.options.videoPath.empty(); }

void Stop(CaptureRun& run, const std::string& error) {
  if (!error.empty()) run.errors.push_back(error);
  run.stopping = true;
}

void HearSound(CaptureRun& run, const int16_t* samples, size_t frames) {
  if (run.stopping) return;
  if (!AppendWav(run.wav, samples, frames)) return Stop(run, run.wav.out.error);
  if (!WantsVideo(run)) return;
  if (run.video.ffmpeg < 0) {
    run.soundBeforeVideo.insert(run.soundBeforeVideo.end(), samples, samples + frames * 2);
  } else if (!SendVideoSound(run.video, samples, frames)) {
    Stop(run, run.video.error);
  }
}

void PassFrameToVideo(CaptureRun& run, std::vector<uint8_t> rgba) {
  if (run.video.ffmpeg < 0) {
    const HeadlessWindowState window = HeadlessWindow();
    if (!StartVideo(run.video, run.options.videoPath, window.clientWidth, window.clientHeight) ||
        !SendVideoSound(run.video, run.soundBeforeVideo.data(), run.soundBeforeVideo.size() / 2)) {
      return Stop(run, run.video.error);
    }
    run.soundBeforeVideo = {};
  }
  if (!run.frameForVideo.empty() && !SendVideoFrame(run.video, run.frameForVideo)) {
    return Stop(run, run.video.error);
  }
  run.frameForVideo = std::move(rgba);
}

void WriteFramePng(CaptureRun& run, const std::vector<uint8_t>& rgba) {
  const HeadlessWindowState window = HeadlessWindow();
  const std::string path = FramePath(run.options.outDir, run.frame);
  const std::vector<uint8_t> png = EncodePng(window.clientWidth, window.clientHeight, rgba);
  std::string error;
  if (png.empty()) {
    Stop(run, "cannot encode '" + path + "'");
  } else if (!WriteWholeFile(path, png, error)) {
    Stop(run, error);
  }
}

// A progress line, only for a person watching a terminal.
void ShowProgress(CaptureRun& run) {
  static const bool onTerminal = isatty(fileno(stderr)) != 0;
  if (!onTerminal || (run.frame % 25 != 0 && run.frame != run.options.frames)) return;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - run.started).count();
  std::fprintf(stderr, "\rqrb42m-capture: frame %d of %d, %.1f frames a second ", run.frame,
               run.options.frames, seconds > 0 ? run.frame / seconds : 0.0);
  run.progressShown = true;
}

// Frames are numbered by the swaps that show them; the events of the next frame
// are queued so the loop reads them before drawing it.
void OnSwap(CaptureRun& run) {
  if (run.stopping) {
    PostQuit(0);
    return;
  }
  const bool png = WantsPng(run.options, run.frame);
  if (png || WantsVideo(run)) {
    std::vector<uint8_t> rgba = HeadlessReadFrame();
    if (png) WriteFramePng(run, rgba);
    if (WantsVideo(run) && !run.stopping) PassFrameToVideo(run, std::move(rgba));
  }
  ++run.frame;
  ShowProgress(run);
  if (run.frame >= run.options.frames) {
    PostQuit(0);
  } else {
    QueueEventsOfFrame(run.options, run.frame);
  }
}

void WriteTextFile(CaptureRun& run, const std::string& name, const std::string& text) {
  std::string error;
  const std::string path = (std::filesystem::path(run.options.outDir) / name).string();
  if (!WriteWholeFile(path, {text.begin(), text.end()}, error)) run.errors.push_back(error);
}

void FinishOutputs(CaptureRun& run) {
  if (!FinishWav(run.wav) && run.errors.empty()) run.errors.push_back(run.wav.out.error);
  if (WantsVideo(run) && run.video.ffmpeg >= 0) {
    if (!run.stopping && !run.frameForVideo.empty() && !SendVideoFrame(run.video, run.frameForVideo)) {
      Stop(run, run.video.error);
    }
    // ffmpeg's own end says more than a broken pipe does, so it is always waited for.
    const std::string failureSoFar = run.video.error;
    if (!FinishVideo(run.video) && run.video.error != failureSoFar) run.errors.push_back(run.video.error);
    if (run.stopping) std::remove(run.options.videoPath.c_str());
  }
  WriteTextFile(run, "messages.txt", MessagesText());
  WriteTextFile(run, "stdout.txt", HeadlessConsoleOutput());
}

// The sound of a run is 44.1 frames per millisecond of the show's clock.
uint64_t SoundFramesOfRun(int frames) {
  return static_cast<uint64_t>(frames) * kFrameSleepMs * kAudioSampleRate / 1000;
}

bool FitsInWav(const CaptureOptions& options, std::string& error) {
  const uint64_t longest = WavMaxFrames() * 1000 / (uint64_t{kFrameSleepMs} * kAudioSampleRate);
  if (SoundFramesOfRun(options.frames) <= WavMaxFrames()) return true;
  error = "--frames " + std::to_string(options.frames) + " is more sound than a WAV file holds: at most " +
          std::to_string(longest) + " frames (" + std::to_string(longest * kFrameSleepMs / 60'000) +
          " minutes of show)";
  return false;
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
  if (!FitsInWav(options, error)) {
    std::fprintf(stderr, "qrb42m-capture: %s\n", error.c_str());
    return 2;
  }
  std::error_code made;
  std::filesystem::create_directories(options.outDir, made);
  if (made || !std::filesystem::is_directory(options.outDir)) {
    std::fprintf(stderr, "qrb42m-capture: cannot create the folder '%s'\n", options.outDir.c_str());
    return 1;
  }

  CaptureRun run(options);
  if (!OpenWav(run.wav, (std::filesystem::path(options.outDir) / "audio.wav").string())) {
    std::fprintf(stderr, "qrb42m-capture: %s\n", run.wav.out.error.c_str());
    FinishWav(run.wav);
    return 1;
  }
  HeadlessReset();
  ResetShowState();
  for (MessageAnswer answer : options.answers) HeadlessQueueAnswer(answer);
  QueueEventsOfFrame(options, 0);
  HeadlessStreamAudioTimeline([&](const int16_t* samples, size_t frames) { HearSound(run, samples, frames); });
  HeadlessOnSwap([&] { OnSwap(run); });

  RunShow();
  ReleaseCurrentSong();
  HeadlessOnSwap(nullptr);
  HeadlessStreamAudioTimeline(nullptr);
  if (run.progressShown) std::fputc('\n', stderr);

  FinishOutputs(run);
  for (const std::string& failure : run.errors) std::fprintf(stderr, "qrb42m-capture: %s\n", failure.c_str());
  if (run.stopping) {
    std::fprintf(stderr, "qrb42m-capture: stopped after frame %d of %d\n", run.frame, options.frames);
  }
  if (!run.errors.empty()) return 1;
  std::printf("qrb42m-capture: %d frame(s) shown, written to %s\n", run.frame, options.outDir.c_str());
  return 0;
}
