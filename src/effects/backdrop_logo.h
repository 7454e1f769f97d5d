// The full-screen backdrop and the group logo bouncing in its box.
#pragma once

#include <GL/gl.h>

void DrawBackdrop(GLuint texture);
// Draws the logo (the brighter picture in the hidden part, showMode 2), then moves it one frame.
void DrawBouncingLogo(int showMode);
