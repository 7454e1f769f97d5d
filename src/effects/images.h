// The RAW pictures as textures of the current rendering context.
#pragma once

#include <GL/gl.h>

struct BigScroller;
struct CreditsCaptions;
struct NfoViewer;

extern GLuint mainBackdropTexture;
extern GLuint hiddenBackdropTexture;
extern GLuint logoTexture;
extern GLuint logoHiddenTexture;

// Uploads all twelve pictures and lays out the scroller; false when the divider's texture is 0.
bool LoadImages();
// The same into the given records (the four backdrop and logo names stay global).
bool LoadImages(BigScroller& scroller, CreditsCaptions& captions, NfoViewer& viewer);
// A new texture from width x height RGBA pixels (top row first); needs a current context.
GLuint UploadTexture(int width, int height, const void* pixels);
// The pixels of RAW picture id, or null when it is missing or holds fewer than width x height x 4 bytes.
const void* RawPicturePixels(int id, int width, int height);
