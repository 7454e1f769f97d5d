// The full-screen backdrop and the group logo bouncing in its box.
#pragma once

#include <GL/gl.h>

// The logo's place and motion; lives for the whole process, across modes and windows.
struct BouncingLogo {
  float logoX = 273.0f;    // scene units: bottom-left corner
  float logoY = 607.5f;    // scene units
  float width = 150.0f;    // scene units: half the 300 x 90 picture
  float height = 45.0f;    // scene units
  float boxLeft = 82.0f;   // scene units: the box the logo stays in
  float boxBottom = 525.0f;
  float boxRight = 464.0f;
  float boxTop = 690.0f;
  float velocityX = 1.0f;  // scene units per frame at full speed, signed
  float velocityY = 3.0f;  // scene units per frame at full speed, signed
  int logoPause = 0;       // frames: -50 after a side bounce, counting up to 0 while x is held
};

// The one logo the show draws.
extern BouncingLogo bouncingLogo;

void DrawBackdrop(GLuint texture);

// Speed factor along one axis: 1 with the logo centred in the box, falling to
// (half the logo / half the box) squared against a wall.
float LogoEasing(float position, float size, float low, float high);
// One frame's step: eased, bouncing off the walls, x held for 50 frames after a side bounce.
void MoveBouncingLogo(BouncingLogo& logo);
// The picture for a show mode: the brighter one in the hidden part (mode 2).
GLuint LogoTextureForMode(int showMode);
// Draws the logo with texture at its current place, then moves it one frame.
void DrawBouncingLogo(BouncingLogo& logo, GLuint texture);
void DrawBouncingLogo(int showMode);
