// Turns the RAW picture resources into textures of the current rendering context.
#include "effects/images.h"

#include <cstddef>

#include "platform/platform.h"
#include "text/captions.h"
#include "text/nfo_viewer.h"
#include "text/scroller.h"

GLuint mainBackdropTexture = 0;
GLuint hiddenBackdropTexture = 0;
GLuint logoTexture = 0;
GLuint logoHiddenTexture = 0;

GLuint UploadTexture(int width, int height, const void* pixels) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glGetError();  // an older error must not be blamed on this upload
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glGetError();
  glBindTexture(GL_TEXTURE_2D, 0);
  glFlush();
  return name;
}

const void* RawPicturePixels(int id, int width, int height) {
  const ResourceBytes bytes = FindResource(ResourceType::Raw, id);
  const size_t needed = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  // A short resource must not be read past its end: the texture then keeps undefined contents,
  // just as for a missing one.
  if (bytes.data == nullptr || bytes.size < needed) return nullptr;
  return bytes.data;
}

GLuint UploadRawPicture(int id, int width, int height) {
  return UploadTexture(width, height, RawPicturePixels(id, width, height));
}

bool LoadImages(BigScroller& scroller, CreditsCaptions& captions, NfoViewer& viewer) {
  glEnable(GL_TEXTURE_2D);
  scroller.fontTexture = UploadRawPicture(122, 320, 200);
  scroller.leftX = 0.0f;
  scroller.bottomY = 42.0f;
  scroller.startX = 1024.0f;
  scroller.topY = 93.0f;
  LayoutScroller(scroller);
  captions.fontTexture = UploadRawPicture(104, 1364, 34);
  viewer.pictureTexture = UploadRawPicture(128, 350, 270);
  viewer.dividerTexture = UploadRawPicture(129, 1, 768);
  viewer.lowerIdleTexture = UploadRawPicture(121, 9, 9);
  viewer.lowerLitTexture = UploadRawPicture(130, 9, 9);
  viewer.upperIdleTexture = UploadRawPicture(131, 9, 9);
  viewer.upperLitTexture = UploadRawPicture(132, 9, 9);
  ForgetNfoTexture(viewer);  // its text texture belonged to the previous context
  mainBackdropTexture = UploadRawPicture(133, 1024, 768);
  hiddenBackdropTexture = UploadRawPicture(138, 1024, 768);
  logoTexture = UploadRawPicture(135, 300, 90);
  logoHiddenTexture = UploadRawPicture(136, 300, 90);
  glDisable(GL_TEXTURE_2D);
  return viewer.dividerTexture != 0;
}

bool LoadImages() { return LoadImages(bigScroller, creditsCaptions, nfoViewer); }
