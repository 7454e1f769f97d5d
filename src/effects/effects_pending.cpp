// TEMPORARY: lets the show link before the effects land. Their owners delete what they implement.
#include "effects/backdrop_logo.h"
#include "effects/flag.h"
#include "effects/images.h"

GLuint mainBackdropTexture = 0;
GLuint hiddenBackdropTexture = 0;
GLuint logoTexture = 0;
GLuint logoHiddenTexture = 0;
bool LoadImages() { return true; }
GLuint UploadTexture(int, int, const void*) { return 0; }
void DrawBackdrop(GLuint) {}
void DrawBouncingLogo(int) {}
bool InitFlag() { return true; }
void MoveFlag() {}
void DrawFlag() {}
