// Time per frame of the show's frame composition, by show mode, in the win32
// backend's real window (under Wine: Mesa's llvmpipe behind WGL), the Windows
// counterpart of bench_frames. Google Benchmark is not built for Windows here,
// so this program times the frames itself and prints the median wall time.
// Run from build-win/bin so the NFO viewer finds qrb42.nfo: wine win32_frames.exe [frames]
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/platform.h"
#include "shell/frame.h"
#include "shell/show_state.h"
#include "shell/show_window.h"
#include "text/nfo_viewer.h"

namespace {

constexpr int kWarmUpFrames = 20;

// The median of frames drawn, swapped and finished, in milliseconds.
double MedianFrameMs(int frames) {
  std::vector<double> frameMs;
  for (int frame = 0; frame < kWarmUpFrames + frames; ++frame) {
    const auto start = std::chrono::steady_clock::now();
    DrawFrame();
    SwapShowBuffers();
    glFinish();
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    if (frame >= kWarmUpFrames) frameMs.push_back(elapsed.count());
    PlatformEvent event;
    while (PollEvent(event)) {
    }
  }
  std::nth_element(frameMs.begin(), frameMs.begin() + frameMs.size() / 2, frameMs.end());
  return frameMs[frameMs.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  ResetShowState();
  musicMuted = true;  // frames only: no module is loaded, nothing to start
  fullscreen = false;
  if (!OpenShowWindow()) return 1;
  int width = 0;
  int height = 0;
  const bool nfoRead = LoadNfoLines();
  if (nfoRead) {
    CreateNfoFont();
    RenderNfoTexture(width, height);
  }
  const struct {
    int mode;
    const char* name;
  } modes[] = {{kModeMain, "main part"}, {kModeNfoViewer, "NFO viewer"}, {kModeHidden, "hidden part"}};
  for (const auto& mode : modes) {
    if (mode.mode == kModeNfoViewer && !nfoRead) continue;
    ShowMode = mode.mode;
    std::printf("%-12s median %.2f ms per frame over %d frames\n", mode.name, MedianFrameMs(frames), frames);
  }
  CloseShowWindow();
  return 0;
}
