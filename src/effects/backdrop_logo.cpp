// The backdrop picture over the whole scene and the eased, bouncing group logo.
#include "effects/backdrop_logo.h"

#include <algorithm>

#include "effects/images.h"

// The one logo record that DrawBouncingLogo(int) draws and moves each frame.
BouncingLogo bouncingLogo;

namespace {
// MoveBouncingLogo sets logoPause to minus this after a side bounce. It then counts back up by one
// per frame, so x stays still for 50 frames.
constexpr int kSidePauseFrames = 50;
constexpr int kHiddenPartMode = 2;
}  // namespace

// The quad spans 0..1024 by 0..768 scene units. Texture t = 0 sits at y = 768, so the picture's
// first row lands at the top. Lighting is switched off and texturing is left on when this returns.
void DrawBackdrop(GLuint texture) {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glDisable(GL_LIGHTING);
  glBegin(GL_QUADS);
  glTexCoord2f(0.0f, 0.0f);
  glVertex3f(0.0f, 768.0f, 0.0f);
  glTexCoord2f(1.0f, 0.0f);
  glVertex3f(1024.0f, 768.0f, 0.0f);
  glTexCoord2f(1.0f, 1.0f);
  glVertex3f(1024.0f, 0.0f, 0.0f);
  glTexCoord2f(0.0f, 1.0f);
  glVertex3f(0.0f, 0.0f, 0.0f);
  glEnd();
}

// Example with box 82..464 and the logo 150 wide at x 273: the centre is 348, the wall distance is
// min(266, 116) = 116, and half the box is 191. The factor is (116 / 191)² ≈ 0.37. With the logo
// against the left wall the factor is (75 / 191)² ≈ 0.15, which is never 0, so the logo can always
// leave a wall.
float LogoEasing(float position, float size, float low, float high) {
  const float centre = position + size / 2.0f;
  const float wallDistance = std::min(centre - low, high - position - size / 2.0f);
  const float ratio = wallDistance / ((high + low) / 2.0f - low);
  return ratio * ratio;
}

void MoveBouncingLogo(BouncingLogo& logo) {
  // Both factors come from the place before this frame's move.
  const float easingY = LogoEasing(logo.logoY, logo.height, logo.boxBottom, logo.boxTop);
  const float easingX = LogoEasing(logo.logoX, logo.width, logo.boxLeft, logo.boxRight);

  // Both bounce branches clamp x to the wall and flip the sign of velocityX. x only advances while
  // logoPause is 0; any other value counts it toward 0.
  const float newX = logo.logoX + logo.velocityX * easingX;
  if (newX + logo.width > logo.boxRight) {
    logo.logoX = logo.boxRight - logo.width;
    logo.velocityX = -logo.velocityX;
    logo.logoPause = -kSidePauseFrames;
  } else if (newX < logo.boxLeft) {
    logo.logoX = logo.boxLeft;
    logo.velocityX = -logo.velocityX;
    logo.logoPause = -kSidePauseFrames;
  } else if (logo.logoPause == 0) {
    logo.logoX = newX;
  } else {
    ++logo.logoPause;
  }

  // The y axis bounces the same way but has no pause.
  const float newY = logo.logoY + logo.velocityY * easingY;
  if (newY + logo.height > logo.boxTop) {
    logo.logoY = logo.boxTop - logo.height;
    logo.velocityY = -logo.velocityY;
  } else if (newY < logo.boxBottom) {
    logo.logoY = logo.boxBottom;
    logo.velocityY = -logo.velocityY;
  } else {
    logo.logoY = newY;
  }
}

GLuint LogoTextureForMode(int showMode) {
  return showMode == kHiddenPartMode ? logoHiddenTexture : logoTexture;
}

// The quad is drawn first and then moved, so each frame shows the place from before its own step.
// Texture t = 1 is at logoY, so the picture's first row is at the top.
void DrawBouncingLogo(BouncingLogo& logo, GLuint texture) {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  // The blend function is already source alpha, one minus source alpha: the scroller set it.
  glEnable(GL_BLEND);
  glColor3f(1.0f, 1.0f, 1.0f);
  const float right = logo.logoX + logo.width;
  const float top = logo.logoY + logo.height;
  glBegin(GL_QUADS);
  glTexCoord2f(0.0f, 1.0f);
  glVertex3f(logo.logoX, logo.logoY, 0.0f);
  glTexCoord2f(1.0f, 1.0f);
  glVertex3f(right, logo.logoY, 0.0f);
  glTexCoord2f(1.0f, 0.0f);
  glVertex3f(right, top, 0.0f);
  glTexCoord2f(0.0f, 0.0f);
  glVertex3f(logo.logoX, top, 0.0f);
  glEnd();
  glDisable(GL_BLEND);
  MoveBouncingLogo(logo);
}

// Always draws and moves the global record.
void DrawBouncingLogo(int showMode) { DrawBouncingLogo(bouncingLogo, LogoTextureForMode(showMode)); }
