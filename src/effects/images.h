// The RAW pictures as textures of the current rendering context.
#pragma once

#include <GL/gl.h>

extern GLuint mainBackdropTexture;
extern GLuint hiddenBackdropTexture;
extern GLuint logoTexture;
extern GLuint logoHiddenTexture;

// Uploads all twelve pictures and lays out the scroller; false when the divider's texture is 0.
bool LoadImages();
// A new texture from width x height RGBA pixels (top row first); needs a current context.
GLuint UploadTexture(int width, int height, const void* pixels);
