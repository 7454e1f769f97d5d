// The NFO viewer: the text file scrolling beside a spinning wireframe logo,
// a picture, a divider and two scroll indicators.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TextFont;

// Bounds that keep a huge or binary file from hanging the show or eating memory.
constexpr size_t kNfoMaxBytesRead = 1 << 20;  // bytes of the file read at most; the rest is ignored
constexpr size_t kNfoMaxLineBytes = 160;      // bytes kept of one line; the rest of the line is dropped
constexpr size_t kNfoMaxLines = 8192;         // lines kept; later lines are dropped

struct NfoViewer {
  float nfoScroll = 0.0f;   // scene units: y of the top edge of the text block, +1 per frame
  int indicatorDir = -1;    // 1 upper lit (after Up), 0 lower lit (after Down), -1 none
  int indicatorFrames = 0;  // drawn frames the lit indicator still shows
  std::vector<std::string> nfoLines;  // the file's lines without line ends, in file order
  TextFont* nfoFont = nullptr;
  GLuint nfoTexture = 0;  // the rendered text block, nfoTextWidth x nfoTextHeight texels
  int nfoTextWidth = 0;   // pixels
  int nfoTextHeight = 0;  // pixels
  // Set by LoadImages at every creation of the rendering context.
  GLuint pictureTexture = 0;       // RAW 128, 350 x 270
  GLuint dividerTexture = 0;       // RAW 129, 1 x 768
  GLuint lowerIdleTexture = 0;     // RAW 121, 9 x 9
  GLuint lowerLitTexture = 0;      // RAW 130, 9 x 9
  GLuint upperIdleTexture = 0;     // RAW 131, 9 x 9
  GLuint upperLitTexture = 0;      // RAW 132, 9 x 9
  bool nfoTextureLost = false;  // the context that held nfoTexture is gone; render again when drawn
  float logoSpinX = 0.0f;  // degrees
  float logoSpinY = 0.0f;  // degrees
  float logoSpinZ = 0.0f;  // degrees
};

// The one viewer the show draws.
extern NfoViewer nfoViewer;

// Empties the lines and reads the file at path in text mode (CR LF ends a line as LF
// does, a byte 0x1A ends the input); false when it cannot be opened or read.
bool LoadNfoLines(NfoViewer& viewer, const char* path);
// Reads "qrb42.nfo" into nfoViewer: from the working directory, or when that
// fails from the installed data folder.
extern const char* const kNfoFileName;
bool LoadNfoLines();

// Largest side of the text texture when no context tells GL_MAX_TEXTURE_SIZE.
constexpr int kNfoFallbackTextureSide = 2048;

// (Re)creates the viewer's font; false when it is not created.
bool CreateNfoFont(NfoViewer& viewer);
// Renders the lines as white text on a transparent ground into a new nfoTexture (the old one
// is deleted), cut to GL_MAX_TEXTURE_SIZE; reports the texture's size. False without a font.
bool RenderNfoTexture(NfoViewer& viewer, int& width, int& height);
// The text block as RGBA texels, bottom row first: white where a glyph touched, transparent
// elsewhere. width and height receive its size: the widest line and the sum of the line
// heights, each plus 2 and cut to maxSide.
std::vector<uint32_t> DrawNfoBlock(const NfoViewer& viewer, int maxSide, int& width, int& height);
// Moves the text by delta scene units and lights the indicator of the direction.
void ScrollNfo(NfoViewer& viewer, float delta);
// Draws one frame of the viewer and advances its animation.
void DrawNfoViewer(NfoViewer& viewer);
// The rendering context is being replaced: nfoTexture no longer names a texture.
void ForgetNfoTexture(NfoViewer& viewer);

bool CreateNfoFont();
bool RenderNfoTexture(int& width, int& height);
void ScrollNfo(float delta);
void DrawNfoViewer();
