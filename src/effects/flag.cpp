// The waving greeting flags: grid set-up, clock-driven scroll, swing and roll, and drawing.
#include "effects/flag.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "platform/platform.h"
#include "shell/debug_print.h"
#include "text/text_strips.h"

FlagState flag;
int greetingCanvasWidth = 0;
int greetingCanvasHeight = 0;

namespace {

constexpr int kVertexCount = kFlagGridSize * kFlagGridSize;
constexpr float kLayerTiltShare = 0.35f;
constexpr float kWrapPerFlag = -14.1f;
constexpr float kSwingLimit = 20.0f;  // degrees
constexpr float kRollLimit = 10.0f;   // degrees
constexpr int32_t kFastSwings = 10;
constexpr int32_t kHoldAtBottom = 149;  // frames
// The longest clock step one move takes: a slow frame's worth. A stall or a window
// re-creation then cannot throw the swing or the roll far past its limit, from
// where the bounce logic would never bring it back.
constexpr int64_t kLongestStepMs = 50;

size_t VertexIndex(int column, int row) { return static_cast<size_t>(column * kFlagGridSize + row); }

float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

void BuildGrid(FlagState& state) {
  state.flagMesh.assign(static_cast<size_t>(kVertexCount) * 3, 0.0f);
  for (int i = 0; i < kFlagGridSize; ++i) {
    const float q = static_cast<float>(i) / 5.0f;
    const float turns = q * 40.0f / 360.0f;
    const float z = static_cast<float>(std::sin(static_cast<double>(turns) * 3.141592654 * 2.0));
    for (int k = 0; k < kFlagGridSize; ++k) {
      float* vertex = &state.flagMesh[VertexIndex(i, k) * 3];
      vertex[0] = q - 4.5f;
      vertex[1] = static_cast<float>(k) / 5.0f - 4.5f;
      vertex[2] = z;
    }
  }
}

// Moves the grid's mean to the origin; returns the span of x before centring.
float CentreGrid(FlagState& state) {
  float sum[3] = {0.0f, 0.0f, 0.0f};
  float smallestX = 0.0f;
  float largestX = 0.0f;
  for (int v = 0; v < kVertexCount; ++v) {
    const float* vertex = &state.flagMesh[static_cast<size_t>(v) * 3];
    for (int axis = 0; axis < 3; ++axis) sum[axis] += vertex[axis];
    if (vertex[0] < smallestX) smallestX = vertex[0];
    if (vertex[0] > largestX) largestX = vertex[0];
  }
  for (int v = 0; v < kVertexCount; ++v) {
    float* vertex = &state.flagMesh[static_cast<size_t>(v) * 3];
    for (int axis = 0; axis < 3; ++axis) vertex[axis] -= sum[axis] / static_cast<float>(kVertexCount);
  }
  return largestX - smallestX;
}

void SwingSlowly(FlagState& state, float dt) {
  if (state.tiltAngle <= -kSwingLimit && state.holdFrames == -1) {
    DebugPrint("cnta2 : %d\n", state.holdFrames);
    state.holdFrames = kHoldAtBottom;
  } else if (state.holdFrames > 0) {
    --state.holdFrames;
  } else {
    state.tiltVelocity = Sign(state.tiltVelocity) * 150.0f * dt;
    state.tiltAngle += state.tiltVelocity;
  }
  if (state.holdFrames == 0 && state.tiltAngle <= -kSwingLimit) {
    state.swingCount = 0;
    state.holdFrames = -1;
  }
}

void SwingFast(FlagState& state, float dt) {
  state.tiltVelocity = Sign(state.tiltVelocity) * 350.0f * dt;
  if (state.tiltAngle <= -kSwingLimit || state.tiltAngle >= kSwingLimit) {
    state.tiltVelocity *= -1.0f;
    if (state.tiltAngle >= kSwingLimit && state.tiltVelocity <= 0.0f) ++state.swingCount;
  }
  state.tiltAngle += state.tiltVelocity;
}

void Roll(FlagState& state, float dt) {
  state.rollVelocity = Sign(state.rollVelocity) * 10.0f * dt;
  if (state.rollAngle <= -kRollLimit || state.rollAngle >= kRollLimit) state.rollVelocity *= -1.0f;
  state.rollAngle += state.rollVelocity;
}

// Texture coordinates of every vertex: (i / 89, k / 89), shared by all flags and layers.
const std::vector<float>& GridTexCoords() {
  static const std::vector<float> coords = [] {
    std::vector<float> st(static_cast<size_t>(kVertexCount) * 2);
    for (int i = 0; i < kFlagGridSize; ++i) {
      for (int k = 0; k < kFlagGridSize; ++k) {
        st[VertexIndex(i, k) * 2] = static_cast<float>(i) / static_cast<float>(kFlagQuadsDrawn);
        st[VertexIndex(i, k) * 2 + 1] = static_cast<float>(k) / static_cast<float>(kFlagQuadsDrawn);
      }
    }
    return st;
  }();
  return coords;
}

void Corner(const FlagState& state, const std::vector<float>& st, int i, int k) {
  const size_t v = VertexIndex(i, k);
  glTexCoord2f(st[v * 2], st[v * 2 + 1]);
  glVertex3f(state.flagMesh[v * 3], state.flagMesh[v * 3 + 1], state.flagMesh[v * 3 + 2]);
}

// Every quad, one by one, in the grid's order.
void DrawLayerImmediate(const FlagState& state) {
  const std::vector<float>& st = GridTexCoords();
  glBegin(GL_QUADS);
  for (int i = 0; i < kFlagQuadsDrawn; ++i) {
    for (int k = 0; k < kFlagQuadsDrawn; ++k) {
      Corner(state, st, i, k);
      Corner(state, st, i, k + 1);
      Corner(state, st, i + 1, k + 1);
      Corner(state, st, i + 1, k);
    }
  }
  glEnd();
}

// Bits of the clip planes a point lies beyond; a quad whose corners share a bit is unseen.
uint8_t OutsideBits(const float* m, const float* p) {
  const float x = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
  const float y = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
  const float z = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
  const float w = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
  // Each plane bounds a half-space, so corners all beyond the same plane hide the whole quad.
  // The margin keeps rounding here from dropping a quad the rasteriser would still touch.
  const float margin = std::fabs(w) * 1e-3f + 1e-4f;
  uint8_t bits = 0;
  if (x < -w - margin) bits |= 1;
  if (x > w + margin) bits |= 2;
  if (y < -w - margin) bits |= 4;
  if (y > w + margin) bits |= 8;
  if (z < -w - margin) bits |= 16;
  if (z > w + margin) bits |= 32;
  return bits;
}

void MultiplyMatrices(const float* a, const float* b, float* out) {  // out = a * b, column-major
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int n = 0; n < 4; ++n) sum += a[n * 4 + row] * b[column * 4 + n];
      out[column * 4 + row] = sum;
    }
}

