// Feeding ffmpeg through two pipes: frames on its standard input, sound on
// descriptor 3, both written by the capture as the show runs.
#include "capture/video_encoder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "shell/run_show.h"

extern char** environ;

namespace {

constexpr int kSoundDescriptor = 3;  // where ffmpeg reads the sound ("pipe:3")
constexpr int kFirstSpareDescriptor = 10;

bool Fail(VideoEncoder& video, const std::string& message) {
  if (video.error.empty()) video.error = message;
  return false;
}

void CloseDescriptor(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// A pipe whose ends are not inherited and sit above the descriptors the child
// is given, so that moving one into place cannot overwrite the other.
bool OpenPipe(int ends[2]) {
  int raw[2];
  if (pipe2(raw, O_CLOEXEC) != 0) return false;
  for (int i = 0; i < 2; ++i) {
    ends[i] = fcntl(raw[i], F_DUPFD_CLOEXEC, kFirstSpareDescriptor);
    close(raw[i]);
  }
  return ends[0] >= 0 && ends[1] >= 0;
}

bool WriteAll(VideoEncoder& video, int fd, const void* bytes, size_t size) {
  if (!video.error.empty() || fd < 0) return false;
  const auto* next = static_cast<const uint8_t*>(bytes);
  while (size > 0) {
    const ssize_t written = write(fd, next, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      return Fail(video, "ffmpeg stopped taking data for '" + video.path + "' (" +
                             std::strerror(written < 0 ? errno : EIO) + ")");
    }
    next += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

std::string ExitDescription(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

}  // namespace

std::vector<std::string> FfmpegArguments(const std::string& path, int width, int height) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string rate = "1000/" + std::to_string(kFrameSleepMs);
  const std::string sound = "pipe:" + std::to_string(kSoundDescriptor);
  return {
      "ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y",
      // The frames exactly as read back, at the show's own rate.
      "-f", "rawvideo", "-pix_fmt", "rgba", "-video_size", size, "-framerate", rate, "-i", "pipe:0",
      // The sound as the capture hears it. ffmpeg must not wait for seconds of it
      // before it starts reading frames, or both sides wait for ever: no probing.
      // A deep queue, because a frame of sound is small next to a frame of pictures.
      "-probesize", "32", "-analyzeduration", "0", "-f", "s16le", "-ar", std::to_string(kAudioSampleRate), "-ac", "2", "-thread_queue_size", "512",
      "-i", sound,
      "-map", "0:v:0", "-map", "1:a:0",
      // yuv420p, BT.709 and said so, H.264 High: what browsers and phones decode.
      "-vf", "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p",
      "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", "tv",
      "-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-profile:v", "high", "-g", "125",
      "-c:a", "aac", "-b:a", "192k",
      // The index at the front, so a page can start playing before the whole file arrives.
      "-movflags", "+faststart",
      path};
}

bool StartVideo(VideoEncoder& video, const std::string& path, int width, int height) {
  video.path = path;
  video.width = width;
  video.height = height;
  video.error.clear();
  int videoEnds[2] = {-1, -1};
  int soundEnds[2] = {-1, -1};
  if (!OpenPipe(videoEnds) || !OpenPipe(soundEnds)) {
    for (int fd : {videoEnds[0], videoEnds[1], soundEnds[0], soundEnds[1]}) {
      if (fd >= 0) close(fd);
    }
    return Fail(video, std::string("cannot make pipes for ffmpeg: ") + std::strerror(errno));
  }
  // A closed pipe must be an error to report, not a signal that ends the capture.
  signal(SIGPIPE, SIG_IGN);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, videoEnds[0], 0);
  posix_spawn_file_actions_adddup2(&actions, soundEnds[0], kSoundDescriptor);
  posix_spawn_file_actions_addclosefrom_np(&actions, kSoundDescriptor + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  const std::vector<std::string> arguments = FfmpegArguments(path, width, height);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const int spawned = posix_spawnp(&video.ffmpeg, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(videoEnds[0]);
  close(soundEnds[0]);
  if (spawned != 0) {
    close(videoEnds[1]);
    close(soundEnds[1]);
    video.ffmpeg = -1;
    return Fail(video, std::string("cannot start ffmpeg (") + std::strerror(spawned) +
                           "); it comes with Debian's ffmpeg package");
  }
  video.videoPipe = videoEnds[1];
  video.audioPipe = soundEnds[1];
  return true;
}

bool SendVideoFrame(VideoEncoder& video, const std::vector<uint8_t>& rgba) {
  const size_t expected = static_cast<size_t>(video.width) * static_cast<size_t>(video.height) * 4;
  if (rgba.size() != expected) {
    return Fail(video, "a frame of another size than the first cannot go into '" + video.path + "'");
  }
  return WriteAll(video, video.videoPipe, rgba.data(), rgba.size());
}

bool SendVideoSound(VideoEncoder& video, const int16_t* samples, size_t frames) {
  return WriteAll(video, video.audioPipe, samples, frames * kAudioBytesPerFrame);
}

bool FinishVideo(VideoEncoder& video) {
  CloseDescriptor(video.videoPipe);
  CloseDescriptor(video.audioPipe);
  if (video.ffmpeg < 0) return Fail(video, "ffmpeg never started for '" + video.path + "'");
  int status = 0;
  while (waitpid(video.ffmpeg, &status, 0) < 0 && errno == EINTR) {
  }
  video.ffmpeg = -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // Its own complaint, if any, is already on standard error.
    video.error = "ffmpeg failed (" + ExitDescription(status) + ") writing '" + video.path + "'";
  }
  if (video.error.empty()) return true;
  std::remove(video.path.c_str());
  return false;
}
