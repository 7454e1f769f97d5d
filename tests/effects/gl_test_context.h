// An off-screen 1024 x 768 rendering context on the headless backend, with the
// show's orthographic scene, for tests that draw and read pixels back.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"

// Opens the window and context on construction and releases them on destruction.
struct GlTestContext {
  bool ready = false;

  GlTestContext() {
    HeadlessReset();
    ready = RegisterWindowClass() && CreateShowWindow(false) && AcquireDeviceContext();
    if (!ready) return;
    const int format = ChoosePixelFormat();
    ready = format != 0 && SetPixelFormat(format) && CreateRenderingContext() && MakeRenderingContextCurrent();
    if (!ready) return;
    glViewport(0, 0, kSceneWidth, kSceneHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 1024.0, 0.0, 768.0, -100.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
  }

  ~GlTestContext() {
    ReleaseRenderingContext();
    DeleteRenderingContext();
    ReleaseDeviceContext();
    DestroyShowWindow();
    UnregisterWindowClass();
  }

  GlTestContext(const GlTestContext&) = delete;
  GlTestContext& operator=(const GlTestContext&) = delete;
};

struct Rgba {
  uint8_t r, g, b, a;
};

// The pixel under scene point (x, y): y counts upward from the bottom, as the scene does.
inline Rgba FramePixel(const std::vector<uint8_t>& frame, int x, int y) {
  const size_t row = static_cast<size_t>(kSceneHeight - 1 - y);
  const size_t at = (row * kSceneWidth + static_cast<size_t>(x)) * 4;
  return {frame[at], frame[at + 1], frame[at + 2], frame[at + 3]};
}

// width x height pixels of one colour, RGBA.
inline std::vector<uint8_t> SolidPixels(int width, int height, Rgba colour) {
  std::vector<uint8_t> pixels;
  pixels.reserve(static_cast<size_t>(width) * height * 4);
  for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {colour.r, colour.g, colour.b, colour.a});
  return pixels;
}
