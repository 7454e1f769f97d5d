// The capture as a video: raw frames and samples piped into Debian's ffmpeg,
// which writes H.264 (yuv420p) with AAC sound in an MP4 that browsers and
// phones play. The video keeps the show's own rate of 62.5 frames a second,
// so every frame drawn is one frame of video and the sound stays in step.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct VideoEncoder {
  std::string path;
  int width = 0;
  int height = 0;
  pid_t ffmpeg = -1;
  int videoPipe = -1;  // RGBA frames, top row first
  int audioPipe = -1;  // 16-bit little-endian stereo at 44.1 kHz
  std::string error;   // set at the first failure
};

// The ffmpeg command line for a video of width x height at `path`.
std::vector<std::string> FfmpegArguments(const std::string& path, int width, int height);

// Starts ffmpeg (found on PATH, or at $QRB_FFMPEG); false with `error` set
// when it cannot be started.
bool StartVideo(VideoEncoder& video, const std::string& path, int width, int height);
bool SendVideoFrame(VideoEncoder& video, const std::vector<uint8_t>& rgba);
bool SendVideoSound(VideoEncoder& video, const int16_t* samples, size_t frames);
// Ends both streams and waits for ffmpeg; false when it failed (the file is then removed).
bool FinishVideo(VideoEncoder& video);
