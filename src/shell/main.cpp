// The qrb42m executable: the show on the real window and audio device.
#include "shell/music.h"
#include "shell/run_show.h"

int main() {
  RunShow();
  // The music thread is ended and the module freed rather than left to the process exit.
  ReleaseCurrentSong();
  return 0;
}
