// The command line of qrb42m-capture: frame count, message-box answers, key script,
// which frames become PNGs, the video, and the output folder.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

struct CaptureOptions {
  int frames = 0;                      // frames to run, numbered from 0
  std::vector<MessageAnswer> answers;  // for the message boxes, in order
  std::map<int, std::vector<PlatformEvent>> events;  // queued before the frame they are keyed by
  int pngEvery = 0;                    // every K-th frame becomes a PNG (0: only pngFrames)
  std::set<int> pngFrames;
  std::string videoPath;               // an MP4 of the run when not empty
  std::string outDir = "capture";
  bool helpWanted = false;             // --help or -h: print the usage, run nothing
};

// Fills options from argv; false with a message in `error` when an argument is wrong.
bool ParseCaptureOptions(int argc, const char* const* argv, CaptureOptions& options, std::string& error);
// Adds the events of a key script ("12:F3,40:type=vexil") to options.events.
bool ParseKeyScript(const std::string& script, CaptureOptions& options, std::string& error);
bool WantsPng(const CaptureOptions& options, int frame);
extern const char* const kCaptureUsage;
