// The waving, swinging greeting flags of the hidden part: one 91 x 91 grid whose depth
// follows a sine wave, drawn once per greeting strip in four colour layers.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct GreetingStrips;

constexpr int kFlagGridSize = 91;                  // vertices per column and per row
constexpr int kFlagQuadsDrawn = kFlagGridSize - 2;  // quads per direction drawn (column and row 90 are not)
constexpr float kFlagStartX = 14.0f;

// Size of the canvas the greeting strips are drawn on, stored by InitFlag.
extern int greetingCanvasWidth;   // pixels
extern int greetingCanvasHeight;  // pixels

struct FlagState {
  // Vertex (column i, row k) is entry i * 91 + k, three floats x, y, z each.
  std::vector<float> flagMesh;
  float flagSpacing = 0.0f;  // x distance between neighbouring flags
  float flagX = kFlagStartX;  // x of the first flag
  float flagZ = -4.0f;
  float tiltAngle = 0.0f;  // degrees; each colour layer turns by 0.35 of it more
  float rollAngle = 0.0f;  // degrees about the viewing axis
  float tiltVelocity = 0.0f;  // degrees per move; only its sign carries over
  float rollVelocity = 0.0f;  // degrees per move; only its sign carries over
  bool velocitiesSet = false;  // the first move of the process gives the velocities their start
  int32_t swingCount = 0;  // fast swings completed at the top, 0 to 10
  int32_t holdFrames = -1;  // frames left in the pause at the bottom of the slow swing, -1 none
  int32_t waveFrameCounter = 0;  // paces the wave: one column every second frame
  float motionScale = 0.31f;  // scaled seconds per real second
  uint32_t lastClock = 0;  // process clock (ms) at the previous move, at InitFlag or at entering the part
  // Skip quads wholly outside the view or showing only clear texels, and draw the rest
  // from vertex arrays; the picture is the same as drawing every quad one by one.
  bool skipHiddenQuads = true;
};

extern FlagState flag;

// The grid with its wave's first shape, centred on the origin, and the spacing of the flags.
void BuildFlagGrid(FlagState& state);
// Builds the centred grid, stores the canvas size and GL hints, re-bases the clock.
bool InitFlag(FlagState& state);
// Advances scroll, swing and roll by the process clock time since the previous call,
// taking at most a slow frame's worth in one call.
void MoveFlag(FlagState& state, size_t stripCount);
// Measures the next move from now: time spent away from the flags does not move them.
void ResumeFlagClock(FlagState& state);
// Draws one flag per strip of list 0, four layers each, and advances the wave.
void DrawFlag(FlagState& state, const GreetingStrips& strips);
// Moves the wave by one column toward column 0 (the z of every row rotates).
void StepFlagWave(FlagState& state);

bool InitFlag();
void MoveFlag();
void ResumeFlagClock();
void DrawFlag();
