// Frame composition: the effects of each show mode in their fixed order.
#include "shell/frame.h"

#include <GL/gl.h>

#include "effects/backdrop_logo.h"
#include "effects/flag.h"
#include "effects/images.h"
#include "shell/music.h"
#include "shell/show_state.h"
#include "text/captions.h"
#include "text/nfo_viewer.h"
#include "text/scroller.h"

bool musicStarted = false;

namespace {

void DrawPicturePart(GLuint backdrop) {
  DrawBackdrop(backdrop);
  DrawScroller();
  UpdateCaptions(ShowMode == kModeHidden);
  DrawCaptions();
  DrawBouncingLogo(ShowMode);
}

// While muted before the music ever started, every frame stops the song again.
void StartMusicOnFirstFrame() {
  if (musicStarted) return;
  musicStarted = true;
  if (!musicMuted) {
    if (currentSong != nullptr) playerCalls.startSong(currentSong);
    return;
  }
  musicStarted = false;
  if (currentSong != nullptr) playerCalls.stopSong(currentSong);
}

}  // namespace

bool DrawFrame() {
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (ShowMode == kModeMain) {
    DrawPicturePart(mainBackdropTexture);
  } else if (ShowMode == kModeNfoViewer) {
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawNfoViewer();
  } else {
    DrawPicturePart(hiddenBackdropTexture);
    MoveFlag();
    DrawFlag();
  }
  StartMusicOnFirstFrame();
  return true;
}