// Whether quad row k samples any texture row that holds ink. Its t runs over k / 89 .. (k + 1) / 89,
// and the linear filter reads the rows around t * height - 0.5; a quarter texel more on each side
// covers rounding. A row of clear texels blends to nothing with source alpha, so leaving it out
// keeps the picture.
bool QuadRowMayShowInk(int k, const InkRows& ink, int stripHeight) {
  const double rowsPerQuad = static_cast<double>(stripHeight) / kFlagQuadsDrawn;
  const double low = std::floor(k * rowsPerQuad - 0.75);
  const double high = std::floor((k + 1) * rowsPerQuad - 0.25) + 1.0;
  return high >= ink.first && low <= ink.last;
}

// The same across: quad column i samples texel columns around i / 89 .. (i + 1) / 89 of the strip.
bool QuadColumnMayShowInk(int i, const std::vector<uint8_t>& inkColumns) {
  if (inkColumns.empty()) return true;
  const int columns = static_cast<int>(inkColumns.size());
  const double columnsPerQuad = static_cast<double>(columns) / kFlagQuadsDrawn;
  const int low = std::max(0, static_cast<int>(std::floor(i * columnsPerQuad - 0.75)));
  const int high = std::min(columns - 1, static_cast<int>(std::floor((i + 1) * columnsPerQuad - 0.25)) + 1);
  for (int column = low; column <= high; ++column)
    if (inkColumns[column]) return true;
  return false;
}

// The quads of the grid that may be seen and may show ink, from vertex arrays, in the grid's order.
void DrawLayerVisible(const FlagState& state, const InkRows& ink, int stripHeight,
                      const std::vector<uint8_t>& inkColumns) {
  float modelView[16];
  float projection[16];
  float clip[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  MultiplyMatrices(projection, modelView, clip);

  // Scratch kept from layer to layer, so a frame allocates nothing (main thread only).
  static std::vector<uint8_t> outside(kVertexCount);
  static std::vector<GLuint> indices;
  bool rowMayShow[kFlagQuadsDrawn];
  for (int k = 0; k < kFlagQuadsDrawn; ++k) rowMayShow[k] = QuadRowMayShowInk(k, ink, stripHeight);
  // Only the corners of rows that may show are needed.
  for (int k = 0; k < kFlagQuadsDrawn; ++k) {
    if (!rowMayShow[k]) continue;
    for (int i = 0; i < kFlagGridSize; ++i) {
      for (int corner = k; corner <= k + 1; ++corner) {
        const size_t v = VertexIndex(i, corner);
        outside[v] = OutsideBits(clip, &state.flagMesh[v * 3]);
      }
    }
  }
  indices.clear();
  for (int i = 0; i < kFlagQuadsDrawn; ++i) {
    if (!QuadColumnMayShowInk(i, inkColumns)) continue;
    for (int k = 0; k < kFlagQuadsDrawn; ++k) {
      if (!rowMayShow[k]) continue;
      const GLuint a = static_cast<GLuint>(VertexIndex(i, k));
      const GLuint b = a + 1;
      const GLuint d = static_cast<GLuint>(VertexIndex(i + 1, k));
      const GLuint c = d + 1;
      if (outside[a] & outside[b] & outside[c] & outside[d]) continue;
      indices.insert(indices.end(), {a, b, c, d});
    }
  }
  if (indices.empty()) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, state.flagMesh.data());
  glTexCoordPointer(2, GL_FLOAT, 0, GridTexCoords().data());
  glDrawElements(GL_QUADS, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

const std::vector<uint8_t>& InkColumnsOf(const GreetingStrips& strips, int layer, size_t strip) {
  static const std::vector<uint8_t> unknown;
  const auto& columns = strips.inkColumns[layer];
  return strip < columns.size() ? columns[strip] : unknown;
}

}  // namespace

void BuildFlagGrid(FlagState& state) {
  BuildGrid(state);
  state.flagSpacing = CentreGrid(state) - 0.57f;
}

bool InitFlag(FlagState& state) {
  greetingCanvasWidth = 1024;
  greetingCanvasHeight = 768;
  glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
  glEnable(GL_NORMALIZE);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  BuildFlagGrid(state);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  state.lastClock = ProcessClockMs();
  return true;
}

void ResumeFlagClock(FlagState& state) { state.lastClock = ProcessClockMs(); }

void MoveFlag(FlagState& state, size_t stripCount) {
  const uint32_t now = ProcessClockMs();
  const int64_t elapsed =
      std::clamp<int64_t>(static_cast<int64_t>(now) - static_cast<int64_t>(state.lastClock), 0, kLongestStepMs);
  state.lastClock = now;
  const float dt = static_cast<float>(elapsed) / 1000.0f * state.motionScale;
  if (!state.velocitiesSet) {
    state.velocitiesSet = true;
    state.tiltVelocity = dt;
    state.rollVelocity = dt;
  }
  state.flagX -= 4.0f * dt;
  if (static_cast<float>(stripCount) * kWrapPerFlag > state.flagX) state.flagX = kFlagStartX;
  if (state.swingCount == kFastSwings)
    SwingSlowly(state, dt);
  else
    SwingFast(state, dt);
  Roll(state, dt);
}

void StepFlagWave(FlagState& state) {
  for (int k = 0; k < kFlagGridSize; ++k) {
    const float first = state.flagMesh[VertexIndex(0, k) * 3 + 2];
    for (int i = 0; i + 1 < kFlagGridSize; ++i)
      state.flagMesh[VertexIndex(i, k) * 3 + 2] = state.flagMesh[VertexIndex(i + 1, k) * 3 + 2];
    state.flagMesh[VertexIndex(kFlagGridSize - 1, k) * 3 + 2] = first;
  }
}

void DrawFlag(FlagState& state, const GreetingStrips& strips) {
  const size_t stripCount = strips.lists[0].size();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluPerspective(45.0, 4.0 / 3.0, static_cast<double>(0.1f), 100.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glPushMatrix();
  glRotatef(state.rollAngle, 0.0f, 0.0f, 1.0f);
  glTranslatef(state.flagX, 0.0f, state.flagZ);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_TEXTURE_2D);
  for (size_t s = 0; s < stripCount; ++s) {
    if (s > 0) glTranslatef(state.flagSpacing, 0.0f, 0.0f);
    glPushMatrix();
    for (int layer = kGreetingListCount - 1; layer >= 0; --layer) {
      glRotatef(state.tiltAngle * kLayerTiltShare, 1.0f, 0.0f, 0.0f);
      // A list left shorter by a failed render shows no layer for this flag.
      if (s < strips.lists[layer].size()) {
        glBindTexture(GL_TEXTURE_2D, strips.lists[layer][s]);
        if (state.skipHiddenQuads)
          DrawLayerVisible(state, strips.inkRows[layer], strips.stripHeight, InkColumnsOf(strips, layer, s));
        else
          DrawLayerImmediate(state);
      }
      if (state.waveFrameCounter == 2) {
        StepFlagWave(state);
        state.waveFrameCounter = 0;
      }
    }
    glPopMatrix();
  }
  if (stripCount > 0) ++state.waveFrameCounter;
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

bool InitFlag() { return InitFlag(flag); }
void MoveFlag() { MoveFlag(flag, greetingStrips.lists[0].size()); }
void ResumeFlagClock() { ResumeFlagClock(flag); }
void DrawFlag() { DrawFlag(flag, greetingStrips); }
